// The Edit menu, the Find dialog and the context menu of a document window, offscreen.
#include <Qsci/qsciscintilla.h>
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <fstream>

#include "app/app_harness.h"
#include "app/documents/frm_find.h"
#include "app/documents/frm_menus.h"
#include "app/shell/commands.h"
#include "core/documents/find.h"
#include "core/shell/editor.h"

namespace tessary {
namespace {

using app::RunCommand;
using test::AppHarness;

// Runs the Edit and context menu commands of document windows through the harness and checks the
// text, the selection, the clipboard and the recorded messages they leave. A test first puts text
// and a selection into the window's target, then triggers a menu action, sends keys or calls
// RunCommand, and compares the selection as a start and a length. The search state lives in the
// editor's Find(), outlasts the dialog and is shared by the windows, whereas frmFind::Loaded() is
// null once a closed dialog has been settled. Shortcut keys need Activate() first; actions
// triggered directly do not.
struct Sel {
    Pos start, length;
    bool operator==(const Sel&) const = default;
};
Sel SelectionOf(frmNotePad* w) {
    return {w->target().SelStart(), w->target().SelLength()};
}

// The selection is set last because its numbers refer to the new text. They count UTF-8 bytes, and
// the defaults leave the caret at the start, so a downward search covers the whole text.
void SetDoc(frmNotePad* w, const std::string& text, Pos start = 0, Pos length = 0) {
    w->target().SetText(text);
    w->target().SetSelection(start, length);
}

class EditCommandsTest : public ::testing::Test {
protected:
    // Shortcuts reach only the active window.
    void Activate() {
        // The focus goes to the text control only once the window is active, so keys sent
        // afterwards meet both conditions. A failed ASSERT here leaves only this helper, not the
        // test that called it.
        h.main().activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&h.main()));
        h.active()->text1()->setFocus();
    }
    // Runs while the harness member still exists, so events left over by a test are handled before
    // its windows are destroyed.
    void TearDown() override { AppHarness::Settle(); }
    AppHarness h;
};

