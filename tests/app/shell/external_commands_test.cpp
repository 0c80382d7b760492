// The Run, Preferences, FTP and Help entries, F1 everywhere, and the recent-file items, as the
// user reaches them in the running editor.
#include <Qsci/qsciscintilla.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QAction>
#include <QCoreApplication>
#include <QDialog>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QRegularExpression>
#include <QSet>
#include <QSettings>
#include <QTest>
#include <QTextBrowser>
#include <filesystem>

#include "app/app_harness.h"
#include "app/shell/help_viewer.h"
#include "app/shell/picture_button.h"
#include "app/shell/qt_seams.h"
#include "core/documents/file_io.h"
#include "core/shell/program_paths.h"
#include "core/shell/recent_files.h"

namespace tessary {
namespace {

using app::HelpViewer;
using app::Q;
using app::S;
using test::AppHarness;

// Each test gets a fresh harness with a document window already active. The harness collects
// launches, messages and file dialogs in lists, and the tests read their results from there.
class ExternalCommands : public ::testing::Test {
protected:
    void SetUp() override {
        // Four different paths, so the program of a recorded launch tells which setting the menu
        // entry used.
        auto& p = h.editor().Programs();
        p.BrowserPath = "/opt/net/browse";
        p.GraphicEditorPath = "/opt/paint/edit";
        p.MapEditorPath = "/opt/maps/mapper";
        p.UserProgramPath = "/home/u/mine";
    }
    // Needs at least one recorded launch, since back() on an empty container is undefined. A test
    // that is not sure of one checks the count first.
    const test::Launch& Last() { return h.launcher.launches.back(); }
    // Qt matches window shortcuts against the active window, so the window is shown and activated
    // and the pending events are handled before a test sends it a key.
    void Activate(QWidget* w) {
        w->show();
        w->activateWindow();
        QApplication::setActiveWindow(w);
        QCoreApplication::processEvents();
    }
    // Looked up anew on each call: it is null until the help has been opened once, so a pointer
    // kept from before could not show that.
    HelpViewer* Viewer() { return app::FindHelpViewer(&h.main()); }
    AppHarness h;
};

TEST_F(ExternalCommands, TheRunMenuStartsEachProgramWithItsArgument) {
    // The space in the folder name shows that the path reaches the browser as one argument,
    // neither split nor quoted.
    h.active()->document().SetPath("/web/a b/index.htm");
    h.active()->action("previewmnu")->trigger();
    EXPECT_EQ(Last().program, "/opt/net/browse");
    EXPECT_EQ(Last().argument, "/web/a b/index.htm");
    EXPECT_EQ(h.active()->action("previewmnu")->shortcut(), QKeySequence("Ctrl+Z"));

    QTest::mouseClick(h.main().toolbar()->findChild<app::IconButton*>("Image3"), Qt::LeftButton);
    EXPECT_EQ(Last().argument, "/web/a b/index.htm");

    h.active()->action("edgraphmnu")->trigger();
    EXPECT_EQ(Last().program, "/opt/paint/edit");
    // An empty argument is not the same as none: the graphic editor is started with an empty
    // string, the map editor and the user program below with no argument at all.
    EXPECT_EQ(Last().argument, std::optional<std::string>(""));

    h.active()->action("mapappmnu")->trigger();
    EXPECT_EQ(Last().program, "/opt/maps/mapper");
    EXPECT_EQ(Last().argument, std::nullopt);
    h.active()->action("StartUsrPromnu")->trigger();
    EXPECT_EQ(Last().program, "/home/u/mine");
    EXPECT_EQ(Last().argument, std::nullopt);
    // Five launches: the preview entry, the toolbar button, the graphic editor, the map editor and
    // the user program. A trigger that started something twice would show here.
    EXPECT_EQ(h.launcher.launches.size(), 5u);
    EXPECT_TRUE(h.prompts.messages.empty());
}

TEST_F(ExternalCommands, PreferencesAskWithTheirTitlesAndKeepTheChoice) {
    struct Entry {
        const char* item;
        const char* title;
        ProgramSetting setting;
    } entries[] = {
        {"selbrowser", "Select browser", ProgramSetting::Browser},
        {"SelGraphPro", "Select Graphic Editor", ProgramSetting::GraphicEditor},
        {"selmapromnu", "Select Image Map Editor", ProgramSetting::MapEditor},
        {"SelUsrProMnu", "Select User Defined favorite App", ProgramSetting::UserProgram},
    };
    for (const Entry& e : entries) {
        // The item's name makes each choice different, such as /usr/local/bin/selbrowser, so a
        // choice stored under the wrong setting fails the comparison.
        const std::string chosen = std::string("/usr/local/bin/") + e.item;
        // The answer is queued before the trigger, because the file dialog is asked and answered
        // while the action runs.
        h.prompts.files = {chosen};
        h.active()->action(e.item)->trigger();
        EXPECT_EQ(h.prompts.dialogs.back().state.Title, e.title);
        EXPECT_EQ(h.editor().Programs().Path(e.setting), chosen);
        // The choice must reach the disk as well as memory: the setting's own file holds just the
        // path and a CR LF.
        EXPECT_EQ(ReadWholeFile(h.editor().Programs().PathFile(e.setting)).bytes, chosen + "\r\n");
    }
}

// The first start's questions name the entries that use the program and change it as the menus
// show them.
TEST_F(ExternalCommands, TheStartUpQuestionsNameTheMenuEntriesAsShown) {
    frmNotePad* w = h.active();
    // Menu texts carry & as the mark of the access key, which the user does not see; a title such
    // as "&File" is compared as "File".
    auto shown = [](const QMenu* m) { return S(m->title().remove('&')); };
    const struct {
        ProgramSetting setting;
        const char *use, *change;
    } rows[] = {
        {ProgramSetting::Browser, "previewmnu", "selbrowser"},
        {ProgramSetting::GraphicEditor, "edgraphmnu", "SelGraphPro"},
        {ProgramSetting::MapEditor, "mapappmnu", "selmapromnu"},
        {ProgramSetting::UserProgram, "StartUsrPromnu", "SelUsrProMnu"},
    };
    for (const auto& r : rows) {
        const std::string note = InfoFor(r.setting).StartUpNote;
        // The expected route is built from the live menus, title and entry joined by U+203A, so
        // renaming an entry without changing the note fails here.
        const std::string use =
            shown(w->menu("usrmnu")) + " \u203A " + S(w->action(r.use)->text().remove('&'));
        const std::string change = shown(w->menu("mnuFile")) + " \u203A " +
                                   shown(w->menu("prefmnu")) + " \u203A " +
                                   S(w->action(r.change)->text().remove('&'));
        EXPECT_NE(note.find(use), std::string::npos) << use << " in " << note;
        EXPECT_NE(note.find(change), std::string::npos) << change << " in " << note;
    }
}

TEST_F(ExternalCommands, FtpAndTheToolbarHelpSayTheirPiece) {
    h.active()->action("FtPmnu")->trigger();
    EXPECT_EQ(h.prompts.LastMessage(),
              "Not Supported in this version.\r\nUse Preferences to setup \"User Program\" as a "
              "FTP program\r\nThen Run \"Your Program\"");
    EXPECT_TRUE(h.launcher.launches.empty());

    QTest::mouseClick(h.main().toolbar()->findChild<app::IconButton*>("Image6"), Qt::LeftButton);
    EXPECT_EQ(h.prompts.LastMessage(),
              "This help connects to the Orlisk www site. Use F1 for Windows Help");
    // Stops the test if nothing was launched, as Last() needs a launch to return.
    ASSERT_EQ(h.launcher.launches.size(), 1u);
    EXPECT_EQ(Last().argument, "file://" + h.Path("bin") + "/help/Tessary/index.html");
}

TEST_F(ExternalCommands, F1AnywhereAndSearchForOpenTheHelpFile) {
    // The help file shipped beside the built program, copied beside this editor.
    const std::string shipped = std::string(TESSARY_PROGRAM_FOLDER) + "/Tessary.hlp";
    // Checked first because copy_file throws when its source is missing, which would hide the
    // reason.
    ASSERT_TRUE(std::filesystem::exists(shipped));
    std::filesystem::copy_file(shipped, h.Path("bin/Tessary.hlp"));

    Activate(&h.main());
    QTest::keyClick(h.active()->text1(), Qt::Key_F1);
    // Fatal when null, since the lines after it use the viewer.
    ASSERT_TRUE(Viewer());
    EXPECT_TRUE(Viewer()->isVisible());
    EXPECT_EQ(Viewer()->file(), Q(h.Path("bin/Tessary.hlp")));
    EXPECT_TRUE(Viewer()->browser()->toPlainText().contains("Preferences"));
    // Closed after each check, so that the next isVisible() can only be true if the next key
    // opened the help again. The viewer outlives its closing and is found again.
    Viewer()->close();

    // A wizard is a top-level dialog of its own.
    QDialog wizard;
    // The dialog has no parent, so F1 pressed in its field cannot reach the main window by way of
    // parent widgets.
    auto* field = new QLineEdit(&wizard);
    Activate(&wizard);
    QTest::keyClick(field, Qt::Key_F1);
    EXPECT_TRUE(Viewer()->isVisible());
    Viewer()->close();

    // The main window with no document open.
    for (frmNotePad* w : h.windows()) w->action("mnuFClose")->trigger();
    // Lets the closed document windows go before F1 is pressed, so that the key meets the main
    // window alone.
    AppHarness::Settle();
    Activate(&h.main());
    QTest::keyClick(&h.main(), Qt::Key_F1);
    EXPECT_TRUE(Viewer()->isVisible());
    Viewer()->close();

    h.main().action("mnuFNew")->trigger();
    h.active()->action("help2mnu")->trigger();
    EXPECT_TRUE(Viewer()->isVisible());
    EXPECT_TRUE(h.prompts.messages.empty());
    // Four openings, from a document, a dialog, the bare main window and the menu, share one
    // viewer.
    EXPECT_EQ(h.main().findChildren<HelpViewer*>().size(), 1);
}

TEST_F(ExternalCommands, AMissingHelpFileIsReported) {
    h.active()->action("help2mnu")->trigger();
    EXPECT_EQ(h.prompts.LastMessage(),
              "Cannot find the help file " + h.Path("bin/Tessary.hlp") + ".");
    // The missing file is found before a viewer is made, so no empty window is left behind.
    EXPECT_FALSE(Viewer());
}

TEST_F(ExternalCommands, HelpPagesAreReadLikeEveryUserNamedFile) {
    const std::string page = h.Path("bin/help/page.htm"), pipe = h.Path("bin/help/pipe.htm");
    std::filesystem::create_directories(h.Path("bin/help"));
    // WriteFileSafely returns the error text; an empty string means the file was written.
    ASSERT_EQ(WriteFileSafely(page, "<p>The page</p><img src=\"pipe.htm\">"), "");
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);  // no writer: a plain read waits for good
    HelpViewer& viewer = app::TheHelpViewer(&h.main());
    viewer.showFile(Q(page));  // its picture is the FIFO: not waited on
    // Only the first eight characters are compared, because the picture can leave a character of
    // its own after the text.
    EXPECT_EQ(viewer.browser()->toPlainText().trimmed().left(8), "The page");
    // Asked for directly, the FIFO is refused with the reason shown in place of the page.
    viewer.showFile(Q(pipe));
    EXPECT_EQ(viewer.browser()->toPlainText().trimmed(),
              Q("Can't open file: " + pipe + ": it is not a regular file."));
    viewer.close();
}

TEST(RecentFileItems, BothMenusListTheStoreAndAnEntryOpensAnotherWindow) {
    // The harness is told not to start the editor yet: the recent files have to be in the settings
    // before Start reads them.
    AppHarness h(false);
    const std::string page = h.Path("R&D page.htm");
    ASSERT_EQ(WriteFileSafely(page, "<p>x</p>"), "");
    h.settings.Set(kRecentSection, "RecentFile1", page);
    h.settings.Set(kRecentSection, "RecentFile2", h.Path("gone.htm"));
    h.app->Start({});

    QAction* main0 = h.main().action("mnuRecentFile0");
    EXPECT_TRUE(main0->isVisible());
    // A single & in a menu text would mark an access key and vanish, so the file name's & is
    // doubled in the action's text.
    EXPECT_EQ(main0->text(), Q(h.Path("R&&D page.htm")));
    EXPECT_TRUE(h.main().action("mnuRecentFile1")->isVisible());
    EXPECT_FALSE(h.main().action("mnuRecentFile2")->isVisible());
    frmNotePad* first = h.active();
    EXPECT_TRUE(first->action("mnuRecentFile0")->isVisible());
    // In a document window item 0 is the separator and the files begin at 1, while the main
    // window's files begin at 0. Two files therefore fill items 1 and 2 here, and item 3 stays
    // hidden.
    EXPECT_TRUE(first->action("mnuRecentFile0")->isSeparator());
    EXPECT_EQ(first->action("mnuRecentFile1")->text(), main0->text());
    EXPECT_FALSE(first->action("mnuRecentFile3")->isVisible());

    first->action("mnuRecentFile1")->trigger();
    first->action("mnuRecentFile1")->trigger();  // open already: a second window on it
    // The window from the start and one for each of the two triggers.
    ASSERT_EQ(h.windows().size(), 3u);
    EXPECT_EQ(h.active()->Caption(), page);
    EXPECT_EQ(h.windows()[1]->Caption(), page);
    EXPECT_EQ(h.active()->text1()->text(), "<p>x</p>");

    h.active()->action("mnuRecentFile2")->trigger();
    EXPECT_EQ(h.prompts.LastMessage(), "Can't open file: " + h.Path("gone.htm"));
    // Opening the page twice leaves one entry for it, and the file that could not be opened keeps
    // its place in the list.
    EXPECT_EQ(h.editor().Recent().Stored(), (std::vector<std::string>{page, h.Path("gone.htm")}));
    EXPECT_EQ(h.windows().size(), 3u);
}

TEST(RecentFileItems, AnEmptyStoreShowsOnlyTheMainWindowsSeparator) {
    AppHarness h;
    for (int i = 0; i < 5; ++i) {
        EXPECT_FALSE(h.main().action(QString("mnuRecentFile%1").arg(i))->isVisible()) << i;
        // With nothing stored, item 0, the document menu's separator, is hidden too.
        EXPECT_FALSE(h.active()->action(QString("mnuRecentFile%1").arg(i))->isVisible()) << i;
    }
}

}  // namespace
}  // namespace tessary

