#pragma once
// The Document Properties scan: each category button lists where its constructs stand in the
// active document, and choosing a listed item finds its text again.
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/documents/active_document.h"
#include "core/seams/text_target.h"

namespace tessary {

class Prompts;
}

namespace tessary::analysis {

struct SearchRule {
    std::string_view keyword;
    std::string_view stops;  // the item ends just before the first of these; empty: no extension
    int extra;               // characters added after the extension
    bool all;                // every occurrence, or only the first
    bool body;               // searched from the document's first "<BODY"
};

enum class PropertyButton { Head, Body, Sources, Headers, Links, Font, Table };

struct PropertyCategory {
    std::string_view heading;
    std::span<const SearchRule> rules;
};

// The category a scanning button lists; nullptr for the two buttons that only show a message.
const PropertyCategory* CategoryOf(PropertyButton button);

inline constexpr std::string_view kTableMessage = "This feature to be added in version 2.01";
inline constexpr std::string_view kHeadersMessage = " This feature to be added in version 2.01";

// An item is listed by at most this many bytes of its text. A tag whose end is missing runs to the
// end of the document, so a text of many such tags would need memory growing with the square of
// its length; no real item comes near this size.
inline constexpr std::size_t kMaxItemBytes = 1024;

struct OutlineItem {
    std::string text;
    int level = 0;
};

// The outline and, at the same index, the offset where choosing the item starts its search.
struct PropertyOutline {
    std::vector<OutlineItem> items;
    std::vector<Pos> positions;
};

// Replaces the outline with the category's heading and every span its rules find. The selection is
// left where the last successful search put it.
void ScanDocument(TextTarget& target, const PropertyCategory& category, PropertyOutline& outline);

// Finds the item's text from its stored offset and selects it; false when it is not found.
bool ChooseItem(TextTarget& target, const PropertyOutline& outline, std::size_t index);

// A button of the window: a scan of the active document (nothing while no document is open) or
// the message of a button not yet built.
void PressPropertyButton(ActiveDocumentSource& documents, Prompts& prompts, PropertyButton button,
                         PropertyOutline& outline);
// Choosing an item searches whichever document is active now.
void ChooseOutlineItem(ActiveDocumentSource& documents, const PropertyOutline& outline,
                       std::size_t index);

}  // namespace tessary::analysis
