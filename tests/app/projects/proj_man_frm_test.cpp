// The project manager window as the user sees it, offscreen.
#include "app/projects/proj_man_frm.h"

#include <Qsci/qsciscintilla.h>
#include <gtest/gtest.h>

#include <QAction>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <fstream>

#include "app/app_harness.h"
#include "app/shell/window_topmost.h"
#include "core/projects/project_list.h"

namespace tessary {
namespace {

using test::AppHarness;

// Separators come back as "-", so one expected list checks the texts, their order and their
// grouping together. The ampersands stay in, which means the access keys are checked too.
QStringList Texts(const QList<QAction*>& actions) {
    QStringList out;
    for (QAction* a : actions) out << (a->isSeparator() ? QString("-") : a->text());
    return out;
}

// The rows from top to bottom, so a comparison also catches a wrong order or an entry listed
// twice.
QStringList Rows(QListWidget* list) {
    QStringList out;
    for (int i = 0; i < list->count(); ++i) out << list->item(i)->text();
    return out;
}

// Reads the flag Qt holds for the window, not the stacking on the screen, so it gives an answer
// with no window manager running.
bool OnTop(QWidget* w) {
    return w->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
}

// The harness has already started the application here, so Loaded() must give the window without
// the test opening it.
TEST(ProjManFrm, ShownAtStartWithItsMenusAndToolbar) {
    AppHarness h;
    ProjManFrm* pm = ProjManFrm::Loaded();
    ASSERT_NE(pm, nullptr);
    EXPECT_TRUE(pm->isVisible());
    EXPECT_TRUE(pm->isWindow());
    EXPECT_EQ(pm->windowTitle(), "Tessary Project Viewer");
    EXPECT_EQ(pm->pos(), QPoint(373, 118));
    EXPECT_EQ(pm->size(), QSize(366, 288));
    EXPECT_TRUE(OnTop(pm));
    EXPECT_EQ(pm->centralWidget(), pm->list1());

    // The four titles are checked first because the lines below reach each menu by its index in
    // this list.
    const QList<QAction*> menus = pm->menuBar()->actions();
    EXPECT_EQ(Texts(menus), QStringList({"&Project", "&Edit", "&Window", "P&ublish"}));
    // The list's own entries come first; the site's commands follow them.
    EXPECT_EQ(
        Texts(menus[0]->menu()->actions()).mid(0, 5),
        QStringList({"&Open Project", "&Save Project", "Save &As", "&Close Project Folder", "-"}));
    // The separator line that closes the list's entries is drawn.
    QMenu* project = menus[0]->menu();
    // The menu has to be shown before its geometry means anything. A QMenu may collapse a
    // separator it finds needless, and that one would have no height although it is still in
    // actions(). Index 4 is the "-" that ends the five entries compared above.
    project->popup(QPoint(0, 0));
    EXPECT_GT(project->actionGeometry(project->actions().at(4)).height(), 0);
    project->hide();
    EXPECT_EQ(Texts(menus[1]->menu()->actions()).mid(0, 3),
              QStringList({"&Add File", "&Remove File", "&Open In Editor"}));
    EXPECT_EQ(Texts(menus[2]->menu()->actions()), QStringList({"&Keep On Top"}));
    EXPECT_TRUE(pm->action("mnuWKeepOnTop")->isChecked());

    // Built the way Texts() does it, but from the tool tips, since these are what the user reads
    // on an icon button. Each button must also have an icon.
    QStringList tips;
    for (QAction* a : pm->toolbar()->actions()) {
        tips << (a->isSeparator() ? QString("-") : a->toolTip());
        if (!a->isSeparator()) {
            EXPECT_FALSE(a->icon().isNull()) << a->toolTip().toStdString();
        }
    }
    EXPECT_EQ(tips,
              QStringList({"Open A Java Project File", "Save Java Project File",
                           "Close The Project Folder", "-", "Add File To Project",
                           "Remove File From Project", "Open File To Edit", "-", "Keep On Top"}));
    // The toolbar makes its own button for an action. Finding it through the menu's action shows
    // that both share one QAction, and so one check mark.
    auto* button9 =
        qobject_cast<QToolButton*>(pm->toolbar()->widgetForAction(pm->action("mnuWKeepOnTop")));
    ASSERT_NE(button9, nullptr);
    EXPECT_TRUE(button9->isChecked());  // shown pressed, as the menu item is checked
}

// One project with two entries is carried through opening, double-click, refusal, removal and
// adding again. Each step starts from the list the step before left, so their order matters.
TEST(ProjManFrm, TheListFollowsTheProjectAndADoubleClickOpensAnEntry) {
    AppHarness h;
    ProjManFrm* pm = ProjManFrm::Loaded();
    const std::string page = h.Path("page.htm");
    std::ofstream(page, std::ios::binary) << "<p>hello";
    const std::string project = h.Path("site.tsp");
    // The test does not create /web/a.htm: the list shows an entry as it is written in the project
    // file. Only the second entry, row 1, is a real file that can be opened.
    std::ofstream(project, std::ios::binary) << "/web/a.htm\r\n" << page << "\r\n";

    // The paths put in prompts.files answer the next file dialog, so the command runs through
    // without one on the screen.
    h.prompts.files = {project};
    pm->action("mnuPOpen")->trigger();
    EXPECT_EQ(Rows(pm->list1()), QStringList({"/web/a.htm", QString::fromStdString(page)}));

    QListWidget* list = pm->list1();
    // visualItemRect() gives viewport coordinates, and so the clicks below go to list->viewport()
    // and not to the list itself.
    const QPoint at = list->visualItemRect(list->item(1)).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
    // An ASSERT, because back() on an empty vector is undefined.
    ASSERT_FALSE(h.prompts.messages.empty());
    // The double-click first shows a message whose whole text is the entry's path, then opens the
    // file.
    EXPECT_EQ(h.prompts.LastMessage(), page);
    EXPECT_EQ(h.prompts.messages.back().title, "Tessary");
    ASSERT_NE(h.active(), nullptr);
    EXPECT_EQ(h.active()->windowTitle(), QString::fromStdString(page));
    EXPECT_EQ(h.active()->text1()->text(), "<p>hello");

    // File Open of a listed file is refused; Remove File of the selected entry lets it in again.
    h.prompts.files = {page};
    // The page is still in the project list from the steps above, and that makes this open end in
    // the message.
    h.main().action("mnuFOpen")->trigger();
    EXPECT_EQ(h.prompts.LastMessage(), "File Already Loaded");
    list->setCurrentRow(1);
    pm->action("mnuERemoveFile")->trigger();
    EXPECT_EQ(Rows(list), QStringList({"/web/a.htm"}));
    // Removing an entry leaves no row selected instead of moving on to the next one. That is why
    // the second Remove File below cannot take /web/a.htm by accident.
    EXPECT_EQ(pm->selectedIndex(), -1);
    pm->action("mnuERemoveFile")->trigger();  // nothing selected: nothing removed
    EXPECT_EQ(Rows(list), QStringList({"/web/a.htm"}));
    h.prompts.files = {page};
    h.main().action("mnuFOpen")->trigger();
    EXPECT_EQ(Rows(list), QStringList({"/web/a.htm", QString::fromStdString(page)}));
    // The window there from the start, the one from the double-click and the one from the last
    // File Open make 3. The refused open added none.
    EXPECT_EQ(h.windows().size(), 3u);
}

// Two cases that differ: an empty list gives no message at all, while a list with entries but no
// selection gives one message with no text.
TEST(ProjManFrm, OpenInEditorWithoutASelectionShowsAnEmptyMessageAndOpensNothing) {
    AppHarness h;
    ProjManFrm* pm = ProjManFrm::Loaded();
    pm->action("mnuEOpenInEditor")->trigger();  // empty list: nothing
    EXPECT_TRUE(h.prompts.messages.empty());
    // The file need not exist to be added; the path goes into the list as chosen.
    h.prompts.files = {"/web/a.htm"};
    pm->action("mnuEAddFile")->trigger();
    EXPECT_EQ(Rows(pm->list1()), QStringList({"/web/a.htm"}));
    // clearSelection() drops the selection but leaves Qt's current row as it is, so the command is
    // tested on the selection.
    pm->list1()->clearSelection();
    pm->action("mnuEOpenInEditor")->trigger();
    ASSERT_EQ(h.prompts.messages.size(), 1u);
    EXPECT_EQ(h.prompts.messages[0].text, "");
    // Still only the window that was there from the start.
    EXPECT_EQ(h.windows().size(), 1u);
}

// Qt hides a window when setWindowFlags() changes its flags, and showing it again may move it. So
// each toggle is followed by a look at the geometry, and the first also at the visibility.
TEST(ProjManFrm, KeepOnTopTogglesTheBandAndKeepsPlaceAndSize) {
    AppHarness h;
    ProjManFrm* pm = ProjManFrm::Loaded();
    const QRect before = pm->geometry();
    QAction* keep = pm->action("mnuWKeepOnTop");
    keep->trigger();
    EXPECT_FALSE(keep->isChecked());
    EXPECT_FALSE(OnTop(pm));
    EXPECT_TRUE(pm->isVisible());
    EXPECT_EQ(pm->geometry(), before);
    pm->activateWindow();
    // activateWindow() only asks the window system for activation; this call makes the window
    // active within Qt whatever the platform does.
    QApplication::setActiveWindow(pm);
    AppHarness::Settle();
    EXPECT_FALSE(OnTop(pm));  // activation applies the check mark's state
    keep->trigger();
    EXPECT_TRUE(OnTop(pm));
    EXPECT_EQ(pm->geometry(), before);

    // The helper must do the same for a plain widget that is not the project manager: set the
    // flag, keep it shown, keep its place.
    QWidget other;
    other.setGeometry(10, 20, 200, 100);
    other.show();
    app::SetWindowTopmost(&other, true);
    EXPECT_TRUE(OnTop(&other));
    EXPECT_TRUE(other.isVisible());
    EXPECT_EQ(other.geometry(), QRect(10, 20, 200, 100));
}

// close() returning false means the close was not accepted: the window is hidden, and the same
// object and its list are there for the next show().
TEST(ProjManFrm, CloseOnlyHidesAndTheListStays) {
    AppHarness h;
    ProjManFrm* pm = ProjManFrm::Loaded();
    // Added through the editor's project list and not through the window, so the row found below
    // shows that the window follows that list.
    h.editor().Projects().AddToProjectList("/web/a.htm");
    EXPECT_FALSE(pm->close());
    EXPECT_FALSE(pm->isVisible());
    EXPECT_EQ(ProjManFrm::Loaded(), pm);
    pm->show();
    pm->action("mnuPClose")->trigger();
    EXPECT_FALSE(pm->isVisible());
    EXPECT_EQ(Rows(pm->list1()), QStringList({"/web/a.htm"}));
    EXPECT_EQ(h.editor().Projects().CurrentProjectPath, "Untitled Project");
}

// Passing false holds back the start, because the files must be in the start folder before Start()
// looks for them. The document is given by its bare name and must come out with its full path.
TEST(ProjManFrm, StartedWithADocumentListsProject1AndTheDocument) {
    AppHarness h(false);
    std::ofstream(h.Path("start/Project1.tsp"), std::ios::binary) << "/web/a.htm\r\n";
    std::ofstream(h.Path("start/page.htm"), std::ios::binary) << "x";
    h.app->Start({"page.htm"});
    ProjManFrm* pm = ProjManFrm::Loaded();
    ASSERT_NE(pm, nullptr);
    EXPECT_TRUE(pm->isVisible());
    const QString page = QString::fromStdString(h.Path("start/page.htm"));
    // The project's own entry comes first and the document is added after it.
    EXPECT_EQ(Rows(pm->list1()), QStringList({"/web/a.htm", page}));
    ASSERT_EQ(h.windows().size(), 2u);
    EXPECT_EQ(h.active()->windowTitle(), page);
    // Project1.tsp supplied an entry, yet the title still says the project is untitled.
    EXPECT_EQ(h.main().windowTitle(), "Tessary - Untitled Project");
}

}  // namespace
}  // namespace tessary
