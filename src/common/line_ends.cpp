#include "common/line_ends.h"

#include <bit>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace tessary {
namespace {

struct Tally {
    std::uint64_t cr = 0, lf = 0, pairs = 0;
};

// CRs, LFs and CR LF pairs of before + text + after, less the pair before + after makes on its
// own (which the text, when it is not empty, splits). A document is counted whole when it is
// loaded, so this goes 16 bytes at a time.
Tally Count(char before, std::string_view text, char after) {
    Tally t;
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    bool lastCr = before == '\r';
    std::size_t i = 0;
#ifdef __SSE2__
    const __m128i cr = _mm_set1_epi8('\r'), lf = _mm_set1_epi8('\n');
    for (; i + 16 <= n; i += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
        const auto crs = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(v, cr)));
        const auto lfs = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(v, lf)));
        if ((crs | lfs) == 0) {
            lastCr = false;
            continue;
        }
        t.cr += unsigned(std::popcount(crs));
        t.lf += unsigned(std::popcount(lfs));
        t.pairs += unsigned(std::popcount(((crs << 1) | (lastCr ? 1u : 0u)) & lfs));
        lastCr = (crs >> 15) & 1;
    }
#endif
    for (; i < n; ++i) {
        if (p[i] == '\r') {
            ++t.cr;
            lastCr = true;
            continue;
        }
        if (p[i] == '\n') {
            ++t.lf;
            if (lastCr) ++t.pairs;
        }
        lastCr = false;
    }
    if (n > 0 && lastCr && after == '\n') ++t.pairs;
    return t;
}

}  // namespace

void LineEndCounts::Insert(char before, std::string_view text, char after) {
    if (text.empty()) return;
    const Tally t = Count(before, text, after);
    const bool splits = before == '\r' && after == '\n';
    cr_ += t.cr;
    lf_ += t.lf;
    pairs_ = pairs_ + t.pairs - (splits ? 1 : 0);
}

void LineEndCounts::Erase(char before, std::string_view text, char after) {
    if (text.empty()) return;
    const Tally t = Count(before, text, after);
    const bool joins = before == '\r' && after == '\n';
    // Counts that would go below zero mean the caller's text was not the document's: start from
    // nothing rather than wrap round.
    if (t.cr > cr_ || t.lf > lf_ || t.pairs > pairs_ + (joins ? 1 : 0)) {
        Clear();
        return;
    }
    cr_ -= t.cr;
    lf_ -= t.lf;
    pairs_ = pairs_ + (joins ? 1 : 0) - t.pairs;
}

LineEnd LineEndCounts::Dominant() const {
    const std::uint64_t crlf = CrLf(), lf = Lf(), cr = Cr();
    const std::uint64_t all = crlf + lf + cr;
    if (lf > all - lf) return LineEnd::Lf;
    if (cr > all - cr) return LineEnd::Cr;
    return LineEnd::CrLf;
}

}  // namespace tessary
