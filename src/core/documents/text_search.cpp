#include "core/documents/text_search.h"

#include <algorithm>
#include <cstring>

#include "common/ascii.h"

namespace tessary {
namespace {

// Candidates are tested a block at a time with a branch-free loop the compiler vectorises; only
// a block with a candidate is looked at byte by byte.
constexpr std::size_t kBlock = 64;

// memchr pays about as much for a hit as the block scan for this many bytes: once the anchor has
// been found this often at shorter distances, the block scan is the faster of the two.
constexpr std::size_t kAnchorWorthBytes = 64;
constexpr std::size_t kAnchorTrialHits = 16;

// How often a byte starts a candidate in HTML: the rarer, the fewer places to compare.
int Commonness(char c) {
    if (c == '=') return 0;
    if (c == '<') return 1;
    if (c == ' ') return 4;
    if (IsAsciiLetter(c)) return 3;
    return 2;
}

}  // namespace

TextSearch::TextSearch(std::string_view what, SearchOptions options)
    : what_(what), options_(options) {
    if (what_.empty()) return;
    auto fold = [this](char c) -> unsigned char {
        return !options_.MatchCase && IsAsciiLetter(c) ? 0x20 : 0x00;
    };
    auto want = [&](std::size_t at, unsigned char f) {
        return static_cast<unsigned char>(static_cast<unsigned char>(what_[at]) | f);
    };
    Filter& f = filter_;
    f.midAt = what_.size() / 2;
    f.lastAt = what_.size() - 1;
    f.fold0 = fold(what_[0]);
    f.want0 = want(0, f.fold0);
    f.foldM = fold(what_[f.midAt]);
    f.wantM = want(f.midAt, f.foldM);
    f.foldN = fold(what_[f.lastAt]);
    f.wantN = want(f.lastAt, f.foldN);
    for (std::size_t i = 1; i < what_.size(); ++i)
        if (Commonness(what_[i]) < Commonness(what_[anchorAt_])) anchorAt_ = i;
    anchor_ = what_[anchorAt_];
    // A letter ignoring case would need a memchr for each case, and the one for a case the text
    // lacks would read on to the end of the document however near the match.
    anchored_ = options_.MatchCase || !IsAsciiLetter(anchor_);
}

bool TextSearch::Matches(const char* at) const {
    if (options_.MatchCase) return std::memcmp(at, what_.data(), what_.size()) == 0;
    for (std::size_t k = 0; k < what_.size(); ++k)
        if (AsciiLower(at[k]) != AsciiLower(what_[k])) return false;
    return true;
}

template <bool Long>
bool TextSearch::Passes(const unsigned char* p) const {
    const Filter& f = filter_;
    bool ok = (p[0] | f.fold0) == f.want0;
    if constexpr (Long)
        ok = ok && (p[f.midAt] | f.foldM) == f.wantM && (p[f.lastAt] | f.foldN) == f.wantN;
    return ok;
}

template <bool Long>
bool TextSearch::BlockHasCandidate(const unsigned char* p) const {
    const Filter f = filter_;  // a local copy the vectoriser can keep in registers
    unsigned char any = 0;
    for (std::size_t k = 0; k < kBlock; ++k) {
        unsigned char hit = (p[k] | f.fold0) == f.want0;
        if constexpr (Long) {
            hit &= (p[k + f.midAt] | f.foldM) == f.wantM;
            hit &= (p[k + f.lastAt] | f.foldN) == f.wantN;
        }
        any |= hit;
    }
    return any != 0;
}

// The first candidate in [from, last] whose whole text matches; -1 when none.
template <bool Long>
Pos TextSearch::ScanForward(std::string_view text, std::size_t from, std::size_t last) const {
    const auto* base = reinterpret_cast<const unsigned char*>(text.data());
    auto check = [&](std::size_t at) {
        return Passes<Long>(base + at) && Matches(text.data() + at);
    };
    std::size_t i = from;
    while (i <= last && last - i + 1 >= kBlock) {
        if (BlockHasCandidate<Long>(base + i))
            for (std::size_t k = i; k < i + kBlock; ++k)
                if (check(k)) return Pos(k);
        i += kBlock;
    }
    for (; i <= last; ++i)
        if (check(i)) return Pos(i);
    return -1;
}

// The last candidate in [0, last] whose whole text matches; -1 when none.
template <bool Long>
Pos TextSearch::ScanBackward(std::string_view text, std::size_t last) const {
    const auto* base = reinterpret_cast<const unsigned char*>(text.data());
    auto check = [&](std::size_t at) {
        return Passes<Long>(base + at) && Matches(text.data() + at);
    };
    std::size_t end = last + 1;  // candidates below end remain
    while (end >= kBlock) {
        const std::size_t begin = end - kBlock;
        if (BlockHasCandidate<Long>(base + begin))
            for (std::size_t k = end; k-- > begin;)
                if (check(k)) return Pos(k);
        end = begin;
    }
    while (end-- > 0)
        if (check(end)) return Pos(end);
    return -1;
}

Pos TextSearch::Next(std::string_view text, Pos from) const {
    if (from < 0) from = 0;
    const std::size_t n = text.size();
    const std::size_t m = what_.size();
    if (std::size_t(from) > n || m > n - std::size_t(from)) return -1;
    if (m == 0) return from;
    const std::size_t first = std::size_t(from), last = n - m;
    auto scan = [&](std::size_t at) {
        return m > 1 ? ScanForward<true>(text, at, last) : ScanForward<false>(text, at, last);
    };
    if (!anchored_) return scan(first);
    // A candidate starting at s has the anchor at s + anchorAt_.
    const char* base = text.data();
    const std::size_t end = last + anchorAt_ + 1;
    std::size_t hits = 0;
    for (std::size_t at = first + anchorAt_; at < end;) {
        const void* p = std::memchr(base + at, anchor_, end - at);
        if (!p) return -1;
        const std::size_t start = std::size_t(static_cast<const char*>(p) - base) - anchorAt_;
        if (Matches(base + start)) return Pos(start);
        if (++hits >= kAnchorTrialHits && start - first < hits * kAnchorWorthBytes)
            return scan(start + 1);
        at = start + anchorAt_ + 1;
    }
    return -1;
}

Pos TextSearch::Previous(std::string_view text, Pos last) const {
    const std::size_t n = text.size();
    const std::size_t m = what_.size();
    if (last < 0 || m > n) return -1;
    const std::size_t from = std::min(std::size_t(last), n - m);
    if (m == 0) return Pos(from);
    auto scan = [&](std::size_t at) {
        return m > 1 ? ScanBackward<true>(text, at) : ScanBackward<false>(text, at);
    };
    if (!anchored_) return scan(from);
    // Candidates start at 0 to from, so the anchor stands in [anchorAt_, from + anchorAt_].
    const char* base = text.data();
    std::size_t hits = 0;
    for (std::size_t end = from + anchorAt_ + 1; end > anchorAt_;) {
        const void* p = ::memrchr(base + anchorAt_, anchor_, end - anchorAt_);
        if (!p) return -1;
        const std::size_t start = std::size_t(static_cast<const char*>(p) - base) - anchorAt_;
        if (Matches(base + start)) return Pos(start);
        if (start == 0) return -1;
        if (++hits >= kAnchorTrialHits && from - start < hits * kAnchorWorthBytes)
            return scan(start - 1);
        end = start + anchorAt_;
    }
    return -1;
}

}  // namespace tessary
