// The main window and document windows as the user sees them, offscreen.
#include <Qsci/qsciscintilla.h>
#include <gtest/gtest.h>

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

#include "app/app_harness.h"
#include "app/shell/picture_button.h"

namespace tessary {
namespace {

using test::AppHarness;

// Asks isHidden rather than isVisible, so the answer concerns the button itself and doesn't depend
// on whether the window around it is on screen. An unknown name counts as not shown.
bool Shown(AppHarness& h, const char* name) {
    QWidget* w = h.main().toolbar()->findChild<QWidget*>(name);
    return w && !w->isHidden();
}

TEST(MainWindow, StartsWithOneUntitledWindowAndItsMenuBar) {
    AppHarness h;
    EXPECT_EQ(h.main().windowTitle(), "Tessary - Untitled Project");
    ASSERT_EQ(h.windows().size(), 1u);
    EXPECT_EQ(h.active()->windowTitle(), "Untitled");
    // The active document's menu bar takes the place of the main window's own, which returns when
    // the last document closes.
    EXPECT_EQ(h.main().shownMenuBar(), h.active()->menuBar());
    QStringList titles;
    for (QAction* a : h.active()->menuBar()->actions()) titles << a->text();
    // The design's menus in their order, then the comforts' menu.
    EXPECT_EQ(titles,
              QStringList({"&File", "&Edit", "&Styles", "&Head", "&Body", "S&pecial", "&Common",
                           "HTML&5", "&Tools", "&Run", "&Window", "&Help", "&View"}));
    for (const char* b : {"imgFileNewButton", "imgCutButton", "imgCopyButton", "imgPasteButton",
                          "Image5", "Image4", "Image3", "Image6"})
        EXPECT_TRUE(Shown(h, b)) << b;
}

TEST(MainWindow, NewNumbersWindowsAndTheLastCloseHidesTheDocumentButtons) {
    AppHarness h;
    // One window is made from the main window's entry and one from the document's, so both ways
    // are covered.
    h.main().action("mnuFNew")->trigger();
    h.active()->action("mnuFNew")->trigger();
    std::vector<std::string> captions;
    for (frmNotePad* w : h.windows()) captions.push_back(w->Caption());
    // The window made at the start has no number, and the following ones count from 2.
    EXPECT_EQ(captions, (std::vector<std::string>{"Untitled", "Untitled:2", "Untitled:3"}));
    // Closes the middle one of three; the document buttons must stay as long as any document is
    // open.
    h.windows()[1]->action("mnuFClose")->trigger();
    AppHarness::Settle();
    EXPECT_TRUE(Shown(h, "Image4"));
    for (frmNotePad* w : h.windows()) w->action("mnuFClose")->trigger();
    AppHarness::Settle();
    EXPECT_TRUE(h.windows().empty());
    for (const char* b : {"imgCutButton", "imgCopyButton", "imgPasteButton", "Image4", "Image3"})
        EXPECT_FALSE(Shown(h, b)) << b;
    EXPECT_TRUE(Shown(h, "imgFileNewButton"));
    EXPECT_EQ(h.main().shownMenuBar(), h.main().ownMenuBar());
    h.main().action("mnuFNew")->trigger();
    // A first window made after all were closed gets ":1", unlike the plain "Untitled" of the
    // window made at the start.
    EXPECT_EQ(h.active()->windowTitle(), "Untitled:1");
    EXPECT_TRUE(Shown(h, "Image3"));
}

TEST(MainWindow, TypingMarksChangedAndExitWithTwoChangedWindowsStopsAtCancel) {
    AppHarness h;
    QTest::keyClicks(h.active()->text1(), "a");
    h.main().action("mnuFNew")->trigger();
    QTest::keyClicks(h.active()->text1(), "b");
    EXPECT_TRUE(h.editor().Documents().Slot(1).Changed());
    EXPECT_TRUE(h.editor().Documents().Slot(2).Changed());
    // The answers are used in order: No drops the first document's changes, and Cancel at the
    // second stops the exit. Both windows must stay open, including the one already answered with
    // No.
    h.prompts.answers = {MsgAnswer::No, MsgAnswer::Cancel};
    EXPECT_FALSE(h.main().close());
    EXPECT_EQ(h.prompts.messages.size(), 2u);
    EXPECT_EQ(h.windows().size(), 2u);
    EXPECT_FALSE(h.main().quitRequested());
}

// Opens the Options menu that holds the Toolbar entry, as a click on it does, and returns the mark.
bool OpenOptionsAndClickToolbar(QAction* entry) {
    QMenu* options = nullptr;
    // An action knows the objects it was added to, so the menu is found through the entry and
    // needs no name of its own.
    for (QObject* o : entry->associatedObjects())
        if (auto* m = qobject_cast<QMenu*>(o)) options = m;
    EXPECT_NE(options, nullptr);
    if (!options) return false;
    // popup returns at once, where exec would wait for a choice.
    options->popup(QPoint(0, 0));
    // Read after the menu opens, so that it is the mark the user would see, and before trigger,
    // which changes it.
    const bool markBefore = entry->isChecked();
    entry->trigger();
    options->hide();
    return markBefore;
}

TEST(MainWindow, OptionsToolbarHidesAndShowsTheToolbarFromEitherWindow) {
    AppHarness h;
    // Both rounds use the same harness. Each hides the toolbar and shows it again, so the second
    // starts from the same state as the first.
    for (bool fromDocument : {false, true}) {
        SCOPED_TRACE(fromDocument ? "document window" : "main window");
        QAction* entry =
            fromDocument ? h.active()->action("mnuOToolbar") : h.main().action("mnuOToolbar");
        ASSERT_NE(entry, nullptr);
        EXPECT_TRUE(OpenOptionsAndClickToolbar(entry));  // the menu showed it checked
        EXPECT_FALSE(h.main().toolbarShown());
        // The main window's mark must follow even when the document's entry was chosen.
        EXPECT_FALSE(h.main().action("mnuOToolbar")->isChecked());
        EXPECT_FALSE(OpenOptionsAndClickToolbar(entry));
        EXPECT_TRUE(h.main().toolbarShown());
        EXPECT_TRUE(h.main().action("mnuOToolbar")->isChecked());
    }
}

TEST(MainWindow, CascadeKeepsWindowsLargeWithEveryTitleBarShowing) {
    AppHarness h;
    h.main().resize(900, 650);
    // With the window made at the start this gives four.
    for (int i = 0; i < 3; ++i) h.main().action("mnuFNew")->trigger();
    frmNotePad* active = h.active();
    active->action("mnuWCascade")->trigger();

    // StackingOrder lists the windows from back to front, so those with a higher index lie in
    // front and the last one is on top.
    const QList<QMdiSubWindow*> stack = h.main().mdiArea()->subWindowList(QMdiArea::StackingOrder);
    ASSERT_EQ(stack.size(), 4);
    const QSize area = h.main().mdiArea()->viewport()->size();
    for (int i = 0; i < stack.size(); ++i) {
        const QRect r = stack[i]->geometry();
        // In an area 900 wide a window must be at least 600 wide.
        EXPECT_GE(r.width(), area.width() * 2 / 3) << i;
        EXPECT_GE(r.height(), area.height() * 2 / 3) << i;
        EXPECT_TRUE(QRect(QPoint(0, 0), area).contains(r)) << i;
        // Its title bar: the strip above the text; no window in front of it covers any of it.
        const QRect title(r.topLeft(), QSize(r.width(), stack[i]->widget()->y()));
        for (int j = i + 1; j < stack.size(); ++j)
            EXPECT_FALSE(stack[j]->geometry().intersects(title)) << j << " covers " << i;
    }
    // The cascade must keep the active window active and put it on top.
    EXPECT_EQ(h.active(), active);
    EXPECT_EQ(stack.back()->widget(), active);
}

TEST(MainWindow, CopyButtonShowsPressedWhileThePointerIsOverIt) {
    AppHarness h;
    auto* copy = h.main().toolbar()->findChild<app::PictureButton*>("imgCopyButton");
    ASSERT_TRUE(copy);
    QTest::mousePress(copy, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_TRUE(copy->showsPressed());
    // Built by hand to show a drag: no button changes in a move, but the left one is still held.
    // The point at x 40 lies outside the button, and sending the event straight to it matches how
    // Qt keeps giving moves to the widget that was pressed.
    QMouseEvent out(QEvent::MouseMove, QPointF(40, 5), copy->mapToGlobal(QPointF(40, 5)),
                    Qt::NoButton, Qt::LeftButton, {});
    QApplication::sendEvent(copy, &out);
    EXPECT_FALSE(copy->showsPressed());
    // Coming back with the button still held must show it pressed again, with no new press.
    QMouseEvent in(QEvent::MouseMove, QPointF(5, 5), copy->mapToGlobal(QPointF(5, 5)), Qt::NoButton,
                   Qt::LeftButton, {});
    QApplication::sendEvent(copy, &in);
    EXPECT_TRUE(copy->showsPressed());
    QTest::mouseRelease(copy, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_FALSE(copy->showsPressed());
}

}  // namespace
}  // namespace tessary
