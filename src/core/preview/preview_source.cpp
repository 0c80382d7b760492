/*
 * Turns a document's source into text with numbered start tags, and answers questions about the
 * elements recorded on the way. Annotator makes a single forward scan, copying source into the
 * output in stretches and inserting an attribute after each tag name, while a stack of open
 * elements supplies parents and ends. Elements are recorded in the order of their starts, so a
 * number is also an index and a parent's number is below its children's; the lookups depend on
 * that order. The remaining functions write a folder as a file address and a text as a JavaScript
 * literal.
 */
#include "core/preview/preview_source.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>

#include "common/ascii.h"
#include "core/documents/text_search.h"

namespace tessary::preview {
namespace {

template <std::size_t N>
bool In(const std::array<std::string_view, N>& set, std::string_view name) {
    return std::find(set.begin(), set.end(), name) != set.end();
}

// Elements that have no end tag and hold nothing.
constexpr std::array<std::string_view, 18> kVoid = {
    "area", "base",  "basefont", "bgsound", "br",   "col",   "embed",  "frame", "hr",
    "img",  "input", "keygen",   "link",    "meta", "param", "source", "track", "wbr",
};
// Elements whose content the tokenizer reads as text up to their own end tag.
constexpr std::array<std::string_view, 8> kRawText = {
    "iframe", "noembed", "noframes", "script", "style", "textarea", "title", "xmp",
};
// PlanUpdate never replaces one of these alone: an edit it traces to them swaps the whole page.
constexpr std::array<std::string_view, 4> kFrame = {"body", "frameset", "head", "html"};
// Start tags that end an open paragraph.
constexpr std::array<std::string_view, 27> kClosesP = {
    "address", "article", "aside", "blockquote", "details", "dialog", "div", "dl",      "fieldset",
    "figure",  "footer",  "form",  "h1",         "h2",      "h3",     "h4",  "h5",      "h6",
    "header",  "hr",      "main",  "nav",        "ol",      "p",      "pre", "section", "table",
};

// An element whose end has not been reached yet; its number indexes the Elements records, and the
// name is already in lower case.
struct Open {
    std::string name;
    int element;
};

// Like string_view::find for one character, with the start checked first so that memchr is never
// handed a range beyond the text.
std::size_t Find(std::string_view s, char c, std::size_t from) {
    if (from >= s.size()) return std::string_view::npos;
    const void* p = std::memchr(s.data() + from, c, s.size() - from);
    return p ? std::size_t(static_cast<const char*>(p) - s.data()) : std::string_view::npos;
}

// Just after the ">" that ends the tag whose name ends at `at`, skipping quoted attribute values.
std::size_t TagEnd(std::string_view s, std::size_t at) {
    // A quote opens a value only when the last character that is not a blank was "=". In <a
    // title="x>y"> the first ">" is therefore skipped, while a stray quote elsewhere in the tag
    // hides nothing.
    char lastSignificant = 0;
    for (std::size_t i = at; i < s.size(); ++i) {
        const char c = s[i];
        if (c == '>') return i + 1;
        if ((c == '"' || c == '\'') && lastSignificant == '=') {
            const std::size_t q = Find(s, c, i + 1);
            // A quote that never closes takes the rest of the source into the tag.
            if (q == std::string_view::npos) return s.size();
            i = q;
            lastSignificant = c;
            continue;
        }
        if (!IsAsciiSpace(c)) lastSignificant = c;
    }
    return s.size();
}

// Where the markup before the first element ends: a byte-order mark, blanks, comments, the
// document type. A <base> put there comes before everything that refers to anything.
std::size_t PrologueEnd(std::string_view s) {
    std::size_t i = s.substr(0, 3) == "\xEF\xBB\xBF" ? 3 : 0;
    for (;;) {
        while (i < s.size() && IsAsciiSpace(s[i])) ++i;
        if (s.compare(i, 4, "<!--") == 0) {
            const std::size_t e = s.find("-->", i + 4);
            // A comment that never ends would swallow whatever follows it, so the insertion point
            // stays in front of it.
            if (e == std::string_view::npos) return i;
            i = e + 3;
        } else if (s.compare(i, 2, "<!") == 0 || s.compare(i, 2, "<?") == 0) {
            const std::size_t e = Find(s, '>', i);
            if (e == std::string_view::npos) return i;
            i = e + 1;
        } else {
            return i;
        }
    }
}

// The document names its own base address with a scheme ("http://...", "file:///..."), which a
// browser opening the saved file uses in place of the file's folder.
bool HasAbsoluteBase(std::string_view s) {
    const TextSearch base("<base");
    for (Pos at = base.Next(s, 0); at >= 0; at = base.Next(s, at + 5)) {
        const std::size_t after = std::size_t(at) + 5;
        // The name has to end here, otherwise "<basefont" would count as a base.
        if (after >= s.size() || !(IsAsciiSpace(s[after]) || s[after] == '/')) continue;
        const std::size_t end = TagEnd(s, after);
        const std::string_view tag = s.substr(after, end - after);
        const Pos href = TextSearch("href").Next(tag, 0);
        if (href < 0) continue;
        std::size_t v = std::size_t(href) + 4;
        while (v < tag.size() && IsAsciiSpace(tag[v])) ++v;
        if (v >= tag.size() || tag[v] != '=') continue;
        ++v;
        while (v < tag.size() && (IsAsciiSpace(tag[v]) || tag[v] == '"' || tag[v] == '\'')) ++v;
        std::size_t k = v;
        while (k < tag.size() && (IsAsciiLetter(tag[k]) ||
                                  (k > v && (std::isdigit(static_cast<unsigned char>(tag[k])) ||
                                             tag[k] == '+' || tag[k] == '-' || tag[k] == '.'))))
            ++k;
        // A scheme is a letter, then letters, digits, "+", "-" or ".", up to a colon. "http:"
        // passes; "sub/" and "//host/" do not, and the search goes on to the next base tag.
        if (k > v && k < tag.size() && tag[k] == ':') return true;
    }
    return false;
}

// Holds the state of one scan. The source up to copied_ is already in Html, with the insertions
// made so far; the text after it is still to be copied unchanged. The stack open_ lists the
// elements still open, outermost first. Both referenced texts must outlive the object.
class Annotator {
public:
    Annotator(std::string_view s, AnnotatedSource& out) : s_(s), out_(out) {}

