// One input as a search: the first byte chooses the options and the start, the second the length
// of the searched text, which follows; the rest is the document. Next and Previous find what a
// comparison at every offset finds, whichever way the search scans: by its anchor or by blocks.
#include "core/documents/text_search.h"

#include <cstdint>
#include <string_view>

#include "fuzz_check.h"

namespace {

using tessary::Pos;

char Lower(char c) {
    return c >= 'A' && c <= 'Z' ? char(c + 32) : c;
}

bool At(std::string_view text, std::size_t at, std::string_view what, bool matchCase) {
    for (std::size_t k = 0; k < what.size(); ++k)
        if (matchCase ? text[at + k] != what[k] : Lower(text[at + k]) != Lower(what[k]))
            return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 3) return 0;
    const bool matchCase = data[0] & 1;
    const std::size_t length = 1 + data[1] % 12;
    if (size < 2 + length) return 0;
    const std::string_view what(reinterpret_cast<const char*>(data) + 2, length);
    const std::string_view text(reinterpret_cast<const char*>(data) + 2 + length,
                                size - 2 - length);
    tessary::SearchOptions options;
    options.MatchCase = matchCase;
    const tessary::TextSearch search(what, options);
    const Pos from = Pos(data[0] >> 1) * Pos(text.size()) / 127;
    Pos next = -1, previous = -1;
    for (Pos i = from; i + Pos(length) <= Pos(text.size()); ++i)
        if (At(text, std::size_t(i), what, matchCase)) {
            next = i;
            break;
        }
    for (Pos i = std::min(from, Pos(text.size()) - Pos(length)); i >= 0; --i)
        if (At(text, std::size_t(i), what, matchCase)) {
            previous = i;
            break;
        }
    FUZZ_CHECK(search.Next(text, from) == next);
    FUZZ_CHECK(search.Previous(text, from) == previous);
    return 0;
}