TEST_F(EditCommandsTest, FindDialogHasItsControlsAndStartsWithFindDisabled) {
    h.active()->action("mnuSFind")->trigger();
    frmFind* f = frmFind::Loaded();
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(f->isVisible());
    EXPECT_FALSE(f->isModal());
    EXPECT_EQ(f->windowTitle(), "Find");
    EXPECT_FALSE(f->windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(f->windowFlags() & Qt::WindowMaximizeButtonHint);
    QStringList labels;
    for (QLabel* l : f->findChildren<QLabel*>()) labels << l->text();
    // Comparing the whole list also shows that the dialog has no second label.
    EXPECT_EQ(labels, QStringList{"Fi&nd What:"});
    EXPECT_EQ(f->matchCase()->text(), "Match &Case");
    EXPECT_FALSE(f->matchCase()->isChecked());
    ASSERT_NE(f->findChild<QGroupBox*>(), nullptr);
    EXPECT_EQ(f->findChild<QGroupBox*>()->title(), "Direction");
    EXPECT_EQ(f->optUp()->text(), "&Up");
    EXPECT_EQ(f->optDown()->text(), "&Down");
    EXPECT_TRUE(f->optDown()->isChecked());
    EXPECT_EQ(f->findButton()->text(), "&Find");
    EXPECT_TRUE(f->findButton()->isDefault());
    EXPECT_EQ(f->cancelButton()->text(), "Cancel");
    EXPECT_TRUE(f->findWhat()->text().isEmpty());
    EXPECT_FALSE(f->findButton()->isEnabled());
    // Typing one letter and deleting it again shows that the button follows the field in both
    // directions, not just on the first change.
    QTest::keyClicks(f->findWhat(), "a");
    EXPECT_TRUE(f->findButton()->isEnabled());
    QTest::keyClick(f->findWhat(), Qt::Key_Backspace);
    EXPECT_FALSE(f->findButton()->isEnabled());
    // One instance: Find again shows the same dialog.
    h.active()->action("mnuSFind")->trigger();
    EXPECT_EQ(frmFind::Loaded(), f);
}

TEST_F(EditCommandsTest, FindDialogFindsInTheActiveWindowAndSaysWhenItCannot) {
    h.main().action("mnuFNew")->trigger();
    frmNotePad* first = h.windows()[0];
    frmNotePad* second = h.active();
    ASSERT_NE(first, second);
    SetDoc(first, "abc abc");
    // Matches start at 1 and 5. The leading x keeps the first one away from the caret at 0, so a
    // selection of {1, 3} can only come from a search.
    SetDoc(second, "xabcxabc");
    second->action("mnuSFind")->trigger();
    frmFind* f = frmFind::Loaded();
    ASSERT_NE(f, nullptr);
    QTest::keyClicks(f->findWhat(), "ABC");
    QTest::keyClick(f->findWhat(), Qt::Key_Return);  // Enter takes the default button
    EXPECT_EQ(SelectionOf(second), (Sel{1, 3}));
    f->findButton()->click();
    EXPECT_EQ(SelectionOf(second), (Sel{5, 3}));
    EXPECT_TRUE(h.prompts.messages.empty());
    // The last match ends at 8, the end of the text. The search does not wrap round to the match
    // at 1: it reports the failure and leaves the selection alone.
    f->findButton()->click();
    ASSERT_EQ(h.prompts.messages.size(), 1u);
    EXPECT_EQ(h.prompts.messages[0].text, "Cannot find \"ABC\"");
    EXPECT_EQ(h.prompts.messages[0].title, "Tessary");
    EXPECT_EQ(SelectionOf(second), (Sel{5, 3}));
    EXPECT_TRUE(f->isVisible()) << "the dialog stays open";
    EXPECT_EQ(SelectionOf(first), (Sel{0, 0}));

    // F3 goes on in whichever window is active now.
    first->Show();
    first->action("mnuSFindNext")->trigger();
    EXPECT_EQ(SelectionOf(first), (Sel{0, 3}));
    // Another "abc" still stands at 4 in this window, so a search that ignores case would succeed.
    // With Match Case on, the typed "ABC" has no match and the message appears.
    f->matchCase()->click();
    EXPECT_TRUE(h.editor().Find().MatchCase);
    f->findButton()->click();
    EXPECT_EQ(h.prompts.LastMessage(), "Cannot find \"ABC\"");
}

// The same characters, read from a Windows-1252 and from a UTF-8 file, are found at the same
// places, and a match selects whole characters.
TEST_F(EditCommandsTest, FindsNonAsciiTextInEitherEncoding) {
    const std::string files[] = {"x\x80 caf\xE9 \x80 caf\xE9",
                                 "\xEF\xBB\xBFx\xE2\x82\xAC caf\xC3\xA9 \xE2\x82\xAC caf\xC3\xA9"};
    for (const std::string& bytes : files) {
        const std::string path = h.Path("find.htm");
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
        auto* w = static_cast<frmNotePad*>(h.editor().OpenDocumentFile(path));
        ASSERT_TRUE(w);
        w->action("mnuSFind")->trigger();
        frmFind* f = frmFind::Loaded();
        ASSERT_NE(f, nullptr);
        // The dialog can open with the text of the last search, which the typed letters would
        // otherwise be added to.
        f->findWhat()->clear();
        // Typed as a keyboard that has these letters sends them.
        for (QChar c : QString::fromUtf8("\u20AC caf\u00E9"))
            QTest::sendKeyEvent(QTest::Click, f->findWhat(), Qt::Key_unknown, QString(c), {});
        f->findButton()->click();
        // Positions count the UTF-8 bytes of the text in the window, whichever encoding the file
        // had: 3 for the euro sign, 1 for the blank, 3 for "caf" and 2 for the accented letter
        // make 9. The second match follows one blank later, at 1 + 9 + 1 = 11.
        EXPECT_EQ(SelectionOf(w), (Sel{1, 9})) << bytes;
        EXPECT_EQ(w->target().SelText(), "\u20AC caf\u00E9");
        f->findButton()->click();
        EXPECT_EQ(SelectionOf(w), (Sel{11, 9})) << bytes;
        EXPECT_TRUE(h.prompts.messages.empty()) << h.prompts.LastMessage();
        f->close();
        w->Discard();
        AppHarness::Settle();
    }
}

TEST_F(EditCommandsTest, FindTakesTheSelectedWordAndDirectionAndCancelKeepsTheText) {
    frmNotePad* w = h.active();
    // Bytes 4 to 7 are the first "two", which the dialog takes over as its search text.
    SetDoc(w, "one two three two", 4, 3);
    w->action("mnuSFind")->trigger();
    frmFind* f = frmFind::Loaded();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->findWhat()->text(), "two");
    EXPECT_TRUE(f->findButton()->isEnabled());
    f->optUp()->click();
    EXPECT_FALSE(h.editor().Find().SearchDown);
    f->matchCase()->click();
    QTest::keyClick(f, Qt::Key_Escape);  // Esc is Cancel
    // The closed dialog goes away only when pending events are handled; before that Loaded() could
    // still return it.
    AppHarness::Settle();
    EXPECT_EQ(frmFind::Loaded(), nullptr);
    EXPECT_EQ(h.editor().Find().FindString, "two");
    EXPECT_TRUE(h.editor().Find().MatchCase);

    // A new dialog shows the kept state; Find Next searches upwards from the caret.
    w->target().SetSelection(17, 0);
    w->action("mnuSFindNext")->trigger();
    EXPECT_EQ(SelectionOf(w), (Sel{14, 3}));
    EXPECT_EQ(frmFind::Loaded(), nullptr) << "Find Next with a search text opens no dialog";
    // Clears the selected "two", so the text in the new dialog can only come from the kept search
    // state.
    w->target().SetSelection(0, 0);
    w->action("mnuSFind")->trigger();
    f = frmFind::Loaded();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->findWhat()->text(), "two");
    EXPECT_TRUE(f->optUp()->isChecked());
    EXPECT_TRUE(f->matchCase()->isChecked());

    // The close box does not take the field over.
    f->findWhat()->setText("three");
    f->close();
    AppHarness::Settle();
    EXPECT_EQ(frmFind::Loaded(), nullptr);
    EXPECT_EQ(h.editor().Find().FindString, "two");
}

