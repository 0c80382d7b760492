// Edit › Replace..., Go To Line..., Undo and Redo of a document window, through the real control.
#include <Qsci/qsciscintilla.h>
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>

#include "app/app_harness.h"
#include "app/dialog_checks.h"
#include "app/documents/frm_go_to_line.h"
#include "app/documents/frm_replace.h"
#include "app/shell/qt_seams.h"
#include "core/documents/file_io.h"

namespace tessary {
namespace {

using test::AppHarness;

// Fixture that drives the Replace and Go To Line dialogs by key presses and button clicks, then
// reads the results from the document's control. SetUp brings the main window to the front and
// keeps its active document window in w. A test then opens a dialog with its shortcut, and
// TearDown closes whichever is still loaded. Focus only settles in an active window, so activation
// has to come before any key is sent.
class ReplaceDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        h.main().show();
        h.main().activateWindow();
        // A failed ASSERT here skips the test body, so no test runs with w still null; TearDown
        // runs all the same and does not touch w.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&h.main()));
        w = h.active();
        w->text1()->setFocus();
    }
    void TearDown() override {
        // Either dialog may already be gone, as after Escape, hence the null checks. This runs
        // while h still exists, since members are destroyed only after TearDown.
        if (frmReplace* r = frmReplace::Loaded()) r->close();
        if (frmGoToLine* g = frmGoToLine::Loaded()) g->close();
        AppHarness::Settle();
    }
    std::string Text() const { return std::string(w->target().Text()); }
    // Returns null when Ctrl+R opened nothing. ASSERT macros need a void function, so this one
    // only records the failure and each caller has to assert on the pointer itself.
    frmReplace* Open() {
        QTest::keyClick(w->text1(), Qt::Key_R, Qt::ControlModifier);
        frmReplace* r = frmReplace::Loaded();
        EXPECT_NE(r, nullptr);
        if (r) {
            // Press sends to the focus widget, so the dialog must be active before a test goes on
            // typing.
            EXPECT_TRUE(Active(r));
        }
        return r;
    }
    // A key as the keyboard sends it: to the control that has the focus.
    static void Press(Qt::Key key, Qt::KeyboardModifiers mods = {}) {
        // Needs a focus widget, so a window of the application must be active.
        QTest::keyClick(QApplication::focusWidget(), key, mods);
    }
    // The window system has made it the active window.
    static bool Active(QWidget* window) {
        // Waits up to qWaitFor's time limit and then gives false instead of hanging.
        return QTest::qWaitFor([window] { return QApplication::activeWindow() == window; });
    }
    // Enabled as the Edit menu shows them while it is open.
    std::pair<bool, bool> UndoRedoShown() {
        // First is Undo, second is Redo. Emitting aboutToShow runs the menu's handlers without
        // opening it, and the states are read before aboutToHide lets other handlers run.
        QMenu* edit = w->menu("mnuEdit");
        emit edit->aboutToShow();
        const std::pair shown(w->action("mnuEUndo")->isEnabled(),
                              w->action("mnuERedo")->isEnabled());
        emit edit->aboutToHide();
        return shown;
    }
    AppHarness h;
    // Borrowed from h and set in SetUp.
    frmNotePad* w = nullptr;
};

TEST_F(ReplaceDialogTest, OpensInFindWhatAndTabsThroughItsFieldsInReadingOrder) {
    w->target().SetText("one two");
    // Start 4 and length 3 select "two", which the dialog then takes as its Find What text.
    w->target().SetSelection(4, 3);
    frmReplace* r = Open();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->windowTitle(), "Replace");
    EXPECT_EQ(QApplication::focusWidget(), r->findWhat());
    EXPECT_EQ(r->findWhat()->text(), "two");
    QTest::keyClick(r->findWhat(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), r->replaceWith());
    EXPECT_EQ(test::TabNames(r),
              (QStringList{"txtFindWhat", "txtReplaceWith", "chkMatchCase", "chkRegularExpression",
                           "chkWholeWord", "chkInSelection", "cmdFindNext", "cmdReplace",
                           "cmdReplaceAll", "cmdClose"}));
    test::ExpectTabFollowsTheLayout(r);
    test::ExpectNamedControls(r);
    QStringList captions;
    // The two line edits are no buttons, so the cast drops them. Check boxes and push buttons
    // remain, and the letter after each & is its access key.
    for (QWidget* c : test::TabRound(r)) {
        if (auto* b = qobject_cast<QAbstractButton*>(c)) captions << b->text();
    }
    EXPECT_EQ(captions,
              (QStringList{"Match &case", "Regular e&xpression", "&Whole word", "&In selection",
                           "&Find Next", "&Replace", "Replace &All", "Close"}));
    // Typed text is kept exactly, blanks included.
    r->findWhat()->clear();
    QTest::keyClicks(r->findWhat(), " Two  ");
    EXPECT_EQ(r->Fields().FindWhat, " Two  ");
    r->findWhat()->clear();
    EXPECT_FALSE(r->replaceAllButton()->isEnabled());
}

