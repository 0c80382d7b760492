// The pieces of a long line cover it exactly, end in a blank only where the layout measures the
// blank anyway, never split a character, and differ in style from their neighbours; marking style
// bytes gives the control the same pieces as writing twin runs; the long-line parts of a range are
// those a plain walk of its lines finds. The first four bytes choose the line length that counts
// as long and the range with the point where it is split in two chunks; the rest is the text.
#include "core/documents/long_line_pieces.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "fuzz_check.h"

using namespace tessary::long_lines;

namespace {

struct Piece {
    std::size_t start, end;
    bool twin;
};

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

bool IsInside(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// Walks [from, to) in two chunks, split at mid, as the control is given a line of megabytes: the
// alternation carries on across the chunks.
void CheckPieces(std::string_view text, std::size_t from, std::size_t mid, std::size_t to,
                 bool words) {
    std::vector<Piece> pieces;
    bool twin = false;
    for (auto [a, b] : {std::pair{from, mid}, std::pair{mid, to}})
        ForEachPiece(text, a, b, words, twin, [&](std::size_t start, std::size_t end, bool tw) {
            pieces.push_back({start, end, tw});
        });
    std::size_t at = from;
    for (std::size_t k = 0; k < pieces.size(); ++k) {
        const Piece& p = pieces[k];
        FUZZ_CHECK(p.start == at && p.end > p.start && p.end <= to);
        at = p.end;
        const bool control = IsControlByte(text[p.start]);
        if (control) {
            FUZZ_CHECK(p.end == p.start + 1 && !p.twin);
        } else {
            for (std::size_t i = p.start; i < p.end; ++i) FUZZ_CHECK(!IsControlByte(text[i]));
            // Past its longest length a piece goes on only inside a character or after a blank.
            const std::size_t longest = words ? kMaxPiece : 1;
            for (std::size_t i = p.start + longest; i < p.end; ++i)
                FUZZ_CHECK(IsInside(text[i]) || IsBlank(text[i - 1]));
        }
        if (IsBlank(text[p.end - 1]))
            FUZZ_CHECK(p.end == to || p.end == mid || IsControlByte(text[p.end]));
        if (p.start > from && p.start != mid && IsInside(text[p.start]))
            FUZZ_CHECK(IsControlByte(text[p.start - 1]));
        if (k > 0) {
            const Piece& q = pieces[k - 1];
            FUZZ_CHECK(q.twin != p.twin || control || IsControlByte(text[q.start]));
        }
    }
    FUZZ_CHECK(at == to);

    // The same pieces through style bytes: runs of one style, a control byte on its own.
    constexpr unsigned char kBase = 5;
    std::vector<unsigned char> styles(to - from, kBase);
    twin = false;
    MarkPieces(text, from, mid, words, twin, styles.data(), from);
    MarkPieces(text, mid, to, words, twin, styles.data(), from);
    std::vector<Piece> runs;
    for (std::size_t i = from; i < to; ++i) {
        const unsigned char st = styles[i - from];
        FUZZ_CHECK((st & ~kTwinBit) == kBase);
        const bool split = runs.empty() || IsControlByte(text[i]) || IsControlByte(text[i - 1]) ||
                           st != styles[i - 1 - from];
        if (split)
            runs.push_back({i, i + 1, (st & kTwinBit) != 0});
        else
            runs.back().end = i + 1;
    }
    FUZZ_CHECK(runs.size() == pieces.size());
    for (std::size_t k = 0; k < runs.size(); ++k)
        FUZZ_CHECK(runs[k].start == pieces[k].start && runs[k].end == pieces[k].end &&
                   runs[k].twin == pieces[k].twin);
}

std::vector<Span> PlainLongLineParts(std::string_view text, std::size_t start, std::size_t end,
                                     std::size_t longLine) {
    std::vector<Span> parts;
    for (std::size_t lineStart = 0; lineStart <= text.size();) {
        std::size_t lineEnd = lineStart;
        while (lineEnd < text.size() && text[lineEnd] != '\r' && text[lineEnd] != '\n') ++lineEnd;
        const std::size_t a = std::max(lineStart, start), b = std::min(lineEnd, end);
        if (lineEnd - lineStart > longLine && a < b) parts.push_back({a, b});
        lineStart = lineEnd + 1;
    }
    return parts;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 4) return 0;
    const std::size_t longLine = 1 + data[0] % 64;
    const std::string text(reinterpret_cast<const char*>(data) + 4, size - 4);
    std::size_t cut[3] = {text.size() * data[1] / 255, text.size() * data[2] / 255,
                          text.size() * data[3] / 255};
    std::sort(std::begin(cut), std::end(cut));
    const std::size_t start = cut[0], mid = cut[1], end = cut[2];

    CheckPieces(text, 0, text.size(), text.size(), false);
    CheckPieces(text, start, mid, end, false);
    CheckPieces(text, start, mid, end, true);
    PiecesRecur(text, start, end);
    FUZZ_CHECK(LongLineParts(text, start, end, longLine) ==
               PlainLongLineParts(text, start, end, longLine));
    return 0;
}
