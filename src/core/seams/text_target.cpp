#include "core/seams/text_target.h"

#include <algorithm>
#include <cstring>

namespace tessary {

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

}  // namespace tessary