TEST_F(ReplaceDialogTest, ReplaceAllIsOneUndoStepAndSaysHowMany) {
    w->target().SetText("<b>a</b> <b>b</b>\r\n<B>c</B>");
    // Setting the text leaves nothing to undo, so the Undo step seen later can only come from
    // Replace All.
    EXPECT_EQ(UndoRedoShown(), (std::pair(false, false)));
    frmReplace* r = Open();
    ASSERT_NE(r, nullptr);
    // The group catches the slash or nothing, so $1 turns <b> into <strong> and </b> into
    // </strong>. Match case is off, so <B> and </B> count too: six matches in all.
    r->findWhat()->setText("<(/?)b>");
    r->replaceWith()->setText("<$1strong>");
    // Alt+X reaches Regular expression and Alt+A Replace All.
    // A button's access key clicks it a moment later, as a click is seen.
    Press(Qt::Key_X, Qt::AltModifier);
    EXPECT_TRUE(QTest::qWaitFor([r] { return r->regularExpression()->isChecked(); }));
    Press(Qt::Key_A, Qt::AltModifier);
    EXPECT_TRUE(QTest::qWaitFor([this] { return !h.prompts.messages.empty(); }));
    EXPECT_EQ(Text(), "<strong>a</strong> <strong>b</strong>\r\n<strong>c</strong>");
    EXPECT_EQ(h.prompts.LastMessage(), "Replaced 6 occurrences.");
    EXPECT_TRUE(w->document().Changed());
    EXPECT_EQ(UndoRedoShown(), (std::pair(true, false)));

    // A single Undo has to bring back all six places, the capital B included.
    w->action("mnuEUndo")->trigger();
    EXPECT_EQ(Text(), "<b>a</b> <b>b</b>\r\n<B>c</B>");
    EXPECT_EQ(UndoRedoShown(), (std::pair(false, true)));
    w->action("mnuERedo")->trigger();
    EXPECT_EQ(Text(), "<strong>a</strong> <strong>b</strong>\r\n<strong>c</strong>");

    // Replace steps: finds, then replaces what it found.
    r->regularExpression()->setChecked(false);
    r->findWhat()->setText("strong");
    r->replaceWith()->setText("em");
    // The caret goes to the start so that the first Replace finds the "strong" at 1.
    w->target().SetSelection(0, 0);
    r->replaceButton()->click();
    EXPECT_EQ(w->target().SelText(), "strong");
    // Replaces the selected word and moves to the next match. With "<em>a</" now before it, that
    // one starts at 7.
    r->replaceButton()->click();
    EXPECT_EQ(Text(), "<em>a</strong> <strong>b</strong>\r\n<strong>c</strong>");
    EXPECT_EQ(w->target().SelText(), "strong");
    EXPECT_EQ(w->target().SelStart(), 7);

    // A bad pattern is said, with its place.
    r->regularExpression()->setChecked(true);
    r->findWhat()->setText("(a");
    r->replaceAllButton()->click();
    EXPECT_EQ(h.prompts.LastMessage(),
              "Error at the end of the regular expression: missing closing parenthesis.");
}

TEST_F(ReplaceDialogTest, CloseGivesTheKeyboardBackToTheDocument) {
    frmReplace* r = Open();
    ASSERT_NE(r, nullptr);
    Press(Qt::Key_Escape);
    AppHarness::Settle();
    EXPECT_EQ(frmReplace::Loaded(), nullptr);
    EXPECT_TRUE(Active(&h.main()));
    EXPECT_EQ(QApplication::focusWidget(), w->text1());
}

