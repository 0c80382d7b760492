// Windows open on their screen and dialogs clear of the floating project manager; after a dialog
// the keys go back to the window the command came from.
#include "app/shell/window_placement.h"

#include <Qsci/qsciscintilla.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <fstream>
#include <optional>

#include "app/app_harness.h"
#include "app/insertion/wizard_frame.h"
#include "app/projects/proj_man_frm.h"
#include "app/shell/commands.h"
#include "app/shell/help_viewer.h"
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

// At 1280 x 800 the manager leaves no room beside it for the larger windows: they go where they
// show whole at a smaller size, or, when nothing would show them, keep their place and are kept
// above the manager. The main window only needs its title, menus and toolbar to show.
TEST(WindowPlacement, At1280x800LargeWindowsShrinkBesideTheManagerOrFindNoPlace) {
    const QRect screen(0, 0, 1280, 800);
    const QRect manager(373, 118, 368, 313);  // its frame as the window manager draws it
    const struct {
        const char* what;
        QRect frame;
        QSize smallest;  // the frame's size for a window of one size
        int mustShow;    // the top of the frame that must show; -1: all of it
        std::optional<QRect> placed;
    } cases[] = {
        {"help viewer", {0, 0, 722, 590}, {481, 393}, -1, QRect(741, 0, 539, 590)},
        {"file dialog", {263, 150, 756, 500}, {504, 333}, -1, QRect(263, 431, 756, 369)},
        {"table wizard", {320, 190, 640, 420}, {640, 420}, -1, std::nullopt},
        {"small dialog", {500, 300, 300, 150}, {300, 150}, -1, QRect(741, 300, 300, 150)},
        {"main window", {378, 125, 902, 675}, {902, 675}, 95, QRect(378, 23, 902, 675)},
        {"main window clear", {0, 0, 902, 675}, {902, 675}, 95, QRect(0, 0, 902, 675)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(app::PlaceClearOf(c.frame, c.smallest, c.mustShow, {manager}, screen), c.placed)
            << c.what;
    }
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

// Clear of the manager, or kept above it.
void ExpectNotCoveredByTheManager(const QWidget* w, const char* what) {
    const ProjManFrm* pm = ProjManFrm::Loaded();
    ASSERT_TRUE(pm && pm->isVisible());
    ASSERT_TRUE(w && w->isVisible()) << what;
    const bool above = w->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(above || !w->frameGeometry().intersects(pm->frameGeometry()))
        << what << " at " << w->frameGeometry().x() << "," << w->frameGeometry().y() << " "
        << w->frameGeometry().width() << "x" << w->frameGeometry().height();
}

TEST(WindowPlacement, TheHelpViewerTheFileDialogAndALargeWizardAreNotCoveredByTheManager) {
    AppHarness h;
    std::ofstream(h.Path("help.htm")) << "<h1>Help</h1>";
    app::HelpViewer& viewer = app::TheHelpViewer(&h.main());
    viewer.showFile(QString::fromStdString(h.Path("help.htm")));
    AppHarness::Settle();
    ExpectNotCoveredByTheManager(&viewer, "help viewer");

    app::RunCommand("tablewizmnu", h.active());
    AppHarness::Settle();
    ExpectNotCoveredByTheManager(app::FindWizard("TableWiz"), "table wizard");

    bool seen = false;
    QTimer::singleShot(0, [&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<QFileDialog*>(w); d && d->isVisible()) {
                seen = true;
                ExpectNotCoveredByTheManager(d, "file dialog");
                d->reject();
            }
    });
    app::QtPrompts prompts;
    FileDialogState state;
    state.Title = "Open File";
    state.Filter = "All|*.*";
    prompts.ShowFileDialog(FileDialogKind::Open, state);
    EXPECT_TRUE(seen);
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
