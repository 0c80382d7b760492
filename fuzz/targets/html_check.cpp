// Check HTML on any text: it returns, its rows lie in the text in order at places that lead back to
// their offsets, nesting past the limit is cut with one row naming its line, and the checker's
// stack holds what the counted nesting allows (so the count never falls short of Tidy's own).
#include "core/analysis/html_check.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_check.h"

using namespace tessary;
using namespace tessary::analysis;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    HtmlCheckDepth depth;
    const CheckReport report = CheckHtml(text, {}, nullptr, &depth);
    FUZZ_CHECK(depth.Nesting <= kMaxNesting);
    // The stack the check touched beyond its first 64 KiB grows by no more than the allowance of
    // each counted level.
    FUZZ_CHECK(depth.StackBytes <= 64 * 1024 + depth.Nesting * kStackPerCountedLevel);
    LineColumnMap map(text);
    Pos last = 0;
    std::size_t cuts = 0;
    for (const CheckRow& row : report.Rows) {
        FUZZ_CHECK(row.Offset >= last && std::size_t(row.Offset + row.Length) <= size);
        FUZZ_CHECK(row.Line >= 1 && row.Column >= 1);
        last = row.Offset;
        const bool lfOfCrLf = std::size_t(row.Offset) < size &&
                              text[std::size_t(row.Offset)] == '\n' && row.Offset > 0 &&
                              text[std::size_t(row.Offset - 1)] == '\r';
        if (!lfOfCrLf) FUZZ_CHECK(map.OffsetOf(row.Line, row.Column) == row.Offset);
        if (row.Kind == kNestedTooDeeply) {
            ++cuts;
            FUZZ_CHECK(row.Message ==
                       "nested too deeply to check past line " + std::to_string(row.Line));
            FUZZ_CHECK(text[std::size_t(row.Offset)] == '<');
        }
    }
    const NestingScan scan = ScanNesting(text);
    FUZZ_CHECK(cuts == (scan.Cut == std::string_view::npos ? 0u : 1u));
    FUZZ_CHECK(std::is_sorted(scan.OpenAtCut.begin(), scan.OpenAtCut.end()));
    return 0;
}
