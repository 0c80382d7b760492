// The "Range ", "Tab To" and "TAB Set" dialogs as the user sees them, offscreen.
#include <Qsci/qsciscintilla.h>
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QTest>

#include "app/wizards/layout_wizard.h"
#include "app/wizards/wizard_test_util.h"
#include "core/shell/external_programs.h"
#include "core/shell/program_paths.h"

namespace tessary {
namespace {

using namespace test;
// Drives three tag dialogs through menu actions, shortcuts, typed text and button clicks, then
// checks the text that lands in the document and the state each dialog is left in. The strings
// here are the keys for StateOf, Wizard and Control, so they must match the names the application
// gives its dialogs. What a later showing starts with depends on how the dialog was left: Cancel
// brings back the initial entries in the first two, while the third is only hidden and keeps its
// changes.
constexpr const char* kRange = "RangeWiz";
constexpr const char* kTabTo = "TabTofrm";
constexpr const char* kTabSet = "Tabsetfrm";

// Looks the control up at each call, so a check made after a dialog was unloaded and shown again
// does not use a pointer into the old window.
QLineEdit* Edit(const char* wizard, const char* name) {
    return Control<QLineEdit>(wizard, name);
}
QCheckBox* Check(const char* name) {
    return Control<QCheckBox>(kTabSet, name);
}

// The key presses go to the editing control, not to a menu, so this covers the shortcuts
// themselves. Opening the first dialog must not load the second.
TEST(LayoutWizardForms, ShortcutsInTheEditingControlShowTheTabDialogs) {
    AppHarness h;
    h.main().show();
    h.main().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&h.main()));
    QsciScintilla* t = h.active()->text1();
    t->setFocus();
    QTest::keyClick(t, Qt::Key_F7, Qt::ControlModifier);
    EXPECT_EQ(app::StateOf(kTabSet), app::WizardState::Shown);
    EXPECT_EQ(app::StateOf(kTabTo), app::WizardState::NotLoaded);
    // The dialog that just opened may have taken the activation, and the next shortcut needs the
    // main window active with the focus in the text.
    h.main().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&h.main()));
    t->setFocus();
    QTest::keyClick(t, Qt::Key_F8, Qt::ControlModifier);
    EXPECT_EQ(app::StateOf(kTabTo), app::WizardState::Shown);
    EXPECT_EQ(Wizard(kTabSet)->windowTitle(), "TAB Set");
    EXPECT_EQ(Wizard(kTabTo)->windowTitle(), "Tab To");
}

TEST(RangeWizForm, TagInFrontHelpPageAndCancelRestoresTheDefaults) {
    AppHarness h;
    DocumentWith(h, "a sel b", "sel");
    h.active()->action("rangemnu")->trigger();
    ASSERT_EQ(app::StateOf(kRange), app::WizardState::Shown);
    EXPECT_EQ(Wizard(kRange)->windowTitle(), "Range ");
    EXPECT_FALSE(Control<QPushButton>(kRange, "OK")->isDefault());
    EXPECT_EQ(Edit(kRange, "From")->accessibleName(), "From");

    // Set before the click, so that Help has a browser to start; the harness records the launch
    // and the test reads it from there.
    h.editor().Programs().BrowserPath = "/usr/bin/browser";
    Click(kRange, "Help");
    ASSERT_EQ(h.launcher.launches.size(), 1u);
    EXPECT_EQ(h.launcher.launches.back().argument,
              HelpPageAddress(h.editor().paths(), "Ranges.html"));
    // Help leaves the dialog open, so the fields below are filled in the same showing.
    EXPECT_EQ(app::StateOf(kRange), app::WizardState::Shown);

    Type(kRange, "Id", "r1");
    Type(kRange, "From", "a");
    Type(kRange, "To", "b");
    Click(kRange, "OK");
    EXPECT_EQ(Text(h), "a <RANGE ID=\"r1\" FROM=\"a\" TO=\"b\">sel b");
    // OK kept the entries, so the next showing still has "r1"; Cancel then unloads the dialog and
    // the showing after that starts empty.
    app::RunCommand("rangemnu", h.active());
    EXPECT_EQ(Edit(kRange, "Id")->text(), "r1");
    Click(kRange, "Cancel");
    EXPECT_EQ(app::StateOf(kRange), app::WizardState::NotLoaded);
    app::RunCommand("rangemnu", h.active());
    EXPECT_EQ(Edit(kRange, "Id")->text(), "");
    // The document is replaced while the dialog is open, and OK works on the new selection. With
    // all three fields empty no attribute is written, which leaves a bare <RANGE>.
    DocumentWith(h, "x", "x");
    Click(kRange, "OK");
    EXPECT_EQ(Text(h), "<RANGE>x");
}