TEST_F(EditCommandsTest, FindNextWithoutSearchTextOpensTheDialog) {
    SetDoc(h.active(), "abc");
    Activate();
    // No search text has been set and nothing is selected, so F3 has nothing to look for: it opens
    // the dialog instead of reporting a failed search.
    QTest::keyClick(h.active()->text1(), Qt::Key_F3);
    ASSERT_NE(frmFind::Loaded(), nullptr);
    EXPECT_TRUE(frmFind::Loaded()->isVisible());
    EXPECT_EQ(SelectionOf(h.active()), (Sel{0, 0}));
    EXPECT_TRUE(h.prompts.messages.empty());
}

TEST_F(EditCommandsTest, ClipboardKeysAndMenuEntriesReachTheCommands) {
    QClipboard* clip = QGuiApplication::clipboard();
    frmNotePad* w = h.active();
    Activate();
    SetDoc(w, "hello world", 0, 5);
    QTest::keyClick(w->text1(), Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(clip->text(), "hello");
    EXPECT_EQ(w->target().Text(), " world");
    // The cut left " world", 6 bytes long, so this puts the caret at the end.
    w->target().SetSelection(6, 0);
    QTest::keyClick(w->text1(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(w->target().Text(), " worldhello");
    // Copy with nothing selected leaves empty text on the clipboard.
    QTest::keyClick(w->text1(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(clip->text(), "");
    w->action("mnuESelectAll")->trigger();
    EXPECT_EQ(SelectionOf(w), (Sel{0, 11}));
    w->action("mnuECopy")->trigger();
    EXPECT_EQ(clip->text(), " worldhello");
    // Copy left the whole text selected, so Cut empties the document.
    RunCommand("mnuECut", w);  // the toolbar's Cut
    EXPECT_EQ(w->target().Text(), "");
    EXPECT_TRUE(w->document().Changed());
}

TEST_F(EditCommandsTest, DeleteAndTimeDateChangeTheText) {
    frmNotePad* w = h.active();
    Activate();
    // The caret stands before the CR. One Delete must take CR and LF together; removing a single
    // byte would leave a lone LF.
    SetDoc(w, "ab\r\ncd", 2);
    QTest::keyClick(w->text1(), Qt::Key_Delete);
    EXPECT_EQ(w->target().Text(), "abcd");
    // The literal is in two pieces because b is a hex digit and would otherwise be read as part of
    // the escape before it. The caret at 1 stands before a character of three bytes, which Delete
    // must remove whole.
    SetDoc(w,
           "a\xE2\x82\xAC"
           "b",
           1);
    w->action("mnuEDelete")->trigger();
    EXPECT_EQ(w->target().Text(), "ab");
    // The brackets show that only the selected x is replaced. The inserted text depends on the
    // clock, so just its surroundings and the blank inside it are checked.
    SetDoc(w, "[x]", 1, 1);
    w->action("mnuETime")->trigger();
    const std::string text(w->target().Text());
    // Stops the test before front() and back() could be called on an empty string.
    ASSERT_GE(text.size(), 6u);
    EXPECT_EQ(text.front(), '[');
    EXPECT_EQ(text.back(), ']');
    EXPECT_NE(text.find(' '), std::string::npos) << "date, a blank, time: " << text;
    EXPECT_EQ(text.find('x'), std::string::npos);
}

TEST_F(EditCommandsTest, ContextMenuShowsAtThePointerAndItsEntriesAct) {
    frmNotePad* w = h.active();
    SetDoc(w, "keep this", 5, 4);
    // The pointer is placed before the command runs, because the menu takes its position from it.
    QCursor::setPos(QPoint(120, 80));
    RunCommand("ContextMenu", w);
    QMenu* menu = frmMenus::Instance(*h.app).contextMenu();
    EXPECT_FALSE(frmMenus::Instance(*h.app).isVisible());
    EXPECT_TRUE(menu->isVisible());
    EXPECT_EQ(menu->pos(), QPoint(120, 80));
    EXPECT_EQ(menu->title(), "HtmLs");
    QStringList entries;
    for (QAction* a : menu->actions()) entries << (a->isSeparator() ? "-" : a->text());
    EXPECT_EQ(entries,
              QStringList({"Cut", "Copy", "Paste", "-", "Font/Color", "HyperLink", "Comment"}));
    menu->findChild<QAction*>("mnuRcut")->trigger();
    menu->hide();
    EXPECT_EQ(w->target().Text(), "keep ");
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "this");
    // The cut left the caret at 5, where "this" had been, so pasting restores the original text.
    menu->findChild<QAction*>("mnuRpaste")->trigger();
    EXPECT_EQ(w->target().Text(), "keep this");
}

TEST_F(EditCommandsTest, ContextMenuCommentWrapsLikeTheCommentCommandAndOpensNoWindow) {
    frmNotePad* w = h.active();
    SetDoc(w, "a note here", 2, 4);
    // The command's own result serves as the expected text, so the test does not depend on how a
    // comment is written.
    RunCommand("commentmnu", w);
    const std::string byCommand(w->target().Text());
    SetDoc(w, "a note here", 2, 4);
    QMenu* menu = frmMenus::Instance(*h.app).contextMenu();
    // Counted after the menu has been fetched, so widgets made for it are in both counts.
    // topLevelWidgets() includes hidden ones, so a window created but not shown would be noticed
    // too.
    const int windows = QApplication::topLevelWidgets().size();
    RunCommand("ContextMenu", w);
    menu->findChild<QAction*>("mnuRcomment")->trigger();
    menu->hide();
    EXPECT_EQ(w->target().Text(), byCommand);
    EXPECT_EQ(QApplication::topLevelWidgets().size(), windows);
}

}  // namespace
}  // namespace tessary
