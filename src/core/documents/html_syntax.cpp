/*
 * Scans HTML as a state machine and gives each byte a kind, with one packed state at the start and
 * end of the scan. Scan unpacks it, runs a switch over the mode until the text ends, and packs
 * what it reached, so a comment, quoted value or script can span several calls. StyleHtml and
 * HtmlStateAfter are the same scan with and without output, which keeps their states equal. The
 * tag name is matched letter by letter while it is read, because after its ">" the scan must know
 * whether raw script or style content follows.
 */
#include "core/documents/html_syntax.h"

#include <cstring>

#include "common/ascii.h"

namespace tessary::syntax {

namespace {

// Packed into four bits, so at most 16 modes fit. Unpack takes kStyle as the last one, so a mode
// added after it would be read back as kText.
enum Mode : unsigned {
    kText,
    kInTag,         // between attributes
    kAfterName,     // after an attribute's name: "=" or the next attribute
    kBeforeValue,   // after "="
    kDoubleQuoted,  // attribute values
    kSingleQuoted,
    kUnquoted,
    kTagName,
    kAttributeName,
    kComment,
    kDeclaration,
    kScript,  // the content of SCRIPT and STYLE, up to their end tags
    kStyle,
};

enum Element : unsigned { kOther, kScriptElement, kStyleElement };

// Everything the next byte's style depends on, so that a line can be styled from its first byte.
struct State {
    unsigned mode = kText;
    unsigned element = kOther;  // the element whose tag this is
    bool endTag = false;
    unsigned dashes = 0;  // "-" just before, in a comment (two let ">" end it)
    // The tag's name so far: its length (up to 7) and whether it may still be SCRIPT or STYLE.
    unsigned nameLength = 0;
    bool maybeScript = true, maybeStyle = true;