TEST(TabToForm, AlignListAndItsEmptyItem) {
    AppHarness h;
    DocumentWith(h, "x", "x");
    h.active()->action("tabtomnu")->trigger();
    auto* align = Control<QComboBox>(kTabTo, "Align");
    ASSERT_NE(align, nullptr);
    EXPECT_FALSE(align->isEditable());
    EXPECT_EQ(Items(align), QStringList({"left", "", "center", "right", "char"}));
    // Nothing is chosen at first, which is index -1 and not the empty item at index 1. Both leave
    // the align attribute out.
    EXPECT_EQ(align->currentIndex(), -1);
    EXPECT_EQ(Edit(kTabTo, "Name")->text(), "tab-1");
    Click(kTabTo, "OK");
    EXPECT_EQ(Text(h), "<TAB TO=\"tab-1\">x");

    const struct {
        int item;
        const char* tag;
    } cases[] = {{2, "<TAB TO=\"tab-1\" align=\"center\">"}, {1, "<TAB TO=\"tab-1\">"}};
    // The align pointer taken above serves every round because OK keeps the dialog loaded. Item 2
    // gives align="center"; item 1, the empty one, gives the same tag as no choice.
    for (const auto& c : cases) {
        DocumentWith(h, "x", "x");
        app::RunCommand("tabtomnu", h.active());
        align->setCurrentIndex(c.item);
        Click(kTabTo, "OK");
        EXPECT_EQ(Text(h), std::string(c.tag) + "x");
    }
    // OK kept the list as it was filled at loading; Cancel brings back the initial name.
    app::RunCommand("tabtomnu", h.active());
    EXPECT_EQ(align->count(), 5);
    Type(kTabTo, "Name", "");
    Click(kTabTo, "Cancel");
    app::RunCommand("tabtomnu", h.active());
    EXPECT_EQ(Edit(kTabTo, "Name")->text(), "tab-1");
    EXPECT_EQ(Control<QComboBox>(kTabTo, "Align")->currentIndex(), -1);
    // An emptied name is still written, as TO="", unlike an empty alignment, which drops its
    // attribute.
    Type(kTabTo, "Name", "");
    DocumentWith(h, "x", "x");
    Click(kTabTo, "OK");
    EXPECT_EQ(Text(h), "<TAB TO=\"\">x");
}

TEST(TabSetForm, RowsEnableWithTheirBoxAndSurviveCancel) {
    AppHarness h;
    DocumentWith(h, "x", "x");
    h.active()->action("tabsetmnu")->trigger();
    // All five rows come filled, but only the first two are checked and enabled: row 2 is on with
    // "tab-2" and "20", row 3 is off with "tab-3" and "30".
    for (int n = 1; n <= 5; ++n) {
        const std::string r = std::to_string(n);
        const bool on = n <= 2;
        EXPECT_EQ(Check(("Row" + r).c_str())->isChecked(), on) << n;
        EXPECT_EQ(Edit(kTabSet, ("Name" + r).c_str())->text().toStdString(), "tab-" + r);
        EXPECT_EQ(Edit(kTabSet, ("Indent" + r).c_str())->text().toStdString(), r + "0");
        EXPECT_EQ(Edit(kTabSet, ("Name" + r).c_str())->isEnabled(), on) << n;
        EXPECT_EQ(Edit(kTabSet, ("Indent" + r).c_str())->isEnabled(), on) << n;
    }
    EXPECT_EQ(Edit(kTabSet, "Indent1")->accessibleName(), "and Indent");
    // Each checked row becomes one line, with a line break before the first and after each of
    // them.
    Click(kTabSet, "OK");
    EXPECT_EQ(Text(h), "\r\n<TAB INDENT=10 ID=\"tab-1\">\r\n<TAB INDENT=20 ID=\"tab-2\">\r\nx");

    app::RunCommand("tabsetmnu", h.active());
    // A real click, so that the box itself has to switch both fields of its row.
    QTest::mouseClick(Check("Row1"), Qt::LeftButton);
    EXPECT_FALSE(Edit(kTabSet, "Name1")->isEnabled());
    EXPECT_FALSE(Edit(kTabSet, "Indent1")->isEnabled());
    QTest::mouseClick(Check("Row4"), Qt::LeftButton);
    EXPECT_TRUE(Edit(kTabSet, "Name4")->isEnabled());
    EXPECT_TRUE(Edit(kTabSet, "Indent4")->isEnabled());
    Type(kTabSet, "Indent4", "44");
    Click(kTabSet, "Cancel");
    EXPECT_EQ(app::StateOf(kTabSet), app::WizardState::Hidden);

    // Cancel only hid the dialog, so row 1 is still off and row 4 still on with its changed
    // indent.
    app::RunCommand("tabsetmnu", h.active());
    EXPECT_FALSE(Check("Row1")->isChecked());
    EXPECT_FALSE(Edit(kTabSet, "Name1")->isEnabled());
    EXPECT_TRUE(Edit(kTabSet, "Indent4")->isEnabled());
    // Rows 2 and 4 are written in row order, and row 4 carries the 44 typed before Cancel beside
    // its initial name.
    DocumentWith(h, "", "");
    Click(kTabSet, "OK");
    EXPECT_EQ(Text(h), "\r\n<TAB INDENT=20 ID=\"tab-2\">\r\n<TAB INDENT=44 ID=\"tab-4\">\r\n");
    // With no row checked only the leading line break remains in front of the selection.
    for (const char* row : {"Row2", "Row4"}) Check(row)->setChecked(false);
    DocumentWith(h, "x", "x");
    app::RunCommand("tabsetmnu", h.active());
    Click(kTabSet, "OK");
    EXPECT_EQ(Text(h), "\r\nx");
}

}  // namespace
}  // namespace tessary
