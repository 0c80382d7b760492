/*
 * Reads the tags out of a window of HTML and pairs start tags with end tags by keeping a stack of
 * open elements. PairTags colours the window, collects tags where the colours show them, then
 * walks them once, filling in partner indexes and a copy of the stack as it stood at the caret.
 * ElementAround works only from that result, so PairTags must run first. MayHoldPartner takes a
 * tag and scans plain text without colouring it. The name lists at the end stand apart from the
 * pairing.
 */
#include "core/documents/tag_matching.h"

#include <algorithm>

#include "common/ascii.h"

namespace tessary::tags {

namespace {

using syntax::HtmlKind;

// An end tag looks this far down the open elements for its own: a page never nests deeper, and a
// hostile one cannot make each end tag walk a long list.
constexpr std::size_t kDeepestSearch = 256;

// Whether a start tag of `next` ends the open element `open` whose end tag HTML lets be left out:
// a new LI ends the LI before it, a DIV ends an open P, a TR an open TD.
bool EndsImplicitly(std::string_view open, std::string_view next) {
    // Names are compared byte for byte here and below, so both arguments must be in lower case, as
    // PairTags stores them.
    static const std::string_view kEndsP[] = {
        "address",    "article", "aside",   "blockquote", "details", "div",  "dl",  "fieldset",
        "figcaption", "figure",  "footer",  "form",       "h1",      "h2",   "h3",  "h4",
        "h5",         "h6",      "header",  "hr",         "main",    "menu", "nav", "ol",
        "p",          "pre",     "section", "table",      "ul"};
    auto in = [](std::string_view n, std::initializer_list<std::string_view> names) {
        return std::find(names.begin(), names.end(), n) != names.end();
    };
    if (open == "p")
        return std::find(std::begin(kEndsP), std::end(kEndsP), next) != std::end(kEndsP);
    if (open == "li") return next == "li";
    if (in(open, {"dt", "dd"})) return in(next, {"dt", "dd"});
    if (open == "option") return in(next, {"option", "optgroup"});
    if (open == "optgroup") return next == "optgroup";
    // PairTags asks about the innermost open element and asks again after each one it ends. With
    // table, tbody, tr and td open, a new tbody ends the td, the tr and the old tbody, then stops
    // at the table, which no start tag ends.
    if (in(open, {"td", "th"})) return in(next, {"td", "th", "tr", "tbody", "thead", "tfoot"});
    if (open == "tr") return in(next, {"tr", "tbody", "thead", "tfoot"});
    if (in(open, {"thead", "tbody", "tfoot"})) return in(next, {"tbody", "thead", "tfoot"});
    return false;
}

}  // namespace

bool IsVoidElement(std::string_view n) {
    static const std::string_view kVoid[] = {
        "area",  "base", "basefont", "bgsound", "br",     "col",     "embed",
        "frame", "hr",   "image",    "img",     "input",  "isindex", "keygen",
        "link",  "meta", "param",    "source",  "spacer", "track",   "wbr"};
    return std::find(std::begin(kVoid), std::end(kVoid), n) != std::end(kVoid);
}

bool MayHoldPartner(std::string_view text, const Tag& tag) {
    // The partner of an end tag is a start tag, and the other way round.
    const std::string_view open = tag.endTag ? "<" : "</";
    // For the name "div" this is 4 bytes when looking for "<div" and 5 for "</div". The loop's
    // test against it keeps every index below inside the text.
    const std::size_t need = open.size() + tag.name.size();
    for (std::size_t i = text.find('<'); i != std::string_view::npos && i + need <= text.size();
         i = text.find('<', i + 1)) {
        if (text.compare(i, open.size(), open) != 0) continue;
        std::size_t k = 0;
        while (k < tag.name.size() && AsciiLower(text[i + open.size() + k]) == tag.name[k]) ++k;
        // What follows the name is not looked at, so "<b" is also found in "<body". True therefore
        // means a partner is possible, while false is certain.
        if (k == tag.name.size()) return true;
    }
    return false;
}

TagPairs PairTags(std::string_view window, Pos windowStart, syntax::SyntaxState state, Pos caret) {
    TagPairs out;
    std::vector<HtmlKind> kinds(window.size());
    // Writes one kind for each byte, so kinds must be exactly as long as the window and shares its
    // indexes.
    syntax::StyleHtml(window, state, kinds.data());

    // The tags, each from a "<" the colours call a tag's to the ">" that ends it.
    for (std::size_t i = 0; i < window.size(); ++i) {
        if (window[i] != '<' || kinds[i] != HtmlKind::Tag) continue;
        std::size_t j = i + 1;
        Tag t;
        t.endTag = j < window.size() && window[j] == '/';
        if (t.endTag) ++j;
        // The name ends at a space, "/", ">" or a change of colour. Only its first 64 bytes are
        // kept, but j still runs over the rest.
        for (; j < window.size() && kinds[j] == HtmlKind::Tag && !IsAsciiSpace(window[j]) &&
               window[j] != '/' && window[j] != '>';
             ++j)
            if (t.name.size() < 64) t.name += AsciiLower(window[j]);
        while (j < window.size() && !(window[j] == '>' && kinds[j] == HtmlKind::Tag)) ++j;
        // The search for ">" has already gone through the rest of the window, so the cut-off tag
        // is dropped and the scan ends with it.
        if (j == window.size()) break;  // not ended within reach
        // Window offsets become positions in the whole text: "<br>" at offset 10 of a window that
        // starts at 1000 gets start 1010 and end 1014.
        t.start = windowStart + Pos(i);
        t.end = windowStart + Pos(j) + 1;
        // A void name makes an end tag such as "</br>" empty too, so it never looks for a partner.
        // The closing slash counts only in the tag's own colour; a slash coloured as something
        // else leaves the element open.
        t.empty = IsVoidElement(t.name) || (!t.endTag && window[j - 1] == '/' &&
                                            kinds[j - 1] == HtmlKind::Tag && j - 1 > i + 1);
        out.tags.push_back(std::move(t));
        i = j;
    }

    out.partner.assign(out.tags.size(), -1);
    // Indexes into out.tags of the start tags not yet closed, outermost first.
    std::vector<long> open;
    bool caretSeen = false;
    for (long k = 0; k < long(out.tags.size()); ++k) {
        const Tag& t = out.tags[std::size_t(k)];
        // The stack is copied before tag k changes it. In "<b>x</b>" with the caret at 3, the copy
        // is taken on reaching "</b>" and still holds the "<b>".
        if (!caretSeen && t.start >= caret) {
            out.openAtCaret = open;
            caretSeen = true;
        }
        // A caret just before "<" is in the tag and one just after ">" is not. The copy made here
        // leaves out a start tag the caret stands in; ElementAround adds that one through atCaret.
        if (t.start <= caret && caret < t.end) {
            out.atCaret = k;
            if (!caretSeen) {
                out.openAtCaret = open;
                caretSeen = true;
            }
        }
        // Comes after the caret checks, so a void tag can still be the tag at the caret although
        // it takes no part in pairing.
        if (t.empty) continue;
        if (!t.endTag) {
            // Elements ended this way leave the stack with their partner still -1. In
            // "<li>a<li>b</li>" only the second "<li>" is paired.
            while (!open.empty() && EndsImplicitly(out.tags[std::size_t(open.back())].name, t.name))
                open.pop_back();
            open.push_back(k);
            continue;
        }
        const std::size_t deepest = std::min(open.size(), kDeepestSearch);
        // Searches from the innermost element outwards. When no name matches, the stack stays as
        // it was, so a stray end tag closes nothing.
        for (std::size_t d = 1; d <= deepest; ++d) {
            const long o = open[open.size() - d];
            if (out.tags[std::size_t(o)].name != t.name) continue;
            out.partner[std::size_t(o)] = k;
            out.partner[std::size_t(k)] = o;
            // With html, div and b open, "</div>" is found at d = 2 and only html remains; the b
            // goes without a partner.
            open.resize(open.size() - d);  // those opened inside it close with it
            break;
        }
    }
    // No tag starts at or after the caret, so what is open at the end is what is open at the
    // caret.
    if (!caretSeen) out.openAtCaret = open;
    if (out.atCaret >= 0 && out.partner[std::size_t(out.atCaret)] < 0) {
        // A start tag already popped by an implied end or an outer end tag is no longer in open,
        // and reading more text could not give it a partner.
        const Tag& t = out.tags[std::size_t(out.atCaret)];
        // A start tag still open at the window's end may be closed beyond it; an end tag without
        // a partner may have one before the window.
        out.mayReachFurther = !t.empty && (t.endTag || std::find(open.begin(), open.end(),
                                                                 out.atCaret) != open.end());
    }
    return out;
}

// Tries the pair at the caret first, then the open elements from the innermost outwards, and takes
// the first that fits. When none does, element is left untouched.
bool ElementAround(const TagPairs& p, Pos start, Pos end, Range& element) {
    std::vector<long> candidates;
    if (p.atCaret >= 0) {
        const long partner = p.partner[std::size_t(p.atCaret)];
        // A start tag always precedes its partner, so the smaller index is the start tag whichever
        // of the two the caret is in.
        if (partner >= 0) candidates.push_back(std::min(p.atCaret, partner));
    }
    candidates.insert(candidates.end(), p.openAtCaret.rbegin(), p.openAtCaret.rend());
    for (long o : candidates) {
        const long c = p.partner[std::size_t(o)];
        if (c < 0) continue;
        const Range r{p.tags[std::size_t(o)].start, p.tags[std::size_t(c)].end};
        // An equal range is refused, so passing a result back in finds the next element out. In
        // "<div><b>x</b></div>" with the caret at 8, an empty selection there gives [5, 13), and
        // that range gives [0, 19).
        if (r.start <= start && end <= r.end && !(r.start == start && r.end == end)) {
            element = r;
            return true;
        }
    }
    return false;
}

// The list is built on the first call and lives as long as the program, so callers may keep the
// reference. It is in alphabetical order and leaves out some names IsVoidElement knows, such as
// "bgsound" and "spacer".
const std::vector<std::string>& HtmlElementNames() {
    static const std::vector<std::string> names = {
        "a",       "abbr",     "address",  "area",    "article",    "aside",    "audio",
        "b",       "base",     "bdi",      "bdo",     "blockquote", "body",     "br",
        "button",  "canvas",   "caption",  "cite",    "code",       "col",      "colgroup",
        "data",    "datalist", "dd",       "del",     "details",    "dfn",      "dialog",
        "div",     "dl",       "dt",       "em",      "embed",      "fieldset", "figcaption",
        "figure",  "footer",   "form",     "h1",      "h2",         "h3",       "h4",
        "h5",      "h6",       "head",     "header",  "hr",         "html",     "i",
        "iframe",  "img",      "input",    "ins",     "kbd",        "label",    "legend",
        "li",      "link",     "main",     "map",     "mark",       "menu",     "meta",
        "meter",   "nav",      "noscript", "object",  "ol",         "optgroup", "option",
        "output",  "p",        "param",    "picture", "pre",        "progress", "q",
        "rp",      "rt",       "ruby",     "s",       "samp",       "script",   "section",
        "select",  "small",    "source",   "span",    "strong",     "style",    "sub",
        "summary", "sup",      "table",    "tbody",   "td",         "template", "textarea",
        "tfoot",   "th",       "thead",    "time",    "title",      "tr",       "track",
        "u",       "ul",       "var",      "video",   "wbr"};
    return names;
}

// One alphabetical list for all elements; it does not say which element takes which attribute.
const std::vector<std::string>& HtmlAttributeNames() {
    static const std::vector<std::string> names = {
        "accesskey", "action",    "align",    "alt",       "autofocus",   "border",
        "checked",   "class",     "cols",     "colspan",   "content",     "contenteditable",
        "dir",       "disabled",  "download", "draggable", "enctype",     "for",
        "height",    "hidden",    "href",     "hreflang",  "id",          "lang",
        "loading",   "maxlength", "media",    "method",    "multiple",    "name",
        "onchange",  "onclick",   "onload",   "onsubmit",  "placeholder", "readonly",
        "rel",       "required",  "rows",     "rowspan",   "selected",    "size",
        "span",      "src",       "srcset",   "style",     "tabindex",    "target",
        "title",     "type",      "value",    "width"};
    return names;
}

}  // namespace tessary::tags
