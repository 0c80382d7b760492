// Matching tags on any text: partners pair a start tag with a later end tag of its name, both
// ways; void and self-closing tags have none; the caret's tag holds the caret; what is open at the
// caret are start tags before it.
#include "core/documents/tag_matching.h"

#include <cstdint>
#include <string_view>

#include "fuzz_check.h"

using namespace tessary;
using namespace tessary::tags;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    // The first two bytes place the caret and the window's start state.
    const Pos caret = Pos(data[0]) * Pos(size) / 256;
    const syntax::SyntaxState state = data[1] & 1 ? 0 : syntax::SyntaxState(data[1]) << 4;
    const std::string_view text(reinterpret_cast<const char*>(data) + 2, size - 2);
    const Pos from = 1000;
    const TagPairs p = PairTags(text, from, state, from + caret);
    FUZZ_CHECK(p.partner.size() == p.tags.size());
    Pos last = from;
    for (std::size_t k = 0; k < p.tags.size(); ++k) {
        const Tag& t = p.tags[k];
        FUZZ_CHECK(t.start >= last && t.end > t.start && t.end <= from + Pos(text.size()));
        FUZZ_CHECK(text[std::size_t(t.start - from)] == '<');
        FUZZ_CHECK(text[std::size_t(t.end - from - 1)] == '>');
        last = t.end;
        const long o = p.partner[k];
        if (o < 0) continue;
        FUZZ_CHECK(!t.empty);
        FUZZ_CHECK(p.partner[std::size_t(o)] == long(k));
        const Tag& u = p.tags[std::size_t(o)];
        FUZZ_CHECK(u.name == t.name && u.endTag != t.endTag);
        FUZZ_CHECK(t.endTag == (long(k) > o));
    }
    if (p.atCaret >= 0) {
        const Tag& t = p.tags[std::size_t(p.atCaret)];
        FUZZ_CHECK(t.start <= from + caret && from + caret < t.end);
    }
    for (long o : p.openAtCaret) {
        const Tag& t = p.tags[std::size_t(o)];
        FUZZ_CHECK(!t.endTag && !t.empty && t.end <= from + caret);
    }
    Range r;
    if (ElementAround(p, from + caret, from + caret, r))
        FUZZ_CHECK(r.start <= from + caret && from + caret <= r.end);
    return 0;
}
