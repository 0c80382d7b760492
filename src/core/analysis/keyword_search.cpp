/*
 * Finds a keyword in text, ignoring ASCII case, by jumping with memchr between occurrences of one
 * chosen keyword character and comparing the whole keyword around each hit. The constructor lowers
 * the keyword and picks that character, and Find relies on both. Two free helpers serve the same
 * kind of scan: one finds the next stop character, the other steps over whole UTF-8 characters.
 * Offsets are bytes.
 */
#include "core/analysis/keyword_search.h"

#include <cstring>

namespace tessary::analysis {

namespace {

char Lower(char c) {
    return (c >= 'A' && c <= 'Z') ? char(c + 32) : c;
}
char Upper(char c) {
    return (c >= 'a' && c <= 'z') ? char(c - 32) : c;
}
bool IsLetter(char c) {
    return Lower(c) != Upper(c);
}

// How often a character starts a candidate in HTML: the rarer, the fewer comparisons.
int Commonness(char c) {
    if (c == '=') return 0;
    if (c == '<') return 1;
    if (c == ' ') return 4;
    if (IsLetter(c)) return 3;
    return 2;
}

const char* Next(const char* base, std::size_t from, std::size_t end, char c) {
    return from >= end ? nullptr
                       : static_cast<const char*>(std::memchr(base + from, c, end - from));
}

}  // namespace

KeywordSearch::KeywordSearch(std::string_view keyword) : keyword_(keyword) {
    for (char& c : keyword_) c = Lower(c);
    // Strictly less keeps the earliest of equally rare characters. For " href=" the anchor moves
    // from the blank (4) to "h" (3) and then to "=" (0) at index 5.
    for (std::size_t i = 1; i < keyword_.size(); ++i)
        if (Commonness(keyword_[i]) < Commonness(keyword_[anchor_])) anchor_ = i;
    anchorHasCase_ = !keyword_.empty() && IsLetter(keyword_[anchor_]);
}

Pos KeywordSearch::Find(std::string_view text, Pos from) const {
    if (from < 0) from = 0;
    const std::size_t n = text.size();
    const std::size_t m = keyword_.size();
    // `from` is compared with n first, so that the unsigned n - from cannot wrap.
    if (std::size_t(from) > n || m > n - std::size_t(from)) return -1;
    if (m == 0) return from;
    const char* base = text.data();
    // Candidates are found by their anchor character; a match starting at s has it at s + anchor_.
    const std::size_t end = n - m + anchor_ + 1;
    // With 10 bytes of text, a keyword of 3 and the anchor at 1, `end` is 9: the last anchor place
    // tried is 8, for a match starting at 7.
    const char lower = keyword_[anchor_];
    const char upper = Upper(lower);
    std::size_t i = std::size_t(from) + anchor_;
    // With a letter as anchor both cases are searched; each keeps its next hit so that no stretch
    // of text is read twice.
    const char* nextLower = Next(base, i, end, lower);
    const char* nextUpper = anchorHasCase_ ? Next(base, i, end, upper) : nullptr;
    for (;;) {
        // The nearer hit is tried first, so the match returned is the leftmost one.
        const char* p = nextLower && (!nextUpper || nextLower < nextUpper) ? nextLower : nextUpper;
        if (!p) return -1;
        const std::size_t start = std::size_t(p - base) - anchor_;
        std::size_t k = 0;
        while (k < m && Lower(base[start + k]) == keyword_[k]) ++k;
        if (k == m) return Pos(start);
        i = std::size_t(p - base) + 1;
        if (p == nextLower) nextLower = Next(base, i, end, lower);
        if (p == nextUpper) nextUpper = Next(base, i, end, upper);
    }
}

Pos FindFirstStop(std::string_view text, Pos from, std::string_view stops) {
    const std::size_t n = text.size();
    // A `from` of -1 therefore starts the search at offset 0.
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
        // Bytes of the form 10xxxxxx continue a character, so they are passed without being
        // counted.
        while (pos < n && (static_cast<unsigned char>(text[std::size_t(pos)]) & 0xC0) == 0x80)
            ++pos;
    }
    return pos < n ? pos : n;
}

}  // namespace tessary::analysis
