#pragma once
// How the editing control is given lines of many kilobytes: in short pieces of alternating
// styles.
//
// The control measures a line in pieces between style changes and keeps the widths of pieces
// shorter than 30 bytes in its position cache; longer pieces go through a full text layout every
// time the line is laid out, which on a line of megabytes takes seconds at each edit and scroll.
// So the pieces of long lines alternate between each colour's style and a twin of it that looks
// the same (the style number with kTwinBit), ending at word and tag boundaries, so that they are
// short and, being words and tags that recur, mostly found in the cache.
#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace tessary::long_lines {

constexpr unsigned char kTwinBit = 0x40;
constexpr std::size_t kLongLine = 4096;  // lines up to this length are measured as they are
// Each piece costs a cache look-up when the line is laid out: a piece takes in a few words or
// tags before it ends, so that there are fewer look-ups.
constexpr std::size_t kMinPiece = 16;
constexpr std::size_t kMaxPiece = 26;  // and a character of up to 3 more bytes: under 30
// Styles go to the control a chunk at a time, so that a line of many megabytes needs no style
// buffer of its size.
constexpr std::size_t kStylingChunk = std::size_t(1) << 20;

// A control byte (a tab is a blank) is drawn as a box of its own: a piece whatever its style,
// which needs no twin.
constexpr bool IsControlByte(char c) {
    const auto u = static_cast<unsigned char>(c);
    return (u < 0x20 && u != '\t') || u == 0x7F;
}

// Where the piece starting at i (below to) ends: after a few words or tags, or, without words,
// after one character. A piece never ends in a blank, since the text layout gives trailing blanks
// no width, unless a control byte or to follows.
std::size_t PieceEnd(std::string_view text, std::size_t i, std::size_t to, bool words);

// Whether the word pieces of [from, to) mostly recur. Text whose words do not recur (inline
// base64 data, random letters) would miss the cache at nearly every piece, and a miss costs as
// much as measuring a thousand characters from the cache: there each character is a piece of its
// own, which the cache always holds.
bool PiecesRecur(std::string_view text, std::size_t from, std::size_t to);

// Calls visit(start, end, twin) for each piece of [from, to), twin telling which of the two styles
// the piece takes; twin carries on from the piece before. A control byte is a piece of its own
// that keeps its style (twin false).
template <typename Visit>
void ForEachPiece(std::string_view text, std::size_t from, std::size_t to, bool words, bool& twin,
                  Visit&& visit) {
    for (std::size_t i = from; i < to;) {
        const bool control = IsControlByte(text[i]);
        const std::size_t end = control ? i + 1 : PieceEnd(text, i, to, words);
        if (!control) twin = !twin;
        visit(i, end, twin && !control);
        i = end;
    }
}

// Sets or clears the twin bit of styles[k - stylesStart] (the style of text[k]) piece by piece
// over [from, to), keeping the rest of each style.
void MarkPieces(std::string_view text, std::size_t from, std::size_t to, bool words, bool& twin,
                unsigned char* styles, std::size_t stylesStart);
// The same with words where they recur, starting a line's pieces afresh.
void MarkPieces(std::string_view text, std::size_t from, std::size_t to, unsigned char* styles,
                std::size_t stylesStart);

struct Span {
    std::size_t from = 0, to = 0;
    bool operator==(const Span&) const = default;
};

// The parts inside [start, end) of every line of text longer than longLine bytes, in order. CR
// and LF each end a line.
std::vector<Span> LongLineParts(std::string_view text, std::size_t start, std::size_t end,
                                std::size_t longLine = kLongLine);

// The end of the chunk of at most kStylingChunk bytes starting at at (below to), on a
// character's boundary.
std::size_t ChunkEnd(std::string_view text, std::size_t at, std::size_t to);

// A line longer than kDrawnSpan bytes is drawn in part. The control keeps x positions as float,
// which far out in a line of megabytes cannot hold a character's place (10 MB out, only to 8
// pixels): letters overlap and gaps open. So only kDrawnSpan bytes of such a line, starting the
// same column into every such line, take their width (under 2^23 pixels for text, where a float
// is exact to half a pixel); the rest of the line takes the hidden twin of its style
// (kHiddenBits), which the control draws at no width. Where the caret goes, the drawn part
// follows.
constexpr unsigned char kHiddenBits = 0x60;  // with a colour's style below 0x20
constexpr unsigned char kColourBits = 0x1F;
constexpr bool IsHidden(unsigned char style) {
    return (style & kHiddenBits) == kHiddenBits;
}
constexpr std::size_t kDrawnSpan = std::size_t(1) << 20;

// The part of the line [lineStart, lineEnd) that is drawn when the drawn part of long lines starts
// `column` bytes into them: the whole of a line of up to kDrawnSpan bytes, else kDrawnSpan bytes
// from the column (or the line's last ones), both ends on a character's start. byteAt(position)
// gives the text's byte there.
template <typename ByteAt>
Span DrawnPart(ByteAt&& byteAt, std::size_t lineStart, std::size_t lineEnd, std::size_t column) {
    const std::size_t length = lineEnd - lineStart;
    if (length <= kDrawnSpan) return {lineStart, lineEnd};
    auto charStart = [&](std::size_t at) {
        while (at > lineStart && (static_cast<unsigned char>(byteAt(at)) & 0xC0) == 0x80) --at;
        return at;
    };
    const std::size_t from = charStart(lineStart + std::min(column, length - kDrawnSpan));
    const std::size_t to = from + kDrawnSpan >= lineEnd ? lineEnd : charStart(from + kDrawnSpan);
    return {from, to};
}

// The column to draw from so that the caret, `offset` bytes into a line of `length`, is well
// inside the drawn part: `column` while the caret is in its middle half (or as near the line's
// ends as the part can come), else the column that centres the caret.
std::size_t DrawnColumnFor(std::size_t column, std::size_t offset, std::size_t length);

// Gives each style its hidden twin, its colour kept.
void HideStyles(unsigned char* styles, std::size_t count);

// The note under a line drawn in part, with the characters before its drawn part, in it and
// after it: "Shown in part: characters 9437185 to 10485760 of 10485760. ..."
std::string DrawnPartNote(std::string_view before, std::string_view drawn, std::string_view after);

}  // namespace tessary::long_lines
