#include "core/seams/text_target.h"

#include <algorithm>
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
    const char* const none = base + last + 1;
    // The next candidate first character of each case, found with memchr. A case is searched
    // again only once the scan has passed its candidate, so no byte is scanned twice for one
    // case: a letter common in one case and absent in the other stays linear.
    auto next = [&](char c, std::size_t at) {
        const void* p = at <= last ? std::memchr(base + at, c, last - at + 1) : nullptr;
        return p ? static_cast<const char*>(p) : none;
    };
    const char* p1 = next(first, i);
    const char* p2 = first == firstUpper ? none : next(firstUpper, i);
    for (;;) {
        const char* p = p1 < p2 ? p1 : p2;
        if (p == none) return -1;
        i = std::size_t(p - base);
        std::size_t k = 1;
        while (k < m && lower(base[i + k]) == lower(what[k])) ++k;
        if (k == m) return Pos(i);
        if (p1 == p) p1 = next(first, i + 1);
        if (p2 == p) p2 = next(firstUpper, i + 1);
    }
}

void TextTarget::ReplaceRanges(const std::vector<TextEdit>& edits) {
    const Pos start = SelStart(), end = start + SelLength();
    // A place inside a replaced range goes to the range's start.
    auto shifted = [&](Pos p) {
        Pos moved = p;
        for (const TextEdit& e : edits) {
            if (e.Offset + e.Length <= p)
                moved += Pos(e.Text.size()) - e.Length;
            else if (e.Offset < p)
                moved -= p - e.Offset;
        }
        return moved;
    };
    const Pos newStart = shifted(start), newEnd = std::max(newStart, shifted(end));
    // From the end back, so the earlier offsets stay right.
    for (auto e = edits.rbegin(); e != edits.rend(); ++e) {
        SetSelection(e->Offset, e->Length);
        ReplaceSelection(e->Text);
    }
    SetSelection(newStart, newEnd - newStart);
}

namespace {
// Calls f with the offset after each line end until it returns false. The next CR and the next LF
// are each looked for again only once the walk has passed them, so a text of one kind is read
// once.
template <typename F>
void ForEachLineEnd(std::string_view text, F&& f) {
    const char* const begin = text.data();
    const char* const end = begin + text.size();
    auto next = [end](const char* from, char c) {
        const void* q = from < end ? std::memchr(from, c, std::size_t(end - from)) : nullptr;
        return q ? static_cast<const char*>(q) : end;
    };
    const char* cr = next(begin, '\r');
    const char* lf = next(begin, '\n');
    while (cr < end || lf < end) {
        const char* at = cr < lf ? cr : lf;
        const char* after = at + 1;
        if (at == cr && after == lf && lf < end) ++after;
        if (!f(Pos(after - begin))) return;
        if (cr < after) cr = next(after, '\r');
        if (lf < after) lf = next(after, '\n');
    }
}
}  // namespace

Pos TextTarget::LineCount() const {
    Pos lines = 1;
    ForEachLineEnd(Text(), [&](Pos) {
        ++lines;
        return true;
    });
    return lines;
}

Pos TextTarget::LineStart(Pos line) const {
    if (line <= 0) return 0;
    Pos found = Length();
    Pos seen = 0;
    ForEachLineEnd(Text(), [&](Pos after) {
        if (++seen < line) return true;
        found = after;
        return false;
    });
    return found;
}

Pos TextTarget::FindNoCase(std::string_view what, Pos from) const {
    return FindIgnoringCase(Text(), what, from);
}

}  // namespace tessary