    void Run(std::string_view base) {
        // Leaves room for the added attributes, so that Html seldom has to be moved while it
        // grows.
        out_.Html.reserve(s_.size() + s_.size() / 8 + 64);
        out_.SourceLength = Pos(s_.size());
        if (!base.empty() && !HasAbsoluteBase(s_)) {
            // Only the copying moves ahead here. The scan below still begins at 0, but the
            // prologue holds no start tag, so nothing has to be inserted in the part already
            // copied. The address goes in as it is and must hold no double quote; FolderAddress
            // writes one as "%22".
            Flush(PrologueEnd(s_));
            out_.Html += "<base href=\"";
            out_.Html += base;
            out_.Html += "\">";
        }
        std::size_t i = 0;
        while (i < s_.size()) {
            const std::size_t lt = Find(s_, '<', i);
            // A "<" that is the last character can start no tag and remains plain text.
            if (lt == std::string_view::npos || lt + 1 >= s_.size()) break;
            const char c = s_[lt + 1];
            if (c == '!') {
                i = SkipDeclaration(lt);
            } else if (c == '?') {
                i = SkipTo(lt, '>');
            } else if (c == '/') {
                i = EndTag(lt);
            } else if (IsAsciiLetter(c)) {
                i = StartTag(lt);
            } else {
                // A "<" before anything else, as in "a < b", is text; the scan resumes just after
                // it.
                i = lt + 1;
            }
        }
        Flush(s_.size());
        // Whatever is still open ends with the source, and having no end tag, none of it is
        // self-contained.
        for (const Open& o : open_) CloseImplicitly(o.element, s_.size());
        // A parent holds its children's numbers above its own: one pass from the end tells
        // each parent whether everything in it is self-contained.
        for (std::size_t k = out_.Elements.size(); k-- > 0;) {
            const SourceElement& e = out_.Elements[k];
            if (!e.SelfContained && e.Parent >= 0)
                out_.Elements[std::size_t(e.Parent)].SelfContained = false;
        }
    }

private:
    // Copies the source up to `to` into the given text.
    void Flush(std::size_t to) {
        // The copied position never moves back, so asking for a place already passed adds nothing.
        if (to > copied_) out_.Html.append(s_.data() + copied_, to - copied_);
        copied_ = std::max(copied_, to);
    }
    std::int64_t HtmlAt(std::size_t sourceOffset) const {
        // Where a source offset lands in Html, even before it is copied. With 10 characters copied
        // and Html 25 long, offset 14 lands at 29. This holds only while nothing is inserted
        // between the copied position and that offset, so positions must be taken before the next
        // tag gets its attribute.
        return std::int64_t(out_.Html.size() + (sourceOffset - copied_));
    }

