/*
 * Pins the exact text of a composed TABLE, from start tag through caption and rows to the
 * selection behind the end tag. Each case changes a default set of fields through its function,
 * and the loop at the end composes the result and compares the whole string. The row and column
 * switches decide together with the cell text: a cell appears only if its row and its column are
 * on and its text isn't empty. Array indexes count from 0, whereas the case names count rows and
 * columns from 1.
 */
#include "core/wizards/table_wizard.h"

#include <gtest/gtest.h>

#include <functional>

namespace tessary {
namespace {

using Fields = TableWizardFields;

// One row of the table below; the text in what is printed on a mismatch, since all cases share a
// single comparison.
struct Case {
    const char* what;
    std::function<void(Fields&)> set;
    const char* selection;
    const char* expected;
};

// Overwrites all row and column switches but leaves the caption and the table attributes alone. A
// case that builds on it must change switches or spans after the call.
void NameAgeTable(Fields& f) {
    f.ColumnOn = {true, true, false, false};
    f.RowOn = {true, true, false, false};
    f.Cell[0][0] = "Name";
    f.Cell[0][1] = "Age";
    f.Cell[1][0] = "Bob";
    f.Cell[1][1] = "42";
    f.ColSpan[0][0] = "2";
}

TEST(TableWizard, Composition) {
    const Case cases[] = {
        {"defaults: no rows, an empty line before the end, the selection behind the table",
         [](Fields&) {}, "sel", "<TABLE border=1 cellpadding=1 cellspacing=1>\r\n\r\n</TABLE>sel"},
        {"the worked example", NameAgeTable, "",
         "<TABLE border=1 cellpadding=1 cellspacing=1>\r\n"
         "<TR> <th colspan=\"2\">Name</th> <th>Age</th></TR>\r\n"
         "<TR> <td>Bob</td> <td>42</td></TR>\r\n"
         "\r\n"
         "</TABLE>"},
        {"the selection stays, verbatim, after the table", NameAgeTable, "a\r\nb",
         "<TABLE border=1 cellpadding=1 cellspacing=1>\r\n"
         "<TR> <th colspan=\"2\">Name</th> <th>Age</th></TR>\r\n"
         "<TR> <td>Bob</td> <td>42</td></TR>\r\n"
         "\r\n"
         "</TABLE>a\r\nb"},
        {"a checked row with empty cells",
         [](Fields& f) {
             // Rows are off by default, so this turns on row 3 alone. Its cells are empty, yet the
             // row still yields a TR pair with nothing inside, not even a blank.
             f.RowOn[2] = true;
             f.ColumnOn = {true, true, true, true};
         },
         "", "<TABLE border=1 cellpadding=1 cellspacing=1>\r\n<TR></TR>\r\n\r\n</TABLE>"},
        {"a checked row with every column off",
         [](Fields& f) {
             f.RowOn[1] = true;
             f.Cell[1] = {"a", "b", "c", "d"};
         },
         "", "<TABLE border=1 cellpadding=1 cellspacing=1>\r\n<TR></TR>\r\n\r\n</TABLE>"},
        {"a cell in a switched-off column is left out in every row",
         [](Fields& f) {
             f.RowOn = {true, true, true, true};
             f.ColumnOn = {true, false, false, false};
             // The y in column 2 is there to be dropped; finding it in the output would mean the
             // column switch was ignored.
             for (int i = 0; i < 4; ++i) f.Cell[i] = {"x", "y", "", ""};
         },
         "",
         "<TABLE border=1 cellpadding=1 cellspacing=1>\r\n"
         "<TR> <th>x</th></TR>\r\n<TR> <td>x</td></TR>\r\n<TR> <td>x</td></TR>\r\n"
         "<TR> <td>x</td></TR>\r\n\r\n</TABLE>"},
        {"row 1 is headers even alone, rows 2 to 4 data cells",
         [](Fields& f) {
             f.RowOn = {true, false, false, true};
             f.ColumnOn[0] = true;
             // Each cell carries its row number, so the output shows which rows were taken: r1 as
             // a header, r4 as data, r2 and r3 absent.
             for (int i = 0; i < 4; ++i) f.Cell[i][0] = "r" + std::to_string(i + 1);
         },
         "",
         "<TABLE border=1 cellpadding=1 cellspacing=1>\r\n"
         "<TR> <th>r1</th></TR>\r\n<TR> <td>r4</td></TR>\r\n\r\n</TABLE>"},
        {"header row switched off: the data rows stay data cells",
         [](Fields& f) {
             // The cell type follows the row's fixed position, not its place in the output: row 2
             // is the first one written here and still gets td.
             f.RowOn = {false, true, false, false};
             f.ColumnOn[0] = true;
             f.Cell[0][0] = "h";
             f.Cell[1][0] = "d";
         },
         "",
         "<TABLE border=1 cellpadding=1 cellspacing=1>\r\n<TR> <td>d</td></TR>\r\n\r\n</TABLE>"},
        {"border, padding and spacing cleared: the bare start tag",
         [](Fields& f) { f.BorderSize = f.CellPadding = f.CellSpacing = ""; }, "",
         "<TABLE>\r\n\r\n</TABLE>"},
        {"width with a percent sign, values never checked",
         [](Fields& f) {
             // These values go out unquoted and untrimmed, so the leading blank in " 2" ends up
             // right after the equals sign.
             f.BorderSize = "0";
             f.CellPadding = " 2";
             f.CellSpacing = "x";
             f.Width = "80%";
         },
         "", "<TABLE border=0 cellpadding= 2 cellspacing=x width=80%>\r\n\r\n</TABLE>"},
        {"width without a percent sign gets none", [](Fields& f) { f.Width = "80"; }, "",
         "<TABLE border=1 cellpadding=1 cellspacing=1 width=80>\r\n\r\n</TABLE>"},
        {"spans in quotes, row before col, column 4 from its own fields, none for empty cells",
         [](Fields& f) {
             f.RowOn[1] = true;
             f.ColumnOn = {true, true, true, true};
             // Only columns 1 and 4 have text. The spans given to columns 2 and 3 (9, 9 and 2)
             // must vanish with their empty cells, while column 4 keeps rowspan 3 and colspan 4.
             f.Cell[1] = {"a", "", "", "d"};
             f.RowSpan[1] = {"", "9", "", "3"};
             f.ColSpan[1] = {"", "9", "2", "4"};
             // Fills the row span of column 1, left empty two lines up; its column span stays
             // empty, so that cell gets one attribute only.
             f.RowSpan[1][0] = "5";
         },
         "",
         "<TABLE border=1 cellpadding=1 cellspacing=1>\r\n"
         "<TR> <td rowspan=\"5\">a</td> <td rowspan=\"3\" colspan=\"4\">d</td></TR>\r\n"
         "\r\n</TABLE>"},
        {"the caption line carries the first row",
         [](Fields& f) {
             f.IncludeCaption = true;
             f.Caption = "Ages";
             NameAgeTable(f);
             // Undoes parts of the example so that one plain header row remains. The caption ends
             // without a line break, which puts that row on the same line; with no row at all, as
             // in the next case, the empty line before the end tag disappears.
             f.RowOn[1] = false;
             f.ColSpan[0][0].clear();
         },
         "",
         "<TABLE border=1 cellpadding=1 cellspacing=1>\r\n"
         "<CAPTION>Ages</CAPTION><TR> <th>Name</th> <th>Age</th></TR>\r\n\r\n</TABLE>"},
        {"an empty caption is still written when checked",
         [](Fields& f) { f.IncludeCaption = true; }, "",
         "<TABLE border=1 cellpadding=1 cellspacing=1>\r\n<CAPTION></CAPTION>\r\n</TABLE>"},
        {"a caption text without the check box is not written", [](Fields& f) { f.Caption = "c"; },
         "", "<TABLE border=1 cellpadding=1 cellspacing=1>\r\n\r\n</TABLE>"},
        {"cell text verbatim: blanks and markup kept",
         [](Fields& f) {
             f.RowOn[0] = f.ColumnOn[2] = true;
             // The blanks inside the text come on top of the one written before each cell, and the
             // markup characters aren't escaped.
             f.Cell[0][2] = " <b>&x</b> ";
         },
         "",
         "<TABLE border=1 cellpadding=1 cellspacing=1>\r\n<TR> <th> <b>&x</b> </th></TR>\r\n\r\n"
         "</TABLE>"},
    };
    // A failed comparison doesn't stop the loop, so one run reports every case that is off.
    for (const Case& c : cases) {
        Fields f;
        c.set(f);
        EXPECT_EQ(ComposeTable(f, c.selection), c.expected) << c.what;
    }
}

}  // namespace
}  // namespace tessary