    // Bits 0-3 hold the mode, 4-5 the element, 6 endTag, 7-8 dashes, 9-11 nameLength, 12 and 13
    // the two maybe flags; Pack must use the same places. A state of 0 gives kText with both flags
    // false, which is enough, as StartName sets them before a name is read.
    static State Unpack(SyntaxState s) {
        State st;
        st.mode = s & 0xF;
        st.element = (s >> 4) & 0x3;
        st.endTag = (s >> 6) & 1;
        st.dashes = (s >> 7) & 0x3;
        st.nameLength = (s >> 9) & 0x7;
        st.maybeScript = (s >> 12) & 1;
        st.maybeStyle = (s >> 13) & 1;
        if (st.mode > kStyle) st.mode = kText;
        return st;
    }
    SyntaxState Pack() const {
        return SyntaxState(mode | element << 4 | unsigned(endTag) << 6 | dashes << 7 |
                           nameLength << 9 | unsigned(maybeScript) << 12 |
                           unsigned(maybeStyle) << 13);
    }
    void StartName(bool end) {
        mode = kTagName;
        endTag = end;
        element = kOther;
        nameLength = 0;
        maybeScript = maybeStyle = true;
    }
    // The length tests come first, so a word is not indexed past its letters. For "scripts" the
    // seventh letter finds nameLength 6 and clears maybeScript.
    void AddToName(char c) {
        static constexpr char kScriptName[] = "script", kStyleName[] = "style";
        const char lower = AsciiLower(c);
        maybeScript = maybeScript && nameLength < 6 && kScriptName[nameLength] == lower;
        maybeStyle = maybeStyle && nameLength < 5 && kStyleName[nameLength] == lower;
        // Stays at 7, the most its three bits hold and longer than both words.
        if (nameLength < 7) ++nameLength;
    }
    // The flag alone says only that the letters so far fit: "scr" keeps maybeScript true, and the
    // length of 6 is what makes it the whole word.
    void EndName() {
        element = maybeScript && nameLength == 6  ? kScriptElement
                  : maybeStyle && nameLength == 5 ? kStyleElement
                                                  : kOther;
        mode = kInTag;
    }
};

// The length of the character reference starting with the "&" at text[i], its ";" included; 0
// when there is none (an "&" on its own, or a name without its ";").
std::size_t EntityLength(std::string_view text, std::size_t i) {
    // Counted from the "&", so a long run of letters without ";" is given up after 32 bytes.
    constexpr std::size_t kLongest = 32;
    const std::size_t end = std::min(text.size(), i + kLongest);
    std::size_t j = i + 1;
    std::size_t digits = 0;
    if (j < end && text[j] == '#') {
        ++j;
        const bool hex = j < end && (text[j] == 'x' || text[j] == 'X');
        if (hex) ++j;
        for (; j < end && (hex ? (HexDigitValue(text[j]) >= 0) : IsAsciiDigit(text[j])); ++j)
            ++digits;
    } else if (j < end && IsAsciiLetter(text[j])) {
        for (; j < end && (IsAsciiLetter(text[j]) || IsAsciiDigit(text[j])); ++j) ++digits;
    }
    // "&amp;" has three letters and its ";" at i + 4, so the result is 5; "&#x;" has no digits and
    // gives 0.
    return digits > 0 && j < end && text[j] == ';' ? j + 1 - i : 0;
}

// Whether "</script" or "</style" (lowerWord) at text[at] ends the element's content: its name
// must be followed by a blank, "/", ">" or the end of the text.
bool EndsRawText(std::string_view text, std::size_t at, std::string_view lowerWord) {
    // "</scripts>" starts with the word too, but the "s" after it keeps it part of the content.
    if (!StartsWithIgnoringCase(text, at, lowerWord)) return false;
    const std::size_t after = at + lowerWord.size();
    return after == text.size() || IsAsciiSpace(text[after]) || text[after] == '/' ||
           text[after] == '>';
}

}  // namespace

namespace {

// One scanner for both: the state alone is what the text before the view needs, and it must be
// exactly the state the styling reaches.
template <bool kWriteKinds>
SyntaxState Scan(std::string_view text, SyntaxState packed, HtmlKind* kinds) {
    State st = State::Unpack(packed);
    const std::size_t n = text.size();
    const char* t = text.data();
    std::size_t i = 0;
    auto fill = [&](std::size_t from, std::size_t to, HtmlKind kind) {
        if constexpr (kWriteKinds) std::memset(kinds + from, int(kind), to - from);
    };
    auto one = [&](HtmlKind kind) {
        if constexpr (kWriteKinds) kinds[i] = kind;
        ++i;
    };
    // Some cases only change the mode and leave i alone, so the same byte is looked at again in
    // the new mode. Each of these goes to kInTag, which consumes a byte whatever it is, so the
    // loop ends.
    while (i < n) {
        const char c = t[i];
        switch (st.mode) {
            case kText: {
                if constexpr (kWriteKinds) {
                    std::size_t j = i;
                    while (j < n && t[j] != '<' && t[j] != '&') ++j;
                    fill(i, j, HtmlKind::Text);
                    i = j;
                } else {
                    // An entity leaves the state as it was, and none holds a "<".
                    const void* lt = std::memchr(t + i, '<', n - i);
                    i = lt ? std::size_t(static_cast<const char*>(lt) - t) : n;
                }
                if (i == n) break;
                if (t[i] == '&') {
                    const std::size_t len = EntityLength(text, i);
                    fill(i, i + (len ? len : 1), len ? HtmlKind::Entity : HtmlKind::Text);
                    i += len ? len : 1;
                    break;
                }
                const char next = i + 1 < n ? t[i + 1] : '\0';
                if (IsAsciiLetter(next)) {
                    one(HtmlKind::Tag);
                    st.StartName(false);
                } else if (next == '/' && i + 2 < n && IsAsciiLetter(t[i + 2])) {
                    fill(i, i + 2, HtmlKind::Tag);
                    i += 2;
                    st.StartName(true);
                } else if (next == '!' && StartsWithIgnoringCase(text, i, "<!--")) {
                    fill(i, i + 4, HtmlKind::Comment);
                    i += 4;
                    st.mode = kComment;
                    st.dashes = 2;  // "<!-->" is a whole, empty comment
                } else if (next == '!' || next == '?') {
                    fill(i, i + 2, HtmlKind::Doctype);
                    i += 2;
                    st.mode = kDeclaration;
                } else {
                    one(HtmlKind::Text);
                }
                break;
            }
            case kTagName:
                for (; i < n && !IsAsciiSpace(t[i]) && t[i] != '/' && t[i] != '>';) {
                    st.AddToName(t[i]);
                    one(HtmlKind::Tag);
                }
                // A name cut off by the end of the text stays open: "<scr" leaves length 3 in the
                // state, and "ipt>" in the next call completes it.
                if (i < n) st.EndName();
                break;
            case kInTag:
            case kAfterName:
                if (c == '>') {
                    one(HtmlKind::Tag);
                    // An end tag returns to text whatever its element. A start tag of SCRIPT or
                    // STYLE enters raw content, even as "<script/>", since "/" is passed like a
                    // blank.
                    st.mode = st.endTag                      ? kText
                              : st.element == kScriptElement ? kScript
                              : st.element == kStyleElement  ? kStyle
                                                             : kText;
                } else if (IsAsciiSpace(c) || c == '/') {
                    one(HtmlKind::Tag);
                } else if (c == '=' && st.mode == kAfterName) {
                    // Only after a name does "=" lead to a value: "a = b" comes here from the
                    // blank, while in "<p =x>" the "=" begins an attribute name.
                    one(HtmlKind::Tag);
                    st.mode = kBeforeValue;
                } else {
                    one(HtmlKind::AttributeName);
                    st.mode = kAttributeName;
                }
                break;
            case kAttributeName:
                if (c != '=' && !IsAsciiSpace(c) && c != '/' && c != '>') {
                    std::size_t j = i + 1;
                    while (j < n && t[j] != '=' && !IsAsciiSpace(t[j]) && t[j] != '/' &&
                           t[j] != '>')
                        ++j;
                    fill(i, j, HtmlKind::AttributeName);
                    i = j;
                } else if (c == '=') {
                    one(HtmlKind::Tag);
                    st.mode = kBeforeValue;
                } else if (IsAsciiSpace(c)) {
                    one(HtmlKind::Tag);
                    st.mode = kAfterName;
                } else {  // "/" or ">"
                    st.mode = kInTag;
                }
                break;
            case kBeforeValue:
                if (IsAsciiSpace(c)) {
                    one(HtmlKind::Tag);
                } else if (c == '>') {
                    st.mode = kInTag;
                } else {
                    one(HtmlKind::AttributeValue);
                    // An opening quote is already consumed here, so the search for the closing one
                    // starts after it. An unquoted value runs on to a blank or ">", so "/" stays
                    // in it, as in href=a/b.
                    st.mode = c == '"' ? kDoubleQuoted : c == '\'' ? kSingleQuoted : kUnquoted;
                }
                break;
            case kDoubleQuoted:
            case kSingleQuoted: {
                const char quote = st.mode == kDoubleQuoted ? '"' : '\'';
                const void* q = std::memchr(t + i, quote, n - i);
                const std::size_t end = q ? std::size_t(static_cast<const char*>(q) - t) + 1 : n;
                fill(i, end, HtmlKind::AttributeValue);
                i = end;
                // Without a closing quote the mode stays, and the next call goes on inside the
                // value.
                if (q) st.mode = kInTag;
                break;
            }
            case kUnquoted:
                if (IsAsciiSpace(c) || c == '>') {
                    st.mode = kInTag;
                } else {
                    one(HtmlKind::AttributeValue);
                }
                break;
            case kComment:
                one(HtmlKind::Comment);
                if (c == '>' && st.dashes == 2) {
                    st.mode = kText;
                    st.dashes = 0;
                } else {
                    // Capped at 2, so "--->" ends the comment as well; any byte but "-" starts the
                    // count again.
                    st.dashes = c == '-' ? std::min(st.dashes + 1, 2u) : 0;
                }
                break;
            case kDeclaration: {
                const void* gt = std::memchr(t + i, '>', n - i);
                const std::size_t end = gt ? std::size_t(static_cast<const char*>(gt) - t) + 1 : n;
                fill(i, end, HtmlKind::Doctype);
                i = end;
                if (gt) st.mode = kText;
                break;
            }
            case kScript:
            case kStyle: {
                const bool script = st.mode == kScript;
                const HtmlKind kind = script ? HtmlKind::Script : HtmlKind::StyleSheet;
                std::size_t j = i;
                for (;;) {
                    const void* lt = std::memchr(t + j, '<', n - j);
                    if (!lt) {
                        j = n;
                        break;
                    }
                    j = std::size_t(static_cast<const char*>(lt) - t);
                    if (EndsRawText(text, j, script ? "</script" : "</style")) break;
                    // A "<" that begins no end tag, as in "a<b", is content; the search goes on
                    // one byte later.
                    ++j;
                }
                fill(i, j, kind);
                i = j;
                if (i < n) {
                    // Only "</" is written here. The name goes through kTagName like any other,
                    // and as an end tag it leads back to kText.
                    fill(i, i + 2, HtmlKind::Tag);
                    i += 2;
                    st.StartName(true);
                }
                break;
            }
        }
    }
    return st.Pack();
}

}  // namespace

SyntaxState StyleHtml(std::string_view text, SyntaxState state, HtmlKind* kinds) {
    return Scan<true>(text, state, kinds);
}

SyntaxState HtmlStateAfter(std::string_view text, SyntaxState state) {
    // nullptr is enough: with kWriteKinds false the writes to kinds are left out.
    return Scan<false>(text, state, nullptr);
}

// Red is the low byte: 0x004599 is red 0x99, green 0x45 and blue 0x00, the reverse of the order
// used in web colours.
ColourRef KindColour(HtmlKind kind) {
    // 0x00BBGGRR
    switch (kind) {
        case HtmlKind::Text:
            return kBlack;
        case HtmlKind::Tag:
            return 0x801288;  // purple
        case HtmlKind::AttributeName:
            return 0x004599;  // brown
        case HtmlKind::AttributeValue:
            return 0xA61A1A;  // blue
        case HtmlKind::Comment:
            return 0x256E23;  // green
        case HtmlKind::Entity:
            return 0x7A7A00;  // teal
        case HtmlKind::Doctype:
            return 0x6E6E6E;  // grey
        case HtmlKind::Script:
            return 0x004A6B;  // ochre
        case HtmlKind::StyleSheet:
            return 0x52228B;  // rose
    }
    // Reached only for a value that is no enumerator.
    return kBlack;
}

}  // namespace tessary::syntax
