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

Pos TextTarget::FindNoCase(std::string_view what, Pos from) const {
    return FindIgnoringCase(Text(), what, from);
}

}  // namespace tessary