TEST_F(ReplaceDialogTest, TheOptionsAreKeptForTheNextShowing) {
    frmReplace* r = Open();
    ASSERT_NE(r, nullptr);
    r->wholeWord()->click();
    r->regularExpression()->click();
    r->closeButton()->click();
    AppHarness::Settle();
    // The first dialog was closed, so the old pointer must not be used again.
    r = Open();
    ASSERT_NE(r, nullptr);
    EXPECT_TRUE(r->wholeWord()->isChecked());
    EXPECT_TRUE(r->regularExpression()->isChecked());
    EXPECT_FALSE(r->matchCase()->isChecked());
    // And for the next run, in the comforts' settings file.
    const std::string kept = ReadWholeFile(h.app->comforts().File()).bytes;
    // The four settings are looked for as one block, so their order and adjacency are checked as
    // well.
    EXPECT_NE(kept.find("replace-match-case=off\nreplace-whole-word=on\n"
                        "replace-regular-expression=on\nreplace-in-selection=off\n"),
              std::string::npos)
        << kept;
    // Both options were off at first, so a second click on each leaves them as the test found
    // them.
    r->wholeWord()->click();
    r->regularExpression()->click();
}

TEST_F(ReplaceDialogTest, GoToLineTakesALineOrLineAndColumn) {
    w->target().SetText("one\r\ntwo\r\nthree");
    w->target().SetSelection(6, 0);
    QTest::keyClick(w->text1(), Qt::Key_G, Qt::ControlModifier);
    frmGoToLine* g = frmGoToLine::Loaded();
    ASSERT_NE(g, nullptr);
    ASSERT_TRUE(Active(g));
    EXPECT_EQ(g->windowTitle(), "Go To Line");
    EXPECT_EQ(QApplication::focusWidget(), g->place());
    EXPECT_EQ(g->place()->text(), "2");
    test::ExpectTabFollowsTheLayout(g);
    test::ExpectNamedControls(g);
    EXPECT_EQ(test::TabNames(g), (QStringList{"txtLine", "OK", "Cancel"}));

    // The message names "x" and not "2x", so typing has replaced the offered number.
    QTest::keyClicks(g->place(), "x");
    QTest::keyClick(g->place(), Qt::Key_Return);
    EXPECT_EQ(h.prompts.LastMessage(),
              "\"x\" is no line. Type a line number, or a line and a column as 12:5.");
    EXPECT_EQ(frmGoToLine::Loaded(), g) << "it stays open to be put right";
    EXPECT_EQ(w->target().SelStart(), 6);

    g->place()->setText("3:4");
    QTest::keyClick(g->place(), Qt::Key_Return);
    AppHarness::Settle();
    EXPECT_EQ(frmGoToLine::Loaded(), nullptr);
    EXPECT_EQ(w->target().SelStart(), 13);
    EXPECT_EQ(QApplication::focusWidget(), w->text1());

    QTest::keyClick(w->text1(), Qt::Key_G, Qt::ControlModifier);
    g = frmGoToLine::Loaded();
    ASSERT_NE(g, nullptr);
    g->place()->setText("40");
    g->okButton()->click();
    EXPECT_EQ(w->target().SelStart(), 10) << "past the last line: the last line";
}

TEST_F(ReplaceDialogTest, UndoAndRedoFollowTheControlAndItsKeys) {
    EXPECT_EQ(UndoRedoShown(), (std::pair(false, false)));
    QTest::keyClicks(w->text1(), "ab");
    EXPECT_EQ(UndoRedoShown(), (std::pair(true, false)));
    // The keys work whenever there is something to undo, the menu shown or not in between.
    QTest::keyClick(w->text1(), Qt::Key_Backspace, Qt::AltModifier);
    EXPECT_EQ(Text(), "");
    // The menu last showed Redo as disabled, and nothing has refreshed it since the undo, yet the
    // key must redo. Both letters went in one undo step, so one redo brings back "ab".
    QTest::keyClick(w->text1(), Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(Text(), "ab");
    QTest::keyClick(w->text1(), Qt::Key_Backspace, Qt::AltModifier);
    EXPECT_EQ(UndoRedoShown(), (std::pair(false, true)));
    QTest::keyClick(w->text1(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(Text(), "ab");
    // With nothing to redo the key does nothing, and types nothing.
    QTest::keyClick(w->text1(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(Text(), "ab");
    EXPECT_EQ(UndoRedoShown(), (std::pair(true, false)));
}

}  // namespace
}  // namespace tessary
