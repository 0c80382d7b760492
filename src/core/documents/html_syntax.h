#pragma once
// The colours of HTML as it is typed: each byte of the text gets the kind of HTML it belongs to.
// The text is styled a line at a time from the state the line starts in, which the editing control
// keeps per line, so an edit restyles from its own line on and nothing before it.
#include <cstdint>
#include <string_view>

#include "core/seams/text_target.h"

namespace tessary::syntax {

enum class HtmlKind : unsigned char {
    Text = 0,
    Tag,  // "<", ">", "/", the element's name, "=" and the blanks between attributes
    AttributeName,
    AttributeValue,  // with its quotes
    Comment,         // "<!--" to "-->"
    Entity,          // "&amp;", "&#169;", "&#x20AC;": only with the closing ";"
    Doctype,         // "<!DOCTYPE ...>" and the other "<!" and "<?" declarations
    Script,          // the content of a SCRIPT element
    StyleSheet,      // the content of a STYLE element
};
inline constexpr int kHtmlKinds = 9;

// Where the styling stands between two bytes; kTextState at the start of the text.
using SyntaxState = std::uint32_t;
inline constexpr SyntaxState kTextState = 0;

// Styles text, which starts in `state`, into kinds[0 .. text.size()); returns the state after it.
// Give it whole lines with their line ends (or the end of the text): a "<", "&" or "</script" is
// told from what follows it on its line.
SyntaxState StyleHtml(std::string_view text, SyntaxState state, HtmlKind* kinds);
// The state StyleHtml would return, without the kinds: for the text before what is shown.
SyntaxState HtmlStateAfter(std::string_view text, SyntaxState state);

// The colour of each kind on a light background (the design's white), each reading at 4.5:1 or
// better there; plain text has the palette's text colour.
ColourRef KindColour(HtmlKind kind);

}  // namespace tessary::syntax
