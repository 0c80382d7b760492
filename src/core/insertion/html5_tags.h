#pragma once
// The HTML5 menu's tag commands: each wraps the selection in a lower-case element, as pages of
// today are written. Time's start tag carries today's date.
#include <ctime>
#include <span>
#include <string>
#include <string_view>

#include "core/documents/active_document.h"
#include "core/insertion/tag_table.h"

namespace tessary {

class Clock;

// The fixed pairs; Time is not among them, its start tag depends on the day.
std::span<const TagCommand> Html5TagCommands();
inline constexpr std::string_view kTimeItem = "timemnu";

// The date in ISO form, as a datetime attribute holds it: 2026-03-07.
std::string IsoDate(const std::tm& day);
// "<time datetime=\"2026-03-07\">" for that day.
std::string TimeStartTag(const std::tm& day);

// Runs the HTML5 tag command of the item on the active document; false when there is none.
bool RunHtml5TagCommand(ActiveDocumentSource& documents, std::string_view item, const Clock& clock);

}  // namespace tessary
