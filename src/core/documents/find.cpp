#include "core/documents/find.h"

#include <algorithm>
#include <cstring>

namespace tessary {
namespace {

char AsciiLower(char c) {
    return (c >= 'A' && c <= 'Z') ? char(c + 32) : c;
}
bool IsAsciiLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool IsContinuation(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// One character on from pos; past the end each step counts as one, as the search start may be
// one beyond the last character.
Pos CharForward(std::string_view text, Pos pos) {
    const Pos n = Pos(text.size());
    if (pos >= n) return pos + 1;
    ++pos;
    while (pos < n && IsContinuation(text[std::size_t(pos)])) ++pos;
    return pos;
}

// One character back from pos; -1 before the start.
Pos CharBack(std::string_view text, Pos pos) {
    const Pos n = Pos(text.size());
    if (pos > n) return pos - 1;
    if (pos <= 0) return -1;
    --pos;
    while (pos > 0 && IsContinuation(text[std::size_t(pos)])) --pos;
    return pos;
}

// The searched text's first, middle and last bytes as a cheap filter (bytes far apart together
// are rarer than neighbours): byte b passes when (b | fold) == want. Folding sets the ASCII
// lower-case bit of letters when case is ignored; it lets a few non-letters through, which the
// full comparison then rejects.
struct Filter {
    unsigned char fold0, want0, foldM, wantM, foldN, wantN;
    std::size_t midAt, lastAt;  // the offsets of the middle and the last byte
};

Filter MakeFilter(std::string_view what, bool matchCase) {
    auto fold = [matchCase](char c) -> unsigned char {
        return !matchCase && IsAsciiLetter(c) ? 0x20 : 0x00;
    };
    Filter f{};
    f.fold0 = fold(what[0]);
    f.want0 = static_cast<unsigned char>(what[0]) | f.fold0;
    f.midAt = what.size() / 2;
    f.foldM = fold(what[f.midAt]);
    f.wantM = static_cast<unsigned char>(what[f.midAt]) | f.foldM;
    f.lastAt = what.size() - 1;
    f.foldN = fold(what[f.lastAt]);
    f.wantN = static_cast<unsigned char>(what[f.lastAt]) | f.foldN;
    return f;
}

bool Matches(const char* at, std::string_view what, bool matchCase) {
    if (matchCase) return std::memcmp(at, what.data(), what.size()) == 0;
    for (std::size_t k = 0; k < what.size(); ++k)
        if (AsciiLower(at[k]) != AsciiLower(what[k])) return false;
    return true;
}

// Candidates are tested a block at a time with a branch-free loop the compiler vectorises; only
// a block with a candidate is looked at byte by byte.
constexpr std::size_t kBlock = 64;

template <bool Long>
bool Passes(const unsigned char* p, const Filter& f) {
    bool ok = (p[0] | f.fold0) == f.want0;
    if constexpr (Long)
        ok = ok && (p[f.midAt] | f.foldM) == f.wantM && (p[f.lastAt] | f.foldN) == f.wantN;
    return ok;
}

template <bool Long>
bool BlockHasCandidate(const unsigned char* p, const Filter& f) {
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
Pos ScanForward(std::string_view text, std::string_view what, std::size_t from, std::size_t last,
                bool matchCase) {
    const Filter f = MakeFilter(what, matchCase);
    const auto* base = reinterpret_cast<const unsigned char*>(text.data());
    std::size_t i = from;
    auto check = [&](std::size_t at) {
        return Passes<Long>(base + at, f) && Matches(text.data() + at, what, matchCase);
    };
    while (i <= last && last - i + 1 >= kBlock) {
        if (BlockHasCandidate<Long>(base + i, f))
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
Pos ScanBackward(std::string_view text, std::string_view what, std::size_t last, bool matchCase) {
    const Filter f = MakeFilter(what, matchCase);
    const auto* base = reinterpret_cast<const unsigned char*>(text.data());
    auto check = [&](std::size_t at) {
        return Passes<Long>(base + at, f) && Matches(text.data() + at, what, matchCase);
    };
    std::size_t end = last + 1;  // candidates below end remain
    while (end >= kBlock) {
        const std::size_t begin = end - kBlock;
        if (BlockHasCandidate<Long>(base + begin, f))
            for (std::size_t k = end; k-- > begin;)
                if (check(k)) return Pos(k);
        end = begin;
    }
    while (end-- > 0)
        if (check(end)) return Pos(end);
    return -1;
}

}  // namespace

Pos FindForward(std::string_view text, std::string_view what, Pos from, bool matchCase) {
    if (from < 0) from = 0;
    const std::size_t n = text.size();
    const std::size_t m = what.size();
    if (std::size_t(from) > n || m > n - std::size_t(from)) return -1;
    if (m == 0) return from;
    return m > 1 ? ScanForward<true>(text, what, std::size_t(from), n - m, matchCase)
                 : ScanForward<false>(text, what, std::size_t(from), n - m, matchCase);
}

Pos FindBackward(std::string_view text, std::string_view what, Pos last, bool matchCase) {
    const std::size_t n = text.size();
    const std::size_t m = what.size();
    if (last < 0 || m > n) return -1;
    const std::size_t from = std::min(std::size_t(last), n - m);
    if (m == 0) return Pos(from);
    return m > 1 ? ScanBackward<true>(text, what, from, matchCase)
                 : ScanBackward<false>(text, what, from, matchCase);
}

void FindNextMatch(FindState& state, TextTarget& target, Prompts& prompts) {
    const std::string_view text = target.Text();
    const Pos caret = target.SelStart();
    const bool moveOn = caret == state.LastFoundStart && !state.FreshSearch;
    const Pos start = moveOn ? CharForward(text, caret) : caret;
    Pos found = -1;
    if (!state.FindString.empty()) {
        if (state.SearchDown) {
            found = FindForward(text, state.FindString, start, state.MatchCase);
        } else {
            // Upwards only matches that begin two characters or more before the start count.
            const Pos last = CharBack(text, CharBack(text, start));
            if (last >= 0) found = FindBackward(text, state.FindString, last, state.MatchCase);
        }
    }
    if (found >= 0)
        target.SetSelection(found, Pos(state.FindString.size()));
    else
        prompts.Message("Cannot find \"" + state.FindString + "\"", kAppTitle, MsgIcon::None,
                        MsgButtons::Ok);
    state.LastFoundStart = target.SelStart();
    state.FreshSearch = false;
}

void FindNextMatch(FindState& state, ActiveDocumentSource& documents, Prompts& prompts) {
    if (TextTarget* t = documents.ActiveTarget()) FindNextMatch(state, *t, prompts);
}

std::string BeginFindCommand(FindState& state, ActiveDocumentSource& documents) {
    std::string field = state.FindString;
    if (TextTarget* t = documents.ActiveTarget(); t && t->SelLength() > 0) field = t->SelText();
    state.FreshSearch = true;
    return field;
}

bool FindNextCommand(FindState& state, ActiveDocumentSource& documents, Prompts& prompts) {
    if (state.FindString.empty()) return false;
    FindNextMatch(state, documents, prompts);
    return true;
}

}  // namespace tessary
