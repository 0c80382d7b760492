#pragma once
// The Table Wizard's fields with their defaults, and the table it composes.
#include <array>
#include <string>
#include <string_view>

namespace tessary {

struct TableWizardFields {
    static constexpr int kSize = 4;
    template <typename T>
    using Grid = std::array<std::array<T, kSize>, kSize>;

    bool IncludeCaption = false;
    std::string Caption;
    // Which grid columns and rows are written; row 0 is the header row ("Head").
    std::array<bool, kSize> ColumnOn{};
    std::array<bool, kSize> RowOn{};
    // Cell[row][column] and the cell's "Row" and "Col" span fields.
    Grid<std::string> Cell;
    Grid<std::string> RowSpan;
    Grid<std::string> ColSpan;
    std::string BorderSize = "1";
    std::string CellPadding = "1";
    std::string CellSpacing = "1";
    std::string Width;
};

// The text that replaces the selection on OK: the table, then the selection, which stays behind it.
std::string ComposeTable(const TableWizardFields& f, std::string_view selection);

}  // namespace tessary
