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
#include <cstddef>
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

}  // namespace tessary::long_lines
