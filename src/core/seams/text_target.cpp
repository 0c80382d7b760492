#include "core/seams/text_target.h"

#include <cstring>

namespace tessary {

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
