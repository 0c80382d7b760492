// Windows open on their screen and dialogs clear of the floating project manager; after a dialog
// the keys go back to the window the command came from.
#include "app/shell/window_placement.h"

#include <Qsci/qsciscintilla.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include "app/app_harness.h"
#include "app/insertion/wizard_frame.h"
#include "app/projects/proj_man_frm.h"
#include "app/shell/commands.h"
#include "app/shell/qt_seams.h"

namespace tessary {
namespace {

using test::AppHarness;

TEST(WindowPlacement, KeepOnScreenMovesAndShrinksIntoTheAvailableArea) {
    const QRect screen(0, 0, 1280, 900);
    const struct {
        QRect frame, placed;
    } cases[] = {
        {{100, 100, 720, 560}, {100, 100, 720, 560}},  // fits: stays
        {{100, 500, 720, 560}, {100, 340, 720, 560}},  // bottom below the screen
        {{900, -30, 720, 560}, {560, 0, 720, 560}},    // right and top off
        {{0, 0, 1400, 1000}, {0, 0, 1280, 900}},       // larger than the screen
    };
    for (const auto& c : cases)
        EXPECT_EQ(app::KeepOnScreen(c.frame, screen), c.placed) << c.frame.y();
}

TEST(WindowPlacement, ClearOfMovesBesideTheObstacleWithinTheScreen) {
    const QRect screen(0, 0, 1280, 900);
    const QRect manager(373, 118, 368, 310);
    const struct {
        QRect frame, placed;
    } cases[] = {
        {{800, 300, 200, 100}, {800, 300, 200, 100}},  // clear already
        {{500, 300, 200, 100}, {741, 300, 200, 100}},  // to its right
        {{700, 200, 300, 100}, {741, 200, 300, 100}},
        {{300, 200, 700, 100}, {300, 428, 700, 100}},  // too wide for a side: below
    };
    for (const auto& c : cases)
        EXPECT_EQ(app::ClearOf(c.frame, {manager}, screen), c.placed) << c.frame.x();
}

TEST(WindowPlacement, AWizardOpensWhereTheProjectManagerDoesNotCoverIt) {
    AppHarness h;
    ProjManFrm* pm = ProjManFrm::Loaded();
    ASSERT_TRUE(pm && pm->isVisible());
    app::RunCommand("hyperanchormnu", h.active());
    QWidget* anchor = app::FindWizard("HyperAnchorfrm");
    ASSERT_NE(anchor, nullptr);
    // Where the dialog would open by itself: over its main window's middle, under the manager.
    ASSERT_TRUE(QRect(QPoint(0, 0), h.main().size()).contains(pm->frameGeometry().center()));
    EXPECT_FALSE(anchor->frameGeometry().intersects(pm->frameGeometry()));
    // Beside the manager, not somewhere far off.
    EXPECT_TRUE(pm->frameGeometry().adjusted(-1, -1, 1, 1).intersects(anchor->frameGeometry()))
        << anchor->frameGeometry().x() << "," << anchor->frameGeometry().y();
    EXPECT_TRUE(anchor->screen()->availableGeometry().contains(anchor->frameGeometry()));
}

TEST(WindowPlacement, AWindowPlacedOffTheScreenAsItShowsComesBack) {
    AppHarness h;
    frmMDI& main = h.main();
    main.hide();
    main.show();
    // Where a window manager might put it: bottom edge off the screen.
    const QRect screen = main.screen()->availableGeometry();
    main.move(20, screen.bottom() - 100);
    AppHarness::Settle();
    EXPECT_TRUE(screen.contains(main.frameGeometry())) << main.frameGeometry().y();
}

TEST(WindowPlacement, TheKeysGoBackToTheDocumentAfterADialog) {
    AppHarness h;
    QApplication::setActiveWindow(&h.main());
    h.active()->text1()->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), h.active()->text1());
    // While the box is open another window takes the focus, as a floating window can.
    QTimer::singleShot(0, [] {
        QApplication::setActiveWindow(ProjManFrm::Loaded());
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QMessageBox*>(w)) box->done(QMessageBox::Ok);
    });
    app::QtPrompts prompts;
    prompts.Message("Done", "Tessary", MsgIcon::None, MsgButtons::Ok);
    EXPECT_EQ(QApplication::activeWindow(), &h.main());
    EXPECT_EQ(QApplication::focusWidget(), h.active()->text1());
}

}  // namespace
}  // namespace tessary
