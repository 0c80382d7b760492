/*
 * Decides whether a document's bytes are Windows-1252 or UTF-8 and turns them into UTF-8 text.
 * DetectEncoding looks for a byte-order mark first, then asks FindCharsetDeclaration for a charset
 * in the head, then runs Utf8Validator over the bytes. The head scan moves one index forward
 * through the tags, shared with MetaCharset and NextAttribute, and carries value positions along
 * so that the label can be located in the text. DecodeDocument converts Windows-1252 only; UTF-8
 * bytes pass as they are, less a leading mark.
 */
#include "common/encoding.h"

#include <cstring>

#include "common/ascii.h"
#include "common/codepage.h"

namespace tessary {
namespace {

std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsAsciiSpace(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsAsciiSpace(s.back())) s.remove_suffix(1);
    return s;
}

// One attribute of a tag at s[i], as browsers read it in their pre-scan; false at the tag's end.
// valueAt: where the value starts in s.
bool NextAttribute(std::string_view s, std::size_t& i, std::string& name, std::string& value,
                   std::size_t* valueAt = nullptr) {
    name.clear();
    value.clear();
    while (i < s.size() && (IsAsciiSpace(s[i]) || s[i] == '/')) ++i;
    if (i >= s.size() || s[i] == '>') return false;
    // The name: up to '=', a blank, '/' or '>' (a leading '=' belongs to it).
    if (s[i] == '=') name += s[i++];
    while (i < s.size() && s[i] != '=' && !IsAsciiSpace(s[i]) && s[i] != '/' && s[i] != '>')
        name += AsciiLower(s[i++]);
    while (i < s.size() && IsAsciiSpace(s[i])) ++i;
    // Without "=" the attribute has no value, as in "<meta charset>"; i already stands where the
    // next call has to go on.
    if (i >= s.size() || s[i] != '=') return !name.empty() || i < s.size();
    ++i;
    while (i < s.size() && IsAsciiSpace(s[i])) ++i;
    if (i >= s.size()) return true;
    if (s[i] == '"' || s[i] == '\'') {
        const char quote = s[i++];
        const std::size_t end = s.find(quote, i);
        if (end == std::string_view::npos) {  // cut off by the end of the prescan: no value
            i = s.size();
            return false;
        }
        if (valueAt) *valueAt = i;
        value = s.substr(i, end - i);
        i = end + 1;
        return true;
    }
    // An unquoted value ends at a blank or ">", not at "/", so content=text/html is read whole.
    // Its bytes are copied unchanged, unlike the lowered name, so an offset within value can be
    // added to valueAt.
    if (valueAt) *valueAt = i;
    while (i < s.size() && !IsAsciiSpace(s[i]) && s[i] != '>') value += s[i++];
    return true;
}

// The charset named inside a Content-Type value such as "text/html; charset=utf-8"; labelAt:
// where it starts in content.
bool CharsetFromContent(std::string_view content, std::string& label, std::size_t& labelAt) {
    std::size_t i = 0;
    // A "charset" with no "=" after it does not count; the search goes on behind it.
    for (;;) {
        std::size_t at = std::string_view::npos;
        for (std::size_t k = i; k + 7 <= content.size(); ++k)
            if (EqualsIgnoringCase(content.substr(k, 7), "charset")) {
                at = k;
                break;
            }
        if (at == std::string_view::npos) return false;
        i = at + 7;
        while (i < content.size() && IsAsciiSpace(content[i])) ++i;
        if (i < content.size() && content[i] == '=') break;
    }
    // In "text/html; charset=utf-8" the word is found at 11 and "=" at 18, so the label runs from
    // 19 up to 24 and labelAt is 19.
    ++i;
    while (i < content.size() && IsAsciiSpace(content[i])) ++i;
    if (i >= content.size()) return false;
    if (content[i] == '"' || content[i] == '\'') {
        const char quote = content[i++];
        const std::size_t end = content.find(quote, i);
        if (end == std::string_view::npos) return false;
        label = content.substr(i, end - i);
        labelAt = i;
        return true;
    }
    std::size_t end = i;
    while (end < content.size() && !IsAsciiSpace(content[end]) && content[end] != ';') ++end;
    label = content.substr(i, end - i);
    labelAt = i;
    return !label.empty();
}

// The charset of the meta element whose attributes start at s[i], if it declares one; labelAt:
// where the label starts in s.
bool MetaCharset(std::string_view s, std::size_t& i, std::string& label, std::size_t& labelAt) {
    std::string name, value, fromContent, charset;
    std::size_t valueAt = 0, contentAt = 0, charsetAt = 0, inContent = 0;
    bool httpEquiv = false, hasCharset = false, hasContent = false;
    // Attributes may come in any order, so the choice waits until the whole tag is read. Of a
    // repeated content or charset attribute the first one counts.
    while (NextAttribute(s, i, name, value, &valueAt)) {
        if (name == "http-equiv") {
            httpEquiv = httpEquiv || EqualsIgnoringCase(Trim(value), "content-type");
        } else if (name == "content" && !hasContent) {
            hasContent = true;
            // Turns an offset within the value into one within s: a value at 40 with its label at
            // 19 gives 59.
            if (CharsetFromContent(value, fromContent, inContent)) contentAt = valueAt + inContent;
        } else if (name == "charset" && !hasCharset) {
            hasCharset = true;
            charset = value;
            charsetAt = valueAt;
        }
    }
    // A charset attribute wins over content, even when its label is empty. The label in content
    // counts only beside http-equiv="Content-Type".
    if (hasCharset) {
        label = charset;
        labelAt = charsetAt;
        return true;
    }
    if (httpEquiv && !fromContent.empty()) {
        label = fromContent;
        labelAt = contentAt;
        return true;
    }
    return false;
}

}  // namespace

