/*
 * Lists chosen HTML constructs of the active document and selects one of them again on request. A
 * button picks a constant table of search rules; the scan runs each rule over the text and fills
 * two parallel lists, the items' text and the offsets where they were found. Choosing an item
 * searches for its listed text from that offset, so a scan must come first, and the choice can
 * fail once the text has changed.
 */
#include "core/analysis/document_properties.h"

#include <array>
#include <optional>

#include "core/analysis/scan_steps.h"
#include "core/documents/text_search.h"
#include "core/seams/prompts.h"

namespace tessary::analysis {

namespace {

// The stop is the tag's ">" and the one extra character takes it in: <a href="x"> found at 20
// stops at 31 and ends at 32, so all 12 bytes are listed.
constexpr std::array<SearchRule, 1> kLinks = {{{"<a href=", ">", 1, true, false}}};
constexpr std::array<SearchRule, 1> kSources = {{{" src=", ">", 1, true, false}}};
// A title stops at the slash of its end tag, and 7 more characters take in "/title>".
constexpr std::array<SearchRule, 2> kHead = {{
    {"<meta", ">", 1, true, false},
    {"<title", "/", 7, true, false},
}};
// With no stops, an item is the keyword and the next 8 characters, room for a quote and a colour
// like #FFFFFF. The space before link= keeps that rule from matching inside alink= and vlink=.
constexpr std::array<SearchRule, 6> kBody = {{
    {"bgcolor=", "", 8, false, true},
    {"alink=", "", 8, false, true},
    {"vlink=", "", 8, false, true},
    {" link=", "", 8, false, true},
    {"text=", "", 8, false, true},
    {"background=", " >", 1, false, true},
}};
constexpr std::array<SearchRule, 1> kFont = {{{"<font", ">", 1, true, false}}};

const PropertyCategory kLinksCategory{"HyperLinks", kLinks};
const PropertyCategory kSourcesCategory{"Image and Other Sources (src)", kSources};
const PropertyCategory kHeadCategory{"Head Information", kHead};
const PropertyCategory kBodyCategory{"Body Attributes", kBody};
const PropertyCategory kFontCategory{"Fonts & Colors", kFont};

constexpr std::string_view kBodyTag = "<BODY";

}  // namespace

const PropertyCategory* CategoryOf(PropertyButton button) {
    switch (button) {
        case PropertyButton::Head:
            return &kHeadCategory;
        case PropertyButton::Body:
            return &kBodyCategory;
        case PropertyButton::Sources:
            return &kSourcesCategory;
        case PropertyButton::Links:
            return &kLinksCategory;
        case PropertyButton::Font:
            return &kFontCategory;
        case PropertyButton::Headers:
        case PropertyButton::Table:
            break;
    }
    return nullptr;
}

void ScanDocument(TextTarget& target, const PropertyCategory& category, PropertyOutline& outline) {
    const std::string_view text = target.Text();
    // The items of the last scan are overwritten in place, which keeps their strings' storage.
    std::size_t count = 0;
    auto add = [&](std::string_view itemText, int level, Pos position) {
        if (count < outline.items.size()) {
            outline.items[count].text.assign(itemText);
            outline.items[count].level = level;
        } else {
            outline.items.push_back({std::string(itemText), level});
        }
        ++count;
        outline.positions.push_back(position);
    };
    outline.positions.clear();
    // The heading takes index 0 in both lists, so found items start at 1.
    add(category.heading, 0, 1);

    // Where the searches leave the selection; the control is told once, at the end.
    struct Selection {
        Pos start, length;
    };
    std::optional<Selection> selection;

    // The body tag is found afresh by every body rule; the text does not change meanwhile.
    std::optional<Pos> bodyTag;
    for (const SearchRule& rule : category.rules) {
        Pos start = 0;
        if (rule.body) {
            // Unset means not searched yet; a negative value means searched and not found.
            if (!bodyTag) bodyTag = TextSearch(kBodyTag).Next(text, 0);
            // Without a body tag there are no body attributes to list.
            if (*bodyTag < 0) continue;
            // Each body rule puts the selection back on the tag, so it ends there unless the last
            // rule finds something.
            selection = Selection{*bodyTag, Pos(kBodyTag.size())};
            start = *bodyTag;
        }
        const TextSearch search(rule.keyword);
        for (;;) {
            const Pos found = search.Next(text, start);
            if (found < 0) break;
            Pos end = found + Pos(rule.keyword.size());
            if (!rule.stops.empty()) end = FindFirstStop(text, found, rule.stops);
            end = AdvanceCharacters(text, end, rule.extra);
            std::size_t length = std::size_t(end - found);
            if (length > kMaxItemBytes) {
                length = kMaxItemBytes;  // cut before a character, never inside one
                while (length > 0 &&
                       (static_cast<unsigned char>(text[std::size_t(found) + length]) & 0xC0) ==
                           0x80)
                    --length;
            }
            add(text.substr(std::size_t(found), length), 1, found);
            // The selection covers the whole span, even where the listed text was cut.
            selection = Selection{found, end - found};
            if (!rule.all) break;
            // Going on one byte after the match, not after the item's end, still finds a tag that
            // starts inside an unclosed one.
            start = found + 1;
        }
    }
    // Drops what a longer earlier scan left, so both lists have the same length again.
    outline.items.resize(count);
    if (selection) target.SetSelection(selection->start, selection->length);
}

bool ChooseItem(TextTarget& target, const PropertyOutline& outline, std::size_t index) {
    if (index >= outline.items.size() || index >= outline.positions.size()) return false;
    const std::string& what = outline.items[index].text;
    // Starting at the item's own offset tells apart items with identical text.
    const Pos found = TextSearch(what).Next(target.Text(), outline.positions[index]);
    if (found < 0) return false;
    target.SetSelection(found, Pos(what.size()));
    return true;
}

void PressPropertyButton(ActiveDocumentSource& documents, Prompts& prompts, PropertyButton button,
                         PropertyOutline& outline) {
    // The two message buttons come first, so they answer even with no document open.
    if (button == PropertyButton::Table) {
        prompts.Message(kTableMessage);
        return;
    }
    if (button == PropertyButton::Headers) {
        prompts.Message(kHeadersMessage);
        return;
    }
    TextTarget* target = documents.ActiveTarget();
    if (!target) return;
    if (const PropertyCategory* category = CategoryOf(button))
        ScanDocument(*target, *category, outline);
}

void ChooseOutlineItem(ActiveDocumentSource& documents, const PropertyOutline& outline,
                       std::size_t index) {
    if (TextTarget* target = documents.ActiveTarget()) ChooseItem(*target, outline, index);
}

}  // namespace tessary::analysis
