#include "core/seams/text_target.h"

#include <cstring>

namespace tessary {

Pos FindIgnoringCase(std::string_view text, std::string_view what, Pos from) {
    if (from < 0) from = 0;
    const std::size_t n = text.size();
    const std::size_t m = what.size();
    if (std::size_t(from) > n || m > n - std::size_t(from)) return -1;
    if (m == 0) return from;
    auto lower = [](unsigned char c) { return (c >= 'A' && c <= 'Z') ? char(c + 32) : char(c); };
    const char first = lower(what[0]);
    const char firstUpper = (first >= 'a' && first <= 'z') ? char(first - 32) : first;
    const char* base = text.data();
    std::size_t i = std::size_t(from);
    const std::size_t last = n - m;
    while (i <= last) {
        // Jump to the next candidate first character with memchr, for either case.
        const char* p1 = static_cast<const char*>(std::memchr(base + i, first, last - i + 1));
        const char* p2 = first == firstUpper
                             ? nullptr
                             : static_cast<const char*>(std::memchr(base + i, firstUpper, last - i + 1));
        const char* p = !p1 ? p2 : (!p2 ? p1 : (p1 < p2 ? p1 : p2));
        if (!p) return -1;
        i = std::size_t(p - base);
        std::size_t k = 1;
        while (k < m && lower(base[i + k]) == lower(what[k])) ++k;
        if (k == m) return Pos(i);
        ++i;
    }
    return -1;
}

Pos TextTarget::FindNoCase(std::string_view what, Pos from) const {
    return FindIgnoringCase(Text(), what, from);
}

}  // namespace tessary