    std::size_t SkipTo(std::size_t from, char c) {
        const std::size_t e = Find(s_, c, from);
        return e == std::string_view::npos ? s_.size() : e + 1;
    }
    std::size_t SkipDeclaration(std::size_t lt) {
        if (s_.compare(lt, 4, "<!--") == 0) {
            const std::size_t e = s_.find("-->", lt + 4);
            return e == std::string_view::npos ? s_.size() : e + 3;
        }
        return SkipTo(lt, '>');
    }

    // Reads a tag name up to a blank, "/" or ">" and leaves `end` just after it. Lower case lets
    // the names be compared directly with the tables and with each other.
    std::string Name(std::size_t from, std::size_t& end) const {
        std::string name;
        end = from;
        while (end < s_.size() && !IsAsciiSpace(s_[end]) && s_[end] != '/' && s_[end] != '>')
            name += AsciiLower(s_[end++]);
        return name;
    }

    // Ends an element at a place where it has no end tag: its content and its markup stop
    // together. Run's last pass carries the cleared SelfContained on to every element around it.
    void CloseImplicitly(int element, std::size_t at) {
        SourceElement& e = out_.Elements[std::size_t(element)];
        e.End = Pos(at);
        e.HtmlEnd = e.ContentEnd = HtmlAt(at);
        e.SelfContained = false;
    }
    // Closes the innermost open element named `name` and everything opened inside it.
    bool CloseOpen(std::string_view name, std::size_t at,
                   const std::vector<std::string_view>& stopAt) {
        // The search goes outward and gives up at a name in `stopAt`. An li in a nested ul thus
        // stops at that ul and leaves the outer li open.
        for (std::size_t k = open_.size(); k-- > 0;) {
            if (open_[k].name == name) {
                while (open_.size() > k) {
                    CloseImplicitly(open_.back().element, at);
                    open_.pop_back();
                }
                return true;
            }
            if (std::find(stopAt.begin(), stopAt.end(), open_[k].name) != stopAt.end())
                return false;
        }
        return false;
    }

    // Gives the matching open element its end and closes implicitly what was opened inside it. In
    // <b><i>x</b> the i ends at the "<" of </b>, and the b just after its ">". An end tag that
    // matches nothing leaves the stack alone, and its text is still copied.
    std::size_t EndTag(std::size_t lt) {
        std::size_t nameEnd = 0;
        const std::string name = Name(lt + 2, nameEnd);
        const std::size_t end = SkipTo(nameEnd, '>');
        if (name.empty() || !IsAsciiLetter(name[0])) return end;
        for (std::size_t k = open_.size(); k-- > 0;) {
            if (open_[k].name != name) continue;
            while (open_.size() > k + 1) {
                CloseImplicitly(open_.back().element, lt);
                open_.pop_back();
            }
            SourceElement& e = out_.Elements[std::size_t(open_[k].element)];
            e.End = Pos(end);
            // The content stops before the end tag and the markup after it; nothing is inserted
            // within an end tag, so both positions can be computed ahead of the copying.
            e.ContentEnd = HtmlAt(lt);
            e.HtmlEnd = HtmlAt(end);
            open_.pop_back();
            break;
        }
        return end;
    }

