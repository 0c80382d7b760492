// The "Heading Wizard" and "Body Headings" dialogs as the user sees them, offscreen.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QTest>

#include "app/wizards/head_wizard.h"
#include "app/wizards/wizard_test_util.h"
#include "core/seams/clock.h"

namespace tessary {
namespace {

using namespace test;
// Drives two dialogs from command to inserted text: a test sets a document and a selection, opens
// the form, fills its controls by name and compares the whole document after OK. Both forms keep
// their entries between showings, so later steps of a test build on what earlier ones typed. Steps
// that depend on keys or focus call ShowActive first.
constexpr const char* kHead = "headwizfrm";
constexpr const char* kHeadings = "BHeadingsfrm";

QLineEdit* Edit(const char* wizard, const char* name) {
    return Control<QLineEdit>(wizard, name);
}

// Waits until the form is the active window, because Qt gives a widget the focus, and so a loss of
// focus, only inside an active one. The ASSERT leaves just this helper, so the calling test goes
// on after a failure here.
void ShowActive(const char* wizard) {
    app::WizardForm* w = Wizard(wizard);
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
}

TEST(HeadWizForm, LoadsWithTodayAndEnterReplacesTheSelection) {
    AppHarness h;
    DocumentWith(h, "a sel b", "sel");
    h.active()->action("wizardmnu")->trigger();
    ASSERT_EQ(app::StateOf(kHead), app::WizardState::Shown);
    EXPECT_EQ(Wizard(kHead)->windowTitle(), "Heading Wizard");
    const SystemClock clock;
    // The expected text is built from the system clock and locale, so the test depends on no fixed
    // day or date format.
    EXPECT_EQ(Edit(kHead, "CreationDate")->text().toStdString(),
              ShortDate(clock.Now(), clock.Locale()));
    EXPECT_EQ(Edit(kHead, "Title")->accessibleName(), "TITLE");
    EXPECT_EQ(Edit(kHead, "Target")->accessibleName(), "TARGET (NetScape)");

    Type(kHead, "Title", "T");
    // Clearing the date filled in at load keeps it out of the expected head, and lets the second
    // half show that an empty date stays empty.
    Type(kHead, "CreationDate", "");
    Type(kHead, "BaseUrl", "u");
    Control<QCheckBox>(kHead, "IsIndex")->setChecked(true);
    ShowActive(kHead);
    QTest::keyClick(Edit(kHead, "Title"), Qt::Key_Return);
    // The block takes the place of "sel", with the title written twice, in TITLE and centred in
    // the body. Of the two blanks before "b", one ends the block and one belongs to the document.
    EXPECT_EQ(Text(h),
              "a <HEAD>\r\n<BASE HREF=\"u\" > \r\n<ISINDEX>\r\n<TITLE>T</TITLE>\r\n</HEAD>\r\n"
              "<!-- Title To Be Seen --><CENTER>T</CENTER>\r\n<!-- Body Starts Here  -->  b");
    EXPECT_EQ(app::StateOf(kHead), app::WizardState::Hidden);

    // Shown again, and again after Cancel, it keeps every entry; the date is not filled again.
    for (const char* button : {"Cancel", "OK"}) {
        // Cancel comes first on purpose: the entries read in the OK round have then survived a
        // Cancel as well as an OK.
        app::RunCommand("wizardmnu", h.active());
        EXPECT_EQ(Edit(kHead, "Title")->text(), "T");
        EXPECT_EQ(Edit(kHead, "CreationDate")->text(), "");
        EXPECT_TRUE(Control<QCheckBox>(kHead, "IsIndex")->isChecked());
        Click(kHead, button);
        EXPECT_EQ(app::StateOf(kHead), app::WizardState::Hidden) << button;
    }
}

// Checks that a level is judged when its box loses the focus and not while it is typed, with one
// message for each refused value.
TEST(BHeadingsForm, LevelIsCheckedWhenTheFocusLeavesItsBox) {
    AppHarness h;
    DocumentWith(h, "x", "x");
    h.active()->action("headingsmnu")->trigger();
    ASSERT_EQ(app::StateOf(kHeadings), app::WizardState::Shown);
    EXPECT_EQ(Wizard(kHeadings)->windowTitle(), "Body Headings (H1 to H6 Allowed)");
    EXPECT_FALSE(Control<QPushButton>(kHeadings, "OK")->isDefault());
    ShowActive(kHeadings);

    // Here "after" is the text once the focus has left. The rule is a range from 1 to 6, not whole
    // numbers, so 2.5 passes; an empty box and letters are refused like 0 and 7.
    const struct {
        const char* typed;
        const char* after;
        bool message;
    } cases[] = {{"7", "3", true}, {"abc", "3", true},    {"", "3", true},
                 {"0", "3", true}, {"2.5", "2.5", false}, {"6", "6", false}};
    QLineEdit* level = Edit(kHeadings, "Level3");
    for (const auto& c : cases) {
        // Emptied for each case, so the count below belongs to this value alone and a check that
        // ran twice would show as two messages.
        h.prompts.messages.clear();
        level->setFocus();
        ASSERT_TRUE(level->hasFocus());
        level->selectAll();
        QTest::keyClicks(level, c.typed);
        // Typing an empty string sends no key, so the selected old text has to be removed with
        // Delete.
        if (!*c.typed) QTest::keyClick(level, Qt::Key_Delete);
        QTest::keyClick(level, Qt::Key_Tab);
        EXPECT_FALSE(level->hasFocus());
        EXPECT_EQ(level->text(), c.after) << c.typed;
        ASSERT_EQ(h.prompts.messages.size(), c.message ? 1u : 0u) << c.typed;
        if (c.message) {
            EXPECT_EQ(h.prompts.LastMessage(), " Value must be between 1 and 6");
            EXPECT_EQ(h.prompts.messages.back().title, "Tessary");
        }
    }
    // An out-of-range level typed but never left stays until the box loses the focus.
    level->setFocus();
    level->setText("9");
    EXPECT_EQ(level->text(), "9");
    Edit(kHeadings, "Text3")->setFocus();
    // The last accepted value was 6, yet 9 turns into 3: a refused level falls back to a fixed
    // value for this box and not to the entry before it.
    EXPECT_EQ(level->text(), "3");
}

// Uses one form over three showings to check that OK writes the checked rows after the selection
// and that Cancel undoes nothing.
TEST(BHeadingsForm, HeadingsFollowTheSelectionAndEveryEntryOutlivesCancel) {
    AppHarness h;
    DocumentWith(h, "a sel b", "sel");
    app::RunCommand("headingsmnu", h.active());
    Control<QCheckBox>(kHeadings, "Row1")->setChecked(true);
    Type(kHeadings, "Text1", "A");
    Control<QCheckBox>(kHeadings, "Row6")->setChecked(true);
    Type(kHeadings, "Text6", "B");
    Type(kHeadings, "Level6", "2.5");
    Click(kHeadings, "OK");
    // "sel" stays in place and each checked row adds a line of its own in row order. The level is
    // copied as typed, so 2.5 gives H2.5.
    EXPECT_EQ(Text(h), "a sel\r\n<H1>A</H1>\r\n<H2.5>B</H2.5>\r\n b");
    EXPECT_EQ(app::StateOf(kHeadings), app::WizardState::Hidden);

    app::RunCommand("headingsmnu", h.active());
    // This change is followed by Cancel, and the next showing must still find the row unchecked.
    Control<QCheckBox>(kHeadings, "Row1")->setChecked(false);
    Click(kHeadings, "Cancel");
    EXPECT_EQ(app::StateOf(kHeadings), app::WizardState::Hidden);
    app::RunCommand("headingsmnu", h.active());
    EXPECT_FALSE(Control<QCheckBox>(kHeadings, "Row1")->isChecked());
    EXPECT_TRUE(Control<QCheckBox>(kHeadings, "Row6")->isChecked());
    EXPECT_EQ(Edit(kHeadings, "Level6")->text(), "2.5");
    EXPECT_EQ(Edit(kHeadings, "Text1")->text(), "A");
    // The document is replaced while the form is open, so OK has to use the selection of that
    // moment and not the one present when the form was shown.
    DocumentWith(h, "s", "s");
    Click(kHeadings, "OK");
    // Row 1 still holds the text "A" but is unchecked, so row 6 alone is written.
    EXPECT_EQ(Text(h), "s\r\n<H2.5>B</H2.5>\r\n");
}

}  // namespace
}  // namespace tessary