namespace tessary {
namespace {

// The help shipped beside the program: every page the Help buttons name is there, and every link
// of the help file leads somewhere.
TEST(ShippedHelp, PagesExistAndLinksResolve) {
    const QString dir = TESSARY_PROGRAM_FOLDER;
    for (const char* page :
         {"index.html", "Figures.html", "BackAttrib.html", "Ranges.html", "Script.html"})
        EXPECT_TRUE(QFileInfo(dir + "/help/Tessary/" + page).isFile()) << page;
    QFile f(dir + "/Tessary.hlp");
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(f.readAll());
    QSet<QString> anchors;
    // The backslash before the last quote keeps the raw string from ending at )" too early; the
    // pattern reads it as a plain quote. The anchors are all gathered before the links are
    // checked, as a link may point further down the text.
    for (const auto& m : QRegularExpression(R"(<a name="([^"]+)\")").globalMatch(text))
        anchors.insert(m.captured(1));
    int links = 0;
    for (const auto& m : QRegularExpression(R"(<a href="([^"]+)\")").globalMatch(text)) {
        const QString target = m.captured(1);
        ++links;
        // A target such as #ranges needs an anchor named ranges; any other is taken whole as a
        // path below the program folder.
        if (target.startsWith('#'))
            EXPECT_TRUE(anchors.contains(target.mid(1))) << app::S(target);
        else
            EXPECT_TRUE(QFileInfo(dir + "/" + target).isFile()) << app::S(target);
    }
    // Without this, a pattern that matched nothing would let the test pass with no link checked.
    EXPECT_GT(links, 50);
}

}  // namespace
}  // namespace tessary

namespace tessary {
namespace {

// The real settings file, edited by hand: what it holds is listed as it stands.
TEST(RecentFileStore, HandEditedValuesReadBackAsTheyStand) {
    // The process id keeps test runs going on at the same time out of each other's folder.
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("tessary-settings-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir / "32tesv2");
    // Has to come before the store is made, because QSettings takes its path on construction. The
    // call is static and holds for the whole process.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, Q(dir.string()));
    ASSERT_EQ(WriteFileSafely((dir / "32tesv2" / "32tesv2.conf").string(),
                              "[Recent]\nRecentFile1=/web/a, b.htm\nRecentFile2=\"/web/q.htm\"\n"
                              "RecentFile3=\nRecentFile4=@Invalid()\nZebra=12\n"),
              "");
    app::QtSettings store;
    // QSettings reads an unquoted comma in an INI value as a list separator, so the store has to
    // give the parts back as the one string that was written.
    EXPECT_EQ(store.Get("Recent", "RecentFile1"), "/web/a, b.htm");
    EXPECT_EQ(store.Get("Recent", "RecentFile2"), "/web/q.htm");
    EXPECT_EQ(store.Get("Recent", "RecentFile3"), "");
    // A key with an empty value gives an empty string, a key that is absent gives nullopt.
    EXPECT_EQ(store.Get("Recent", "RecentFile9"), std::nullopt);
    std::vector<std::string> values;
    for (auto& [k, v] : store.All("Recent")) values.push_back(k + "=" + v);
    // All lists every key of the section, not just the recent files, and an @Invalid() value comes
    // out empty.
    EXPECT_EQ(values,
              (std::vector<std::string>{"RecentFile1=/web/a, b.htm", "RecentFile2=/web/q.htm",
                                        "RecentFile3=", "RecentFile4=", "Zebra=12"}));
    store.Set("Recent", "RecentFile2", "/web/x, y.htm");
    EXPECT_EQ(store.Get("Recent", "RecentFile2"), "/web/x, y.htm");
    std::error_code ec;
    // The error_code overload does not throw, so a failed clean-up cannot fail the test.
    std::filesystem::remove_all(dir, ec);
}

}  // namespace
}  // namespace tessary
