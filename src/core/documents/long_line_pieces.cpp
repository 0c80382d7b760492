#include "core/documents/long_line_pieces.h"

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include <algorithm>
#include <array>
#include <cstring>
#include <unordered_set>

namespace tessary::long_lines {

namespace {

constexpr std::size_t kSample = 64 * 1024;

bool IsLineEnd(char c) {
    return c == '\r' || c == '\n';
}

// What a byte means for the pieces: pieces end before a tag, a blank, and after a tag's end or a
// quote; never inside a character.
enum : unsigned char { kPlain, kControl, kInside, kBlank, kTagStart, kEndAfter };
constexpr std::array<unsigned char, 256> kByteClass = [] {
    std::array<unsigned char, 256> t{};
    for (int c = 0; c < 0x20; ++c) t[std::size_t(c)] = kControl;
    t[0x7F] = kControl;
    for (int c = 0x80; c < 0xC0; ++c) t[std::size_t(c)] = kInside;
    t['\t'] = t[' '] = kBlank;
    t['<'] = kTagStart;
    t['>'] = t['"'] = kEndAfter;
    return t;
}();

#ifdef __SSE2__
bool NoControlByte(const unsigned char* p) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i low = _mm_cmpeq_epi8(_mm_min_epu8(v, _mm_set1_epi8(0x1F)), v);  // below 0x20
    const __m128i del = _mm_cmpeq_epi8(v, _mm_set1_epi8(0x7F));
    return _mm_movemask_epi8(_mm_or_si128(low, del)) == 0;
}
#endif

}  // namespace

std::size_t PieceEnd(std::string_view text, std::size_t i, std::size_t to, bool words) {
    const std::size_t minPiece = words ? kMinPiece : 1;
    const std::size_t maxPiece = words ? kMaxPiece : 1;
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t pieceStart = i;
    // Below the shortest length only a control byte ends a piece.
    const std::size_t shortest = std::min(to, pieceStart + minPiece);
    ++i;
#ifdef __SSE2__
    // The bytes below the shortest length at once (fifteen of them in sixteen read) when none
    // is a control byte, the usual case.
    if (shortest - i <= 16 && to - i >= 16 && NoControlByte(p + i)) i = shortest;
#endif
    for (; i < shortest; ++i)
        if (kByteClass[p[i]] == kControl) return i;
    unsigned char before = kByteClass[p[i - 1]];
    for (; i < to; ++i) {
        const unsigned char cls = kByteClass[p[i]];
        if (cls == kControl) return i;
        if (cls != kInside && before != kBlank &&
            (cls == kTagStart || cls == kBlank || before == kEndAfter ||
             i - pieceStart >= maxPiece))
            return i;
        before = cls;
    }
    return to;
}

bool PiecesRecur(std::string_view text, std::size_t from, std::size_t to) {
    // Of the pieces in the second half of a sample, nearly all were seen in its first half.
    const std::size_t end = std::min(to, from + kSample);
    const std::size_t half = from + (end - from) / 2;
    std::unordered_set<std::string_view> seen;
    std::size_t later = 0, fresh = 0;
    for (std::size_t i = from; i < end;) {
        const std::size_t e = PieceEnd(text, i, end, true);
        const bool isNew = seen.insert(text.substr(i, e - i)).second;
        if (i >= half) {
            ++later;
            fresh += isNew;
        }
        i = e;
    }
    return fresh * 32 <= later;
}

void MarkPieces(std::string_view text, std::size_t from, std::size_t to, bool words, bool& twin,
                unsigned char* styles, std::size_t stylesStart) {
    ForEachPiece(text, from, to, words, twin, [&](std::size_t start, std::size_t end, bool tw) {
        const unsigned char bit = tw ? kTwinBit : 0;
        for (std::size_t k = start; k < end; ++k) {
            unsigned char& st = styles[k - stylesStart];
            st = static_cast<unsigned char>((st & kColourBits) | bit);
        }
    });
}

void MarkPieces(std::string_view text, std::size_t from, std::size_t to, unsigned char* styles,
                std::size_t stylesStart) {
    bool twin = false;
    MarkPieces(text, from, to, PiecesRecur(text, from, to), twin, styles, stylesStart);
}

std::vector<Span> LongLineParts(std::string_view text, std::size_t start, std::size_t end,
                                std::size_t longLine) {
    std::vector<Span> parts;
    const char* base = text.data();
    auto lastLineEnd = [&](std::size_t from, std::size_t to) -> const char* {
        const char* lf = static_cast<const char*>(memrchr(base + from, '\n', to - from));
        const char* cr = static_cast<const char*>(memrchr(base + from, '\r', to - from));
        return lf && cr ? std::max(lf, cr) : (lf ? lf : cr);
    };
    // Where the line holding start begins: only its last longLine bytes matter.
    std::size_t lineStart = start;
    while (lineStart > 0 && start - lineStart <= longLine && !IsLineEnd(text[lineStart - 1]))
        --lineStart;
    std::size_t at = start;
    while (at < end) {
        // A line end within longLine of the line's start makes it short, and so is every line
        // up to the last line end before that point: a text of short lines goes by in leaps.
        const std::size_t windowEnd = std::min(text.size(), lineStart + longLine + 1);
        if (windowEnd > at) {
            if (const char* last = lastLineEnd(at, windowEnd)) {
                lineStart = at = std::size_t(last - base) + 1;
                continue;
            }
        }
        if (windowEnd - lineStart <= longLine) break;  // the last line, and a short one
        const void* lf = std::memchr(base + at, '\n', end - at);
        const std::size_t lfAt = lf ? std::size_t(static_cast<const char*>(lf) - base) : end;
        const void* cr = std::memchr(base + at, '\r', lfAt - at);
        const std::size_t lineEnd = cr ? std::size_t(static_cast<const char*>(cr) - base) : lfAt;
        if (lineEnd > at) parts.push_back({at, lineEnd});
        lineStart = at = lineEnd + 1;
    }
    return parts;
}

std::size_t ChunkEnd(std::string_view text, std::size_t at, std::size_t to) {
    std::size_t end = std::min(to, at + kStylingChunk);
    while (end < to && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) ++end;
    return end;
}

std::size_t DrawnColumnFor(std::size_t column, std::size_t offset, std::size_t length) {
    if (length <= kDrawnSpan) return column;
    // Where the part starts, as DrawnPart places it in this line.
    const std::size_t start = std::min(column, length - kDrawnSpan);
    const std::size_t quarter = kDrawnSpan / 4;
    const bool leftOk = offset >= start + quarter || start == 0;
    const bool rightOk = offset < start + kDrawnSpan - quarter || start + kDrawnSpan == length;
    if (leftOk && rightOk) return column;
    return std::min(offset > kDrawnSpan / 2 ? offset - kDrawnSpan / 2 : 0, length - kDrawnSpan);
}

void HideStyles(unsigned char* styles, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i)
        styles[i] = static_cast<unsigned char>((styles[i] & kColourBits) | kHiddenBits);
}

std::string DrawnPartNote(std::string_view before, std::string_view drawn, std::string_view after) {
    auto characters = [](std::string_view t) {
        std::size_t n = 0;
        for (const char c : t) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
        return n;
    };
    const std::size_t from = characters(before), in = characters(drawn);
    const std::size_t all = from + in + characters(after);
    return "Shown in part: characters " + std::to_string(in ? from + 1 : from) + " to " +
           std::to_string(from + in) + " of " + std::to_string(all) +
           ". The caret, Home, End and Find move along the line.";
}

}  // namespace tessary::long_lines
