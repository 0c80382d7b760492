#include "common/dos_line_ends.h"

#include <cstring>

namespace tessary {

void DosLengthCounter::Add(std::string_view piece) {
    const char* s = piece.data();
    const std::size_t n = piece.size();
    if (n == 0) return;
    std::size_t cr = 0, lf = 0, pairs = 0;
    for (const char* p = s;
         (p = static_cast<const char*>(std::memchr(p, '\r', n - std::size_t(p - s)))); ++p)
        ++cr;
    for (const char* p = s;
         (p = static_cast<const char*>(std::memchr(p, '\n', n - std::size_t(p - s)))); ++p) {
        ++lf;
        // Counted from the LF side, so a CR LF split between two pieces is still one pair.
        if (p > s ? p[-1] == '\r' : afterCr_) ++pairs;
    }
    // A CR at the end of the last piece was counted lone; its LF here pairs it.
    const bool joined = afterCr_ && s[0] == '\n';
    bytes_ += n;
    loneLf_ += lf - pairs;
    loneCr_ += cr - (pairs - (joined ? 1 : 0));
    if (joined) --loneCr_;
    afterCr_ = s[n - 1] == '\r';
}

std::size_t DosLength(std::string_view text) {
    DosLengthCounter c;
    c.Add(text);
    return std::size_t(c.length());
}

}  // namespace tessary
