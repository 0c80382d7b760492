/*
 * Moves a scan through UTF-8 text by byte offsets: one function jumps to the next delimiter, the
 * other steps on by characters, and both give the text's length when they run out of text.
 */
#include "core/analysis/scan_steps.h"

#include <cstring>

namespace tessary::analysis {

Pos FindFirstStop(std::string_view text, Pos from, std::string_view stops) {
    const std::size_t n = text.size();
    std::size_t i = std::size_t(from) + 1;
    if (i >= n) return Pos(n);
    if (stops.size() == 1) {
        const void* p = std::memchr(text.data() + i, stops[0], n - i);
        return p ? Pos(static_cast<const char*>(p) - text.data()) : Pos(n);
    }
    const std::size_t q = text.find_first_of(stops, i);
    return q == std::string_view::npos ? Pos(n) : Pos(q);
}

Pos AdvanceCharacters(std::string_view text, Pos pos, Pos count) {
    const Pos n = Pos(text.size());
    while (count-- > 0 && pos < n) {
        ++pos;
        // Bytes of the form 10xxxxxx continue a character, so a count of 1 over C3 A9 moves pos by
        // two.
        while (pos < n && (static_cast<unsigned char>(text[std::size_t(pos)]) & 0xC0) == 0x80)
            ++pos;
    }
    return pos < n ? pos : n;
}

}  // namespace tessary::analysis
