// The project manager's site commands in the running editor, offscreen: their menu entries, the
// dialogs as every dialog must be, Check Site's rows leading to their places, and a rename whose
// changes are listed first, made in an open window as one Undo step, or not made at all.
#include <Qsci/qsciscintilla.h>
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMap>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <functional>

#include "app/analysis/check_window.h"
#include "app/app_harness.h"
#include "app/dialog_checks.h"
#include "app/projects/proj_man_frm.h"
#include "app/shell/commands.h"
#include "app/shell/dialog_rules.h"
#include "app/site/site_dialogs.h"
#include "core/site/site_fixture.h"

namespace tessary {
namespace {

using test::AppHarness;
using test::SiteFolder;

// Separators become "-" and the ampersands stay, so one comparison covers the order, the grouping
// and the access keys of a menu.
QStringList Captions(QMenu* menu) {
    QStringList out;
    for (QAction* a : menu->actions()) out << (a->isSeparator() ? "-" : a->text());
    return out;
}

TEST(SiteCommands, FollowTheProjectManagersOwnEntries) {
    AppHarness h;
    ProjManFrm& pm = ProjManFrm::Load(*h.app);
    QMenu* project = pm.findChild<QMenu*>("mnuProject");
    QMenu* edit = pm.findChild<QMenu*>("mnuEdit");
    ASSERT_TRUE(project && edit);
    EXPECT_EQ(Captions(project), (QStringList{"&Open Project", "&Save Project", "Save &As",
                                              "&Close Project Folder", "-", "Chec&k Site..."}));
    EXPECT_EQ(Captions(edit),
              (QStringList{"&Add File", "&Remove File", "&Open In Editor", "-",
                           "Re&name or Move...", "Find in F&iles...", "Replace in Fi&les..."}));
    // Exactly one handler for each name: an entry without one fails here, and so does one
    // registered twice.
    for (const char* name :
         {"mnuPCheckSite", "mnuERenameFile", "mnuEFindInFiles", "mnuEReplaceInFiles"})
        EXPECT_EQ(app::CommandHandlers(name), 1u) << name;
}

// Runs `act` on the modal dialog named `name` as soon as it shows.
void WhenShown(const QString& name, std::function<void(QWidget*)> act, int tries = 600) {
    // A modal dialog holds up the command that opens it, so this has to be called before the
    // command runs; the timer then fires inside the dialog's own event loop. It looks every 20 ms,
    // about 12 seconds in all with 600 tries. The captures are copies because this call has
    // returned by then.
    QTimer::singleShot(20, [=] {
        QWidget* w = QApplication::activeModalWidget();
        if (w && w->objectName() == name && w->isVisible()) {
            act(w);
        } else if (tries > 0) {
            // Another modal dialog in front counts as not shown yet, so the wait for a second
            // dialog can begin while the first is still open.
            WhenShown(name, act, tries - 1);
        } else {
            // Closing whatever modal dialog is in front lets the blocked command return, so the
            // test ends with a failure instead of hanging.
            ADD_FAILURE() << name.toStdString() << " never showed";
            if (w) w->close();
        }
    });
}

// ASSERT_NE leaves only this helper: when the button is missing the failure is recorded and the
// caller goes on.
void Click(QWidget* dialog, const char* button) {
    QPushButton* b = dialog->findChild<QPushButton*>(button);
    ASSERT_NE(b, nullptr) << button;
    b->click();
}

// Alt and a letter reaches one control: a letter two captions share only moves between them.
void ExpectAccessKeysOnce(QWidget* d) {
    // Maps each letter, in lower case, to the first caption that uses it, so a clash can name both
    // captions.
    QMap<QChar, QString> seen;
    auto take = [&](const QString& caption) {
        // Stepping by two passes over the letter just read, or over the second half of a doubled
        // ampersand, which shows as a plain one. In "A&&B&C" the pair at 1 is skipped, the search
        // goes on from 3 and finds the C. An ampersand at the very end marks nothing and ends the
        // loop.
        for (qsizetype i = caption.indexOf('&'); i >= 0 && i + 1 < caption.size();
             i = caption.indexOf('&', i + 2)) {
            if (caption[i + 1] == '&') continue;
            const QChar key = caption[i + 1].toLower();
            EXPECT_FALSE(seen.contains(key))
                << "Alt+" << QString(key).toStdString() << ": " << seen.value(key).toStdString()
                << " and " << caption.toStdString();
            seen.insert(key, caption);
        }
    };
    // isVisibleTo asks whether the control would show together with the dialog, so controls hidden
    // on purpose may share a letter with visible ones.
    for (QAbstractButton* b : d->findChildren<QAbstractButton*>())
        if (b->isVisibleTo(d)) take(b->text());
    // A label's access key moves the focus to its buddy; without a buddy the letter does nothing
    // and cannot clash.
    for (QLabel* l : d->findChildren<QLabel*>())
        if (l->isVisibleTo(d) && l->buddy()) take(l->text());
    for (QGroupBox* g : d->findChildren<QGroupBox*>())
        if (g->isVisibleTo(d)) take(g->title());
}

// Shows the dialog without running it modally, so the checks run straight through here. The tab
// order is set by position before the Tab check walks it.
void ExpectADialogAsEveryDialogIs(QWidget* d) {
    SCOPED_TRACE(d->objectName().toStdString());
    d->show();
    ExpectAccessKeysOnce(d);
    app::OrderTabChainByPosition(d);
    AppHarness::Settle();
    // With these allowances the frame may be at most 1264 wide and 752 high.
    EXPECT_LE(d->frameGeometry().width() + 16, 1280);
    EXPECT_LE(d->frameGeometry().height() + 48, 800);
    EXPECT_EQ(d->minimumSize(), d->maximumSize()) << "one size";
    test::ExpectTabFollowsTheLayout(d);
    test::ExpectNamedControls(d);
    d->close();
}

// The dialogs are built directly, with no command and no project behind them, so the paths and
// file names given here need not exist.
TEST(SiteDialogs, FitTabInReadingOrderAndNameTheirFields) {
    AppHarness h;
    QWidget* parent = &h.main();
    app::frmCheckSite check(parent, {}, {"index.htm", "about.htm"});
    ExpectADialogAsEveryDialogIs(&check);
    app::frmFindInFiles find(parent, false, {});
    find.findWhat()->setText("x");
    ExpectADialogAsEveryDialogIs(&find);
    app::frmFindInFiles replace(parent, true, {});
    replace.findWhat()->setText("x");
    replace.folderFiles()->setChecked(true);
    ExpectADialogAsEveryDialogIs(&replace);
    app::frmRenameFile rename(parent, {"/site/a.htm", "/site/a.htm"});
    ExpectADialogAsEveryDialogIs(&rename);
    // A plan made by hand with one file and one row, enough for the list of changes to have
    // something to show.
    site::RewritePlan plan;
    plan.Summary = "Rename a.htm to b.htm: 1 reference in 1 file.";
    plan.Changes.push_back({});
    plan.Changes[0].Display = "index.htm";
    plan.Changes[0].Rows.push_back({3, 10, 0, 5, "a.htm", "b.htm"});
    app::frmSiteChanges changes(parent, plan);
    ExpectADialogAsEveryDialogIs(&changes);
    // The list of changes shows its rows.
    EXPECT_GE(changes.changes()->height(), 200);
    EXPECT_GE(changes.height(), 250);
    // The start page keeps what is typed, letter case and all.
    check.show();
    // index.htm is among the choices given to this dialog above. An editable combo box by default
    // completes without regard to case, which could turn the typed INDEX.htm into the listed
    // spelling.
    QComboBox* start = check.startPage();
    start->setFocus();
    start->clearEditText();
    QTest::keyClicks(start, "INDEX.htm");
    // Leaving the field is part of the check, as the text could still be replaced when the editing
    // ends.
    QTest::keyClick(start, Qt::Key_Tab);
    EXPECT_EQ(start->currentText(), "INDEX.htm");
}

// Runs a command that fills the results window and waits until its work is done.
frmCheck* RunToTheEnd(const char* command) {
    // Any dialog the command opens must already have its WhenShown waiting, since the call does
    // not return while a modal dialog is open.
    app::RunCommand(command);
    frmCheck* form = frmCheck::Loaded();
    // Waits only while the work is running: once it is done no further signal comes, and the wait
    // would last its full minute and fail. The form may be null, which the callers check.
    if (form && form->Running()) {
        QSignalSpy spy(form, &frmCheck::checkFinished);
        EXPECT_TRUE(spy.wait(60000)) << command << " did not finish";
    }
    return form;
}

// A small site with two faults on disk: index.htm shows a picture that does not exist, and
// docs/a.htm links to an anchor that index.htm lacks. The link from index.htm to docs/a.htm is
// good.
struct ProjectSite {
    SiteFolder folder{"gui"};
    std::string project;
    ProjectSite() {
        folder.Write("index.htm", SiteFolder::Page("<a href=\"docs/a.htm\">A</a>\r\n"
                                                   "<img src=\"pic.png\" alt=\"\">"));
        folder.Write("docs/a.htm", SiteFolder::Page("<a href=\"../index.htm#none\">home</a>"));
        project = folder.Project({"index.htm", "docs/a.htm"});
    }
};

TEST(CheckSite, RowsByFileLeadToTheirPlacesAndAnOpenWindowCountsAsItStands) {
    AppHarness h;
    ProjectSite s;
    // Entries relative to the project file's folder, which is not the current one.
    s.folder.Write("site.tsp", "index.htm\r\ndocs\\a.htm\r\n");
    h.editor().Projects().OpenProjectFile(s.project);
    // The open window of docs/a.htm has fixed its link, unsaved.
    frmNotePad* open =
        static_cast<frmNotePad*>(h.editor().OpenDocumentFile(s.folder.Path("docs/a.htm")));
    ASSERT_NE(open, nullptr);
    // The file on disk still has the broken anchor. If the check read it instead of this window, a
    // second file would appear in the results.
    open->target().SetText(SiteFolder::Page("<a href=\"../index.htm\">home</a>"));
    WhenShown("frmCheckSite", [](QWidget* d) {
        static_cast<app::frmCheckSite*>(d)->structure()->setChecked(false);
        Click(d, "OK");
    });
    frmCheck* form = RunToTheEnd("mnuPCheckSite");
    ASSERT_NE(form, nullptr);
    QTreeWidget* list = form->results();
    // One group only: docs/a.htm has no findings left, and a file without findings gets no entry.
    ASSERT_EQ(list->topLevelItemCount(), 1);
    QTreeWidgetItem* file = list->topLevelItem(0);
    EXPECT_EQ(file->text(0), "index.htm (1)");
    ASSERT_EQ(file->childCount(), 1);
    QTreeWidgetItem* row = file->child(0);
    EXPECT_EQ(row->text(0), "4");
    EXPECT_EQ(row->text(1), "11");
    EXPECT_EQ(row->text(2), "Error");
    EXPECT_EQ(row->text(3), "Missing file: pic.png (src=\"pic.png\")");
    EXPECT_NE(form->summary()->text().toStdString().find("Check Site: 2 pages"), std::string::npos);
    // index.htm is not open: choosing its row opens it and selects the reference.
    form->Choose(row);
    frmNotePad* index = h.active();
    ASSERT_NE(index, nullptr);
    EXPECT_EQ(index->document().Path(), s.folder.Path("index.htm"));
    // The selection is the attribute's value alone, without its quotes.
    EXPECT_EQ(index->target().SelText(), "pic.png");
    EXPECT_EQ(h.windows().size(), 3u);  // the first empty window, docs/a.htm and index.htm
    // The project keeps its entries as written, without the opened file a second time.
    EXPECT_EQ(h.editor().Projects().Entries(),
              (std::vector<std::string>{"index.htm", "docs\\a.htm"}));
}

// The word stands once in docs/a.htm, as the link's text, and once in extra/notes.htm, which is
// found only because the folder's files are searched too.
TEST(FindInFiles, ARowOfTheFolderOpensItsFileAndLeavesTheProjectAsItWas) {
    AppHarness h;
    ProjectSite s;
    s.folder.Write("site.tsp", "index.htm\r\ndocs\\a.htm\r\n");
    // In the project's folder, but not in the project.
    s.folder.Write("extra/notes.htm", "<p>home again</p>\r\n");
    // Taken after the entries are rewritten, so the comparison at the end is with the text the
    // project was opened from.
    const std::string before = s.folder.Read("site.tsp");
    h.editor().Projects().OpenProjectFile(s.project);
    WhenShown("frmFindInFiles", [](QWidget* d) {
        auto* f = static_cast<app::frmFindInFiles*>(d);
        f->findWhat()->setText("home");
        f->matchCase()->setChecked(true);
        f->folderFiles()->setChecked(true);
        Click(d, "OK");
    });
    frmCheck* form = RunToTheEnd("mnuEFindInFiles");
    ASSERT_NE(form, nullptr);
    QTreeWidget* list = form->results();
    ASSERT_EQ(list->topLevelItemCount(), 2);
    EXPECT_EQ(list->topLevelItem(0)->text(0), "docs/a.htm (1)");
    EXPECT_EQ(list->topLevelItem(1)->text(0), "extra/notes.htm (1)");
    // Each row is chosen in turn, so extra/notes.htm is opened last and is the active window the
    // next check looks at.
    for (int i = 0; i < 2; ++i) {
        form->Choose(list->topLevelItem(i)->child(0));
        ASSERT_NE(h.active(), nullptr);
        EXPECT_EQ(h.active()->target().SelText(), "home");
    }
    EXPECT_EQ(h.active()->document().Path(), s.folder.Path("extra/notes.htm"));
    EXPECT_EQ(h.windows().size(), 3u);  // the first empty window and the two files
    EXPECT_EQ(h.editor().Projects().Entries(),
              (std::vector<std::string>{"index.htm", "docs\\a.htm"}));
    // Saving shows what the project really holds: had opening extra/notes.htm added an entry, the
    // file would now differ.
    h.editor().Projects().SaveProject();
    EXPECT_EQ(s.folder.Read("site.tsp"), before);
}

TEST(RenameOrMove, ListsTheChangesAndCancelWritesNothing) {
    AppHarness h;
    ProjectSite s;
    h.editor().Projects().OpenProjectFile(s.project);
    const std::string before = s.folder.Read("index.htm");
    // The wait for the second dialog is set up inside the first, before OK is pressed, because
    // that press is what leads to the list of changes.
    WhenShown("frmRenameFile", [&](QWidget* d) {
        auto* f = static_cast<app::frmRenameFile*>(d);
        f->from()->setText(QString::fromStdString(s.folder.Path("docs/a.htm")));
        f->to()->setText(QString::fromStdString(s.folder.Path("b.htm")));
        WhenShown("frmSiteChanges", [](QWidget* list) {
            auto* tree = list->findChild<QTreeWidget*>("lstChanges");
            ASSERT_NE(tree, nullptr);
            // The first entry is the rename itself and the files with changed references follow.
            // Columns 2 and 3 of a row hold the old and the new reference as written in the page.
            EXPECT_EQ(tree->topLevelItem(0)->text(0), "Rename docs/a.htm to b.htm");
            EXPECT_EQ(tree->topLevelItem(1)->text(0), "index.htm (1)");
            EXPECT_EQ(tree->topLevelItem(1)->child(0)->text(2), "docs/a.htm");
            EXPECT_EQ(tree->topLevelItem(1)->child(0)->text(3), "b.htm");
            Click(list, "Cancel");
        });
        Click(d, "OK");
    });
    app::RunCommand("mnuERenameFile");
    AppHarness::Settle();
    // Cancel in the list gives up the whole command: the page, the file's place and the project's
    // entry all stay.
    EXPECT_EQ(s.folder.Read("index.htm"), before);
    EXPECT_TRUE(s.folder.Exists("docs/a.htm"));
    EXPECT_FALSE(s.folder.Exists("b.htm"));
    EXPECT_EQ(h.editor().Projects().Entries()[1], s.folder.Path("docs/a.htm"));
}

TEST(RenameOrMove, AnOpenWindowChangesAsOneStepThatUndoTakesBack) {
    AppHarness h;
    ProjectSite s;
    h.editor().Projects().OpenProjectFile(s.project);
    auto* index = static_cast<frmNotePad*>(h.editor().OpenDocumentFile(s.folder.Path("index.htm")));
    auto* moved =
        static_cast<frmNotePad*>(h.editor().OpenDocumentFile(s.folder.Path("docs/a.htm")));
    ASSERT_TRUE(index && moved);
    // Copies of both texts from before the rename; the undo at the end must give back exactly
    // these.
    const std::string indexBefore(index->target().Text());
    const std::string movedBefore(moved->target().Text());
    WhenShown("frmRenameFile", [&](QWidget* d) {
        auto* f = static_cast<app::frmRenameFile*>(d);
        f->from()->setText(QString::fromStdString(s.folder.Path("docs/a.htm")));
        f->to()->setText(QString::fromStdString(s.folder.Path("b.htm")));
        WhenShown("frmSiteChanges", [](QWidget* list) { Click(list, "OK"); });
        Click(d, "OK");
    });
    app::RunCommand("mnuERenameFile");
    AppHarness::Settle();
    // The file moved on disk; the windows changed, unsaved; the files' texts are as they were.
    EXPECT_TRUE(s.folder.Exists("b.htm"));
    EXPECT_FALSE(s.folder.Exists("docs/a.htm"));
    // Seen from index.htm, docs/a.htm becomes b.htm. The moved page now lies beside index.htm, so
    // its own link loses the "../" but keeps its anchor, even though that anchor does not exist.
    EXPECT_EQ(std::string(index->target().Text()),
              SiteFolder::Page("<a href=\"b.htm\">A</a>\r\n"
                               "<img src=\"pic.png\" alt=\"\">"));
    EXPECT_EQ(std::string(moved->target().Text()),
              SiteFolder::Page("<a href=\"index.htm#none\">home</a>"));
    // The window follows its file to the new path, though its changed text is not saved yet.
    EXPECT_EQ(moved->document().Path(), s.folder.Path("b.htm"));
    EXPECT_TRUE(index->document().Changed());
    EXPECT_EQ(s.folder.Read("index.htm"), indexBefore);
    EXPECT_EQ(h.editor().Projects().Entries()[1], s.folder.Path("b.htm"));
    // Has to come first, as back() on an empty list is undefined. The 16 characters compared below
    // are the first sentence of the message.
    ASSERT_FALSE(h.prompts.messages.empty());
    EXPECT_EQ(h.prompts.messages.back().text.substr(0, 16), "Changed 4 files.");
    // One Undo takes each window's part back.
    index->text1()->undo();
    // Each window has its own undo history, so each gets one call. A change made in several steps
    // would come back only in part and fail the comparisons.
    moved->text1()->undo();
    EXPECT_EQ(std::string(index->target().Text()), indexBefore);
    EXPECT_EQ(std::string(moved->target().Text()), movedBefore);
}

}  // namespace
}  // namespace tessary
