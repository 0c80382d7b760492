#include "core/documents/find.h"

#include <algorithm>
#include <cstring>

#include "core/shell/editor.h"

namespace tessary {
namespace {

char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? char(c + 32) : c; }
char OtherCase(char c) {
    if (c >= 'a' && c <= 'z') return char(c - 32);
    if (c >= 'A' && c <= 'Z') return char(c + 32);
    return c;
}

bool IsContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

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

bool RestMatches(const char* at, std::string_view what, bool matchCase) {
    if (matchCase) return std::memcmp(at + 1, what.data() + 1, what.size() - 1) == 0;
    for (std::size_t k = 1; k < what.size(); ++k)
        if (AsciiLower(at[k]) != AsciiLower(what[k])) return false;
    return true;
}

}  // namespace

Pos FindForward(std::string_view text, std::string_view what, Pos from, bool matchCase) {
    if (!matchCase) return FindIgnoringCase(text, what, from);
    if (from < 0) from = 0;
    const std::size_t n = text.size();
    if (std::size_t(from) > n || what.size() > n - std::size_t(from)) return -1;
    if (what.empty()) return from;
    const void* p = ::memmem(text.data() + from, n - std::size_t(from), what.data(), what.size());
    return p ? Pos(static_cast<const char*>(p) - text.data()) : -1;
}

Pos FindBackward(std::string_view text, std::string_view what, Pos last, bool matchCase) {
    const std::size_t n = text.size();
    const std::size_t m = what.size();
    if (last < 0 || m > n) return -1;
    std::size_t i = std::min(std::size_t(last), n - m);
    if (m == 0) return Pos(i);
    const char* base = text.data();
    const char a = what[0];
    const char b = matchCase ? a : OtherCase(a);
    // As forwards: each case's previous candidate is searched again only once passed.
    auto prev = [base](char c, std::size_t at) {
        return static_cast<const char*>(::memrchr(base, c, at + 1));
    };
    const char* p1 = prev(a, i);
    const char* p2 = a == b ? nullptr : prev(b, i);
    for (;;) {
        const char* p = !p1 ? p2 : (!p2 ? p1 : (p1 > p2 ? p1 : p2));
        if (!p) return -1;
        i = std::size_t(p - base);
        if (RestMatches(p, what, matchCase)) return Pos(i);
        if (i == 0) return -1;
        if (p1 == p) p1 = prev(a, i - 1);
        if (p2 == p) p2 = prev(b, i - 1);
    }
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

void FindNextMatch(Editor& ed) {
    if (TextTarget* t = ed.ActiveTarget()) FindNextMatch(*ed.Find, *t, ed.prompts);
}

std::string BeginFindCommand(Editor& ed) {
    std::string field = ed.Find->FindString;
    if (TextTarget* t = ed.ActiveTarget(); t && t->SelLength() > 0) field = t->SelText();
    ed.Find->FreshSearch = true;
    return field;
}

bool FindNextCommand(Editor& ed) {
    if (ed.Find->FindString.empty()) return false;
    FindNextMatch(ed);
    return true;
}

}  // namespace tessary