    // Closes what this tag ends, records the element, inserts its number and returns where the
    // scan goes on. The closing has to come first, because the parent is read from the top of the
    // stack: in <li>a<li>b the first li ends at the second's "<", which makes the two siblings.
    std::size_t StartTag(std::size_t lt) {
        std::size_t nameEnd = 0;
        const std::string name = Name(lt + 1, nameEnd);
        // What the parser does to open elements when this one starts, in its common cases.
        if (name == "li") CloseOpen("li", lt, {"ul", "ol", "menu"});
        // Either of the two ends the other, but not one belonging to an outer dl.
        if (name == "dt" || name == "dd") {
            CloseOpen("dt", lt, {"dl"});
            CloseOpen("dd", lt, {"dl"});
        }
        if (name == "tr") CloseOpen("tr", lt, {"table"});
        if (name == "td" || name == "th") {
            CloseOpen("td", lt, {"tr", "table"});
            CloseOpen("th", lt, {"tr", "table"});
        }
        if (name == "option") CloseOpen("option", lt, {"select"});
        if (In(kClosesP, name) || name == "li" || name == "dt" || name == "dd")
            CloseOpen("p", lt, {"button", "table", "td", "th", "li", "div"});

        // The number is the index the record gets when it is pushed below; nothing may be added to
        // Elements in between.
        const int number = int(out_.Elements.size());
        Flush(nameEnd);
        SourceElement e;
        e.Start = Pos(lt);
        // Html now ends with "<" and the name, so the start lies that many characters back from
        // its end.
        e.HtmlStart = std::int64_t(out_.Html.size() - (nameEnd - lt));
        e.Parent = open_.empty() ? -1 : open_.back().element;
        e.Frame = In(kFrame, name);
        out_.Html += ' ';
        out_.Html += kOrdinalAttribute;
        out_.Html += "=\"";
        out_.Html += std::to_string(number);
        out_.Html += '"';
        std::size_t end = TagEnd(s_, nameEnd);
        // Taken after the attribute is in place, so the shift is included. For <p>x</p> Html holds
        // 15 characters by now, and the content starts at 16 and will end at 17.
        e.ContentStart = HtmlAt(end);
        out_.Elements.push_back(e);
        // The reference stays valid because nothing more is pushed to Elements in this call.
        SourceElement& added = out_.Elements.back();
        // A void element is complete at once and never joins the stack, so it can become nobody's
        // parent.
        if (In(kVoid, name)) {
            added.End = Pos(end);
            added.HtmlEnd = added.ContentEnd = added.ContentStart;
            added.SelfContained = true;
            return end;
        }
        if (In(kRawText, name) || name == "plaintext") {
            // Its text runs to its own end tag; nothing in it is markup.
            std::size_t close = s_.size();
            if (name != "plaintext") {
                const TextSearch endTag("</" + name);
                // The name must be followed by a blank, "/" or ">": "</titles>" does not end a
                // title, and the search continues behind its "</".
                for (Pos at = endTag.Next(s_, Pos(end)); at >= 0; at = endTag.Next(s_, at + 2)) {
                    const std::size_t after = std::size_t(at) + 2 + name.size();
                    if (after >= s_.size() || IsAsciiSpace(s_[after]) || s_[after] == '/' ||
                        s_[after] == '>') {
                        close = std::size_t(at);
                        break;
                    }
                }
            }
            // Without an end tag the text runs to the end of the source, and no tag in it gets a
            // number.
            if (close >= s_.size()) {
                CloseImplicitly(number, s_.size());
                return s_.size();
            }
            const std::size_t closeEnd = SkipTo(close, '>');
            added.End = Pos(closeEnd);
            added.ContentEnd = HtmlAt(close);
            added.HtmlEnd = HtmlAt(closeEnd);
            added.SelfContained = true;
            // Resuming after the end tag keeps a "<b>" in a script or title from being numbered.
            return closeEnd;
        }
        added.SelfContained = true;  // until an element in it, or its end, says otherwise
        open_.push_back({name, number});
        return end;
    }