std::string_view EncodingName(DocumentEncoding e) {
    if (e.encoding == TextEncoding::Windows1252) return "Windows-1252";
    return e.bom ? "UTF-8 with byte-order mark" : "UTF-8";
}

std::string_view EncodingLabel(DocumentEncoding e) {
    if (e.encoding == TextEncoding::Windows1252) return "windows-1252";
    return e.bom ? "utf-8-bom" : "utf-8";
}

DocumentEncoding EncodingFromLabel(std::string_view label) {
    // The comparison is exact: "UTF-8" in capitals ends up as Windows-1252.
    if (label == "utf-8") return kUtf8;
    if (label == "utf-8-bom") return kUtf8WithBom;
    return kWindows1252;
}

CharsetKind KindOfCharsetLabel(std::string_view label) {
    static constexpr std::string_view kUtf8Labels[] = {
        "utf-8", "utf8", "unicode-1-1-utf-8", "unicode11utf8", "unicode20utf8", "x-unicode20utf8"};
    // Browsers read all of these as Windows-1252.
    static constexpr std::string_view kWindows1252Labels[] = {
        "windows-1252", "cp1252",        "x-cp1252",        "iso-8859-1", "iso8859-1",
        "iso88591",     "iso_8859-1",    "iso_8859-1:1987", "iso-ir-100", "latin1",
        "l1",           "csisolatin1",   "ibm819",          "cp819",      "us-ascii",
        "ascii",        "ansi_x3.4-1968"};
    // The lists hold lower-case labels without blanks, so " UTF-8 " matches only after this step.
    const std::string l = AsciiLowerCopy(Trim(label));
    if (l.empty()) return CharsetKind::None;
    for (std::string_view u : kUtf8Labels)
        if (l == u) return CharsetKind::Utf8;
    for (std::string_view w : kWindows1252Labels)
        if (l == w) return CharsetKind::Windows1252;
    return CharsetKind::Other;
}

CharsetDeclaration FindCharsetDeclaration(std::string_view head) {
    // All searches below run on s, not head, so a closing "-->" or quote beyond the limit is not
    // found.
    const std::string_view s = head.substr(0, std::min(head.size(), kCharsetPrescanBytes));
    std::size_t i = 0;
    while (i < s.size()) {
        const std::size_t lt = s.find('<', i);
        if (lt == std::string_view::npos) break;
        i = lt;
        if (s.compare(i, 4, "<!--") == 0) {
            // The "-->" may share its dashes with the opening: "<!-->" ends at once.
            const std::size_t end = s.find("-->", i + 2);
            if (end == std::string_view::npos) break;
            i = end + 3;
            continue;
        }
        // The character after the name must be a blank or "/", so "<metadata>" is handled as any
        // other tag.
        if (StartsWithIgnoringCase(s, i, "<meta") && i + 5 < s.size() &&
            (IsAsciiSpace(s[i + 5]) || s[i + 5] == '/')) {
            i += 6;
            std::string label;
            std::size_t at = 0;
            if (MetaCharset(s, i, label, at)) {
                CharsetDeclaration d;
                d.label = std::string(Trim(label));
                // Moves the offset past trimmed blanks: for charset=" utf-8" with the value at 15,
                // the label is found at 1 and the offset is 16.
                d.offset = at + label.find(d.label.empty() ? label : d.label);
                d.kind = KindOfCharsetLabel(d.label);
                // An empty label gives None, and the scan goes on to later meta elements from
                // where the attributes ended.
                if (d.kind != CharsetKind::None) return d;
            }
            continue;
        }
        // Setting bit 0x20 maps "A" to "Z" onto "a" to "z", so one range test covers both cases. A
        // "<" before a blank or digit starts no tag.
        const bool letter =
            i + 1 < s.size() && ((s[i + 1] | 0x20) >= 'a' && (s[i + 1] | 0x20) <= 'z');
        const bool endTag = i + 2 < s.size() && s[i + 1] == '/' &&
                            ((s[i + 2] | 0x20) >= 'a' && (s[i + 2] | 0x20) <= 'z');
        if (letter || endTag) {
            // Any other tag: its attributes are read past, so a ">" inside a quoted value does
            // not end it.
            i += endTag ? 2 : 1;
            while (i < s.size() && !IsAsciiSpace(s[i]) && s[i] != '>') ++i;
            std::string name, value;
            while (NextAttribute(s, i, name, value)) {
            }
            // Steps over the ">"; when the tag was cut off, i passes the end of s and the loop
            // stops.
            ++i;
            continue;
        }
        // A doctype, "<?" or "</" without a letter ends at the first ">", quoted or not.
        if (i + 1 < s.size() && (s[i + 1] == '!' || s[i + 1] == '/' || s[i + 1] == '?')) {
            const std::size_t end = s.find('>', i + 1);
            if (end == std::string_view::npos) break;
            i = end + 1;
            continue;
        }
        ++i;
    }
    return {};
}

