// The Table Wizard as the user sees it, offscreen.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>

#include "app/wizards/table_wizard.h"
#include "app/wizards/wizard_test_util.h"

namespace tessary {
namespace {

using namespace test;
// Checks which boxes and fields of the table dialog reach the document and which entries outlast
// OK and Cancel. Checked rows and columns pick the cells that are written; text in other cells
// stays in the dialog. OK hides the dialog with its entries, while Cancel unloads it and leaves
// the document alone.
constexpr const char* kTable = "TableWiz";

TEST(TableWizForm, MenuEntryShowsDefaultsAndOkPutsTheTableInFrontOfTheSelection) {
    AppHarness h;
    DocumentWith(h, "a[sel]b", "[sel]");
    ASSERT_TRUE(app::RunCommand("tablewizmnu", h.active()));
    app::WizardForm* w = Wizard(kTable);
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->windowTitle(), "Table Wizard");
    EXPECT_EQ(Control<QLineEdit>(kTable, "BorderSize")->text(), "1");
    EXPECT_EQ(Control<QLineEdit>(kTable, "CellPadding")->text(), "1");
    EXPECT_EQ(Control<QLineEdit>(kTable, "CellSpacing")->text(), "1");
    EXPECT_EQ(Control<QLineEdit>(kTable, "Width")->text(), "");
    EXPECT_EQ(Control<QCheckBox>(kTable, "Row1")->text(), "Head");
    EXPECT_EQ(Control<QCheckBox>(kTable, "Row4")->text(), "Row");
    // One caption, 16 cells in a grid of 4 by 4, a column span and a row span for each cell, and
    // the four table settings: 53 fields in all.
    EXPECT_EQ(w->findChildren<QLineEdit*>().size(), 1u + 16u + 32u + 4u);

    // Rows 1 and 3 crossed with columns 1 and 4 give four cells: 11, 14, 31 and 34. The first
    // digit of a cell's name is its row and the second its column.
    Control<QCheckBox>(kTable, "Column1")->setChecked(true);
    Control<QCheckBox>(kTable, "Column4")->setChecked(true);
    Control<QCheckBox>(kTable, "Row1")->setChecked(true);
    Control<QCheckBox>(kTable, "Row3")->setChecked(true);
    Type(kTable, "Cell11", "Name");
    Type(kTable, "Cell14", "Age");
    Type(kTable, "Cell31", "Bob");
    Type(kTable, "Cell34", "42");
    Type(kTable, "ColSpan34", "2");
    Type(kTable, "RowSpan11", "3");
    // Neither row 2 nor column 2 is checked, so this text must not show up in the table.
    Type(kTable, "Cell22", "not written");
    Click(kTable, "OK");
    // Row 1 is written with th and row 3 with td. A span appears only in the cell where it was
    // entered: rowspan 3 in cell 11, colspan 2 in cell 34.
    EXPECT_EQ(Text(h),
              "a<TABLE border=1 cellpadding=1 cellspacing=1>\r\n"
              "<TR> <th rowspan=\"3\">Name</th> <th>Age</th></TR>\r\n"
              "<TR> <td>Bob</td> <td colspan=\"2\">42</td></TR>\r\n"
              "\r\n"
              "</TABLE>[sel]b");
    EXPECT_EQ(app::StateOf(kTable), app::WizardState::Hidden);
}

TEST(TableWizForm, OkKeepsEveryEntryAndCancelRestoresTheDefaults) {
    AppHarness h;
    DocumentWith(h, "");
    app::RunCommand("TableWiz");
    Control<QCheckBox>(kTable, "IncludeCaption")->setChecked(true);
    Type(kTable, "Caption", "Ages");
    // A row is checked but no column, so the table gets an empty <TR></TR>. The entries for cell
    // 44 are not written, yet the dialog must keep them.
    Control<QCheckBox>(kTable, "Row2")->setChecked(true);
    Type(kTable, "Cell44", "z");
    Type(kTable, "RowSpan44", "9");
    // An empty setting drops its attribute, so border is missing below, while the width is written
    // as typed, percent sign included.
    Type(kTable, "BorderSize", "");
    Type(kTable, "Width", "80%");
    Click(kTable, "OK");
    EXPECT_EQ(Text(h),
              "<TABLE cellpadding=1 cellspacing=1 width=80%>\r\n"
              "<CAPTION>Ages</CAPTION><TR></TR>\r\n\r\n</TABLE>");

    app::RunCommand("tablewizmnu", h.active());
    EXPECT_TRUE(Control<QCheckBox>(kTable, "IncludeCaption")->isChecked());
    EXPECT_EQ(Control<QLineEdit>(kTable, "Caption")->text(), "Ages");
    EXPECT_TRUE(Control<QCheckBox>(kTable, "Row2")->isChecked());
    EXPECT_EQ(Control<QLineEdit>(kTable, "Cell44")->text(), "z");
    EXPECT_EQ(Control<QLineEdit>(kTable, "RowSpan44")->text(), "9");
    EXPECT_EQ(Control<QLineEdit>(kTable, "BorderSize")->text(), "");
    EXPECT_EQ(Control<QLineEdit>(kTable, "Width")->text(), "80%");

    Click(kTable, "Cancel");
    EXPECT_EQ(app::StateOf(kTable), app::WizardState::NotLoaded);
    // Still the text that OK wrote: Cancel must not add a table or take one back.
    EXPECT_EQ(Text(h),
              "<TABLE cellpadding=1 cellspacing=1 width=80%>\r\n"
              "<CAPTION>Ages</CAPTION><TR></TR>\r\n\r\n</TABLE>");
    // The new showing has its defaults again: a border of 1, no width, no caption and no checked
    // boxes.
    app::RunCommand("tablewizmnu", h.active());
    EXPECT_FALSE(Control<QCheckBox>(kTable, "IncludeCaption")->isChecked());
    EXPECT_EQ(Control<QLineEdit>(kTable, "Caption")->text(), "");
    EXPECT_FALSE(Control<QCheckBox>(kTable, "Row2")->isChecked());
    EXPECT_EQ(Control<QLineEdit>(kTable, "Cell44")->text(), "");
    EXPECT_EQ(Control<QLineEdit>(kTable, "BorderSize")->text(), "1");
    EXPECT_EQ(Control<QLineEdit>(kTable, "Width")->text(), "");
}

}  // namespace
}  // namespace tessary
