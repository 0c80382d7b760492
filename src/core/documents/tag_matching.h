#pragma once
// Matching tags: which tag the caret is in, its partner, the element around the caret and the
// innermost element still open there. The tags are read from a window of the text around the
// caret, as the colours of HTML read it (so comments, declarations and the content of SCRIPT and
// STYLE hold none), and paired as a browser pairs them: an end tag closes the nearest open element
// of its name and every element opened inside it that is still open; a start tag that nothing
// closes, a void element (BR, IMG, ...), a self-closing tag and a stray end tag have no partner.
#include <string>
#include <string_view>
#include <vector>

#include "core/documents/html_syntax.h"
#include "core/seams/text_target.h"

namespace tessary::tags {

// How far on either side of the caret tags are read: first a line or two, then more, and only
// for a tag whose partner may lie further the most; a caret move in a document of any size reads
// no more.
inline constexpr Pos kFirstReach = 2 * 1024;
inline constexpr Pos kNearReach = 16 * 1024;
inline constexpr Pos kReach = 256 * 1024;

struct Tag {
    Pos start = 0, end = 0;  // "<" to after ">"
    std::string name;        // in lower case
    bool endTag = false;
    bool empty = false;  // a void element or "/>": it closes nothing and needs no end tag
};

struct TagPairs {
    std::vector<Tag> tags;          // in the order of the text
    std::vector<long> partner;      // of each tag: the index of its partner, or -1
    long atCaret = -1;              // the tag the caret stands in (from its "<" up to its ">")
    std::vector<long> openAtCaret;  // start tags of the elements open at the caret, outermost first
    // The caret's tag has no partner within the window, but may have one outside it: a start tag
    // still open at its end, an end tag that closes nothing within it.
    bool mayReachFurther = false;
};

// The tags of `window`, which is the text from windowStart on and starts in `state` (the
// colours' state at its first byte); positions are the whole text's.
TagPairs PairTags(std::string_view window, Pos windowStart, syntax::SyntaxState state, Pos caret);

// Whether `text` holds "<" and the name (an end tag's: "</" and the name) in any case: where it
// does not, a tag of that name has no partner there, and the text need not be read as HTML.
bool MayHoldPartner(std::string_view text, const Tag& tag);

// Whether HTML gives the element no content and no end tag (AREA, BR, IMG, INPUT, META, ...).
bool IsVoidElement(std::string_view lowerName);

struct Range {
    Pos start = 0, end = 0;
    bool operator==(const Range&) const = default;
};

// The element the selection [start, end) lies in, start tag to end tag, that is larger than the
// selection; nothing when there is none within reach.
bool ElementAround(const TagPairs& pairs, Pos start, Pos end, Range& element);

// The names of the HTML elements, for completion lists.
const std::vector<std::string>& HtmlElementNames();
// Attribute names common to the HTML elements, for completion lists.
const std::vector<std::string>& HtmlAttributeNames();

}  // namespace tessary::tags