bool CharsetDisagrees(const CharsetDeclaration& declared, DocumentEncoding e) {
    switch (declared.kind) {
        case CharsetKind::None:
            return false;
        case CharsetKind::Utf8:
            return e.encoding != TextEncoding::Utf8;
        case CharsetKind::Windows1252:
            return e.encoding != TextEncoding::Windows1252;
        // A charset that is neither of the two disagrees with both.
        case CharsetKind::Other:
            break;
    }
    return true;
}

bool Utf8Validator::Feed(std::string_view bytes) {
    if (!valid_) return false;
    const auto* s = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t n = bytes.size();
    std::size_t i = 0;
    while (i < n) {
        // need_, low_ and high_ outlive the call, so a character may be split between pieces: E2
        // in one and 82 AC in the next is valid.
        if (need_ == 0) {
            // Runs of ASCII eight bytes at a time.
            while (n - i >= 8) {
                std::uint64_t w;
                std::memcpy(&w, s + i, 8);
                // The mask tests the top bit of all eight bytes, so byte order does not matter;
                // memcpy allows any alignment. The byte loop below then finds the exact position.
                if (w & 0x8080808080808080ull) break;
                i += 8;
            }
            while (i < n && s[i] < 0x80) ++i;
            if (i == n) break;
            if (firstNonAscii_ < 0) firstNonAscii_ = std::int64_t(fed_ + i);
            const unsigned char c = s[i];
            low_ = 0x80;
            high_ = 0xBF;
            // 80 to BF only continue a sequence, C0 and C1 could only start overlong forms, and F5
            // upward would exceed U+10FFFF; they all fall through to the failure branch.
            if (c >= 0xC2 && c <= 0xDF) {
                need_ = 1;
            } else if (c >= 0xE0 && c <= 0xEF) {
                need_ = 2;
                if (c == 0xE0)
                    low_ = 0xA0;  // no overlong forms
                else if (c == 0xED)
                    high_ = 0x9F;  // no surrogates
            } else if (c >= 0xF0 && c <= 0xF4) {
                need_ = 3;
                if (c == 0xF0)
                    low_ = 0x90;
                else if (c == 0xF4)
                    high_ = 0x8F;  // nothing above U+10FFFF
            } else {
                valid_ = false;
                return false;
            }
            ++i;
            continue;
        }
        const unsigned char c = s[i];
        if (c < low_ || c > high_) {
            valid_ = false;
            return false;
        }
        // Only the first continuation byte has narrowed bounds: in E0 A0 80, A0 is checked against
        // A0 to BF, but 80 against 80 to BF.
        low_ = 0x80;
        high_ = 0xBF;
        ++i;
        if (--need_ == 0) multiByte_ = true;
    }
    // Added only after the whole piece, so that fed_ + i in the loop is an offset in the whole
    // input.
    fed_ += n;
    return true;
}

bool IsValidUtf8(std::string_view bytes) {
    Utf8Validator v;
    v.Feed(bytes);
    return v.Finish();
}

DocumentEncoding DetectEncoding(std::string_view bytes) {
    if (bytes.substr(0, 3) == kUtf8Bom) return kUtf8WithBom;
    if (FindCharsetDeclaration(bytes).kind == CharsetKind::Utf8) return kUtf8;
    Utf8Validator v;
    v.Feed(bytes);
    // Plain ASCII goes to Windows-1252, which decodes it to the same text. "caf" with C3 A9 is
    // UTF-8; with a final E9 the sequence is unfinished, so it is Windows-1252.
    return v.Finish() && v.SawMultiByte() ? kUtf8 : kWindows1252;
}

std::string DecodeDocument(std::string_view bytes, DocumentEncoding e) {
    if (e.encoding == TextEncoding::Windows1252) return Cp1252ToUtf8(bytes);
    // The encoding may be the caller's choice and not a detected one, so the mark is removed only
    // if it is there.
    if (e.bom && bytes.substr(0, 3) == kUtf8Bom) bytes.remove_prefix(3);
    return std::string(bytes);
}

std::string DecodeDetected(std::string_view bytes, DocumentEncoding* found) {
    const DocumentEncoding e = DetectEncoding(bytes);
    if (found) *found = e;
    return DecodeDocument(bytes, e);
}

}  // namespace tessary