    std::string_view s_;
    AnnotatedSource& out_;
    std::size_t copied_ = 0;
    std::vector<Open> open_;
};

}  // namespace

AnnotatedSource AnnotateSource(std::string_view source, std::string_view base) {
    AnnotatedSource out;
    Annotator(source, out).Run(base);
    return out;
}

// Finds the last element starting at or before the offset, then climbs through the parents past
// those already ended. In <b><i>x</i>y</b> the "y" is at 11, where the i has just ended, so the
// answer is the b. The end itself is outside the element.
int ElementAt(const AnnotatedSource& source, Pos offset) {
    const auto& es = source.Elements;
    auto it = std::upper_bound(es.begin(), es.end(), offset,
                               [](Pos o, const SourceElement& e) { return o < e.Start; });
    if (it == es.begin()) return -1;
    int k = int(it - es.begin()) - 1;
    while (k >= 0 && es[std::size_t(k)].End <= offset) k = es[std::size_t(k)].Parent;
    return k;
}

// Counts the records that follow until one starts at or after the element's end. A number outside
// the list gives 0.
int InsideCount(const AnnotatedSource& source, int element) {
    const auto& es = source.Elements;
    if (element < 0 || std::size_t(element) >= es.size()) return 0;
    // What an element holds starts inside it, and numbers follow the order of the starts.
    const Pos end = es[std::size_t(element)].End;
    std::size_t k = std::size_t(element) + 1;
    while (k < es.size() && es[k].Start < end) ++k;
    return int(k - std::size_t(element) - 1);
}

// Starts with the element itself; a number outside the list gives an empty chain.
std::vector<int> ElementChain(const AnnotatedSource& source, int element) {
    std::vector<int> chain;
    for (int k = element; k >= 0 && std::size_t(k) < source.Elements.size();
         k = source.Elements[std::size_t(k)].Parent)
        chain.push_back(k);
    return chain;
}

std::string FolderAddress(std::string_view documentPath) {
    const std::size_t slash = documentPath.rfind('/');
    if (documentPath.empty() || documentPath[0] != '/' || slash == std::string_view::npos)
        return {};
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out = "file://";
    for (const char ch : documentPath.substr(0, slash + 1)) {
        // Encoding goes byte by byte, so a UTF-8 character of two bytes becomes two "%XX" groups.
        // The unsigned value keeps the table index below within 0 to 15.
        const auto c = static_cast<unsigned char>(ch);
        if (IsAsciiLetter(ch) || (c >= '0' && c <= '9') || c == '/' || c == '-' || c == '.' ||
            c == '_' || c == '~') {
            out += ch;
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

std::string JsStringLiteral(std::string_view text) {
    std::string out;
    out.reserve(text.size() + text.size() / 16 + 2);
    out += '"';
    static constexpr char kHex[] = "0123456789abcdef";
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                if (c < 0x20) {
                    out += "\\u00";
                    out += kHex[c >> 4];
                    out += kHex[c & 15];
                } else if (c == 0xE2 && i + 2 < text.size() && text[i + 1] == '\x80' &&
                           (text[i + 2] == '\xA8' || text[i + 2] == '\xA9')) {
                    // Line and paragraph separators end a line in older JavaScript.
                    out += text[i + 2] == '\xA8' ? "\\u2028" : "\\u2029";
                    // Together with the loop's own step this passes all three bytes of the
                    // separator.
                    i += 2;
                } else {
                    out += char(c);
                }
        }
    }
    out += '"';
    return out;
}

}  // namespace tessary::preview
