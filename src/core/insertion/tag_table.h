#pragma once
// The tag commands of the document window's HTML menus: each wraps the selection in its two
// texts, or puts its first text in front of the selection when the second is empty.
#include <span>
#include <string_view>

#include "core/documents/active_document.h"

namespace tessary {

struct TagCommand {
    std::string_view Item;    // the menu item's name
    std::string_view Before;  // goes in front of the selection
    std::string_view After;   // follows the selection; empty for most single tags and entities
};

std::span<const TagCommand> TagCommands();
// The row of a menu item; nullptr when the item is no tag command.
const TagCommand* FindTagCommand(std::string_view item);
// Runs the tag command of the item on the active document; false when there is none to run.
bool RunTagCommand(ActiveDocumentSource& documents, std::string_view item);

// Math's only answer.
inline constexpr std::string_view kMathMessage = "Not Supported in Version 1";

}  // namespace tessary
