/*
 * Formats figures gathered elsewhere into display strings, and counts UTF-8 characters by
 * subtracting continuation bytes from the byte length.
 */
#include "core/documents/document_status.h"

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace tessary {

StatusTexts DescribeStatus(const StatusFacts& f) {
    StatusTexts t;
    t.position = "Line " + std::to_string(f.line + 1) + ", Column " + std::to_string(f.column + 1);
    if (f.selectedCharacters > 0) t.selection = std::to_string(f.selectedCharacters) + " selected";
    t.encoding = std::string(EncodingName(f.encoding));
    const int kinds = (f.crLf > 0) + (f.lf > 0) + (f.cr > 0);
    // With crLf = 3 and lf = 1, kinds is 2 and gives Mixed; with all three at zero the chain falls
    // through to CR LF.
    t.lineEnds = kinds > 1 ? "Mixed" : f.lf > 0 ? "LF" : f.cr > 0 ? "CR" : "CR LF";
    if (f.changed) t.changed = "Modified";
    return t;
}

Pos CountCharacters(std::string_view text) {
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    std::size_t continuing = 0, i = 0;
#ifdef __SSE2__
    // A selection of a whole big document is counted when it is made: sixteen bytes at a time.
    const __m128i top = _mm_set1_epi8(char(0xC0)), cont = _mm_set1_epi8(char(0x80));
    for (; i + 16 <= n; i += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
        // Bytes of the form 10xxxxxx compare equal, and each sets one bit of the mask that
        // popcount adds up.
        const __m128i is = _mm_cmpeq_epi8(_mm_and_si128(v, top), cont);
        continuing += std::size_t(__builtin_popcount(unsigned(_mm_movemask_epi8(is))));
    }
#endif
    // Takes the last 15 bytes at most, or the whole text without SSE2.
    for (; i < n; ++i) continuing += (p[i] & 0xC0) == 0x80;
    return Pos(n - continuing);
}

}  // namespace tessary
