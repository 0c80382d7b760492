// Where the rows of a check stand: lines and columns (from 1) of byte offsets.
#include "core/analysis/check_report.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace tessary::analysis {
namespace {

TEST(PlaceRows, LongLinesAndEveryLineEndGiveTheLineAndTheCharacterColumn) {
    // Lines longer than the blocks the count skips whole, CR LF, a lone CR and a lone LF, and
    // characters of two bytes.
    std::string e;
    for (int i = 0; i < 70; ++i) e += "\xC3\xA9";
    const std::string text =
        std::string(100, 'a') + "\r\n" + e + "\r" + "X" + "\n" + std::string(200, 'b');
    const std::vector<std::pair<Pos, std::pair<Pos, Pos>>> cases = {
        {0, {1, 1}},   {64, {1, 65}},  {100, {1, 101}}, {101, {1, 101}},
        {102, {2, 1}}, {232, {2, 66}}, {242, {2, 71}},  {243, {3, 1}},
        {244, {3, 2}}, {245, {4, 1}},  {395, {4, 151}}, {445, {4, 201}},
    };
    std::vector<CheckRow> rows;
    for (const auto& c : cases) {
        rows.emplace_back();
        rows.back().Offset = c.first;
    }
    PlaceRows(text, rows);
    for (std::size_t i = 0; i < cases.size(); ++i)
        EXPECT_EQ(std::make_pair(rows[i].Line, rows[i].Column), cases[i].second)
            << "offset " << cases[i].first;
    // Each row alone is placed as among the others.
    for (const auto& c : cases) {
        std::vector<CheckRow> one(1);
        one[0].Offset = c.first;
        PlaceRows(text, one);
        EXPECT_EQ(std::make_pair(one[0].Line, one[0].Column), c.second) << "offset " << c.first;
    }
}

}  // namespace
}  // namespace tessary::analysis
