// The progress window during the transforms, and the directory picker.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFileSystemModel>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <cstdio>
#include <filesystem>

#include "server/core/quorlin32.h"
#include "server/forms/frm_stats.h"
#include "server/forms/pat_dir.h"

namespace quorlin {
namespace {

// What the window showed while the transform ran.
class WatchedProgress : public StatsProgress {
public:
    WatchedProgress() : StatsProgress(true) {}
    // The window is read here, after the base class has updated it, because it is gone by the time
    // the transform returns.
    void SetValue(std::int64_t v) override {
        StatsProgress::SetValue(v);
        frmStats* w = window();
        title = w->windowTitle();
        label = w->Label2->text();
        visible = w->isVisible();
        above = w->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
        maximum = w->g1->maximum();
        // Takes the text of every label in the window, so the scale's end marks can be found
        // without knowing their names.
        QStringList texts;
        for (QLabel* l : w->findChildren<QLabel*>()) texts << l->text();
        marks = texts;
    }
    QString title, label;
    QStringList marks;
    bool visible = false, above = false;
    int maximum = -1;
};

TEST(frmStats, ShownWithItsLabelDuringEachTransformAndUnloadedAfter) {
    WatchedProgress p;
    Quorlin32 q(&p);
    struct Case {
        std::function<std::string()> run;
        const char* label;
    } cases[] = {
        {[&] { return q.CTextUnxToDos("a\nb\n"); }, " Converting UNIX to DOS"},
        {[&] { return q.RmvHtml("<b>x</b>"); }, " Remove HTML Codes"},
        {[&] { return q.CLAddtoBbgn("a\r\nb", "> "); }, " Adding String To Beggining Of Line"},
    };
    for (const Case& c : cases) {
        // Cleared so that a label left from the previous transform cannot pass for this one's.
        p.label.clear();
        c.run();
        EXPECT_EQ(p.title, "Current Status");
        EXPECT_EQ(p.label, c.label);
        EXPECT_TRUE(p.visible);
        EXPECT_TRUE(p.above) << "not covered by the caller's floating windows";
        EXPECT_TRUE(p.marks.contains("0%") && p.marks.contains("100%"));
        // The same StatsProgress serves all three transforms, so each run must open a new window
        // after the last one was unloaded.
        EXPECT_EQ(p.window(), nullptr) << "EndThisForm unloads the window";
    }
    EXPECT_EQ(p.maximum, 4);  // the length of the last text
}

TEST(frmStats, RepaintsAtMostAtFrameRateOnALargeText) {
    StatsProgress p(true);
    Quorlin32 q(&p);
    std::string text;
    for (int i = 0; i < 400000; ++i) text += "a line of text\n";
    QElapsedTimer t;
    t.start();
    const std::string out = q.CTextUnxToDos(text);
    const qint64 ms = t.elapsed();
    EXPECT_EQ(out.size(), text.size() + 400000);
    // Allows one repaint per 15 ms of run time and two more, for the start and the end: a run of
    // 150 ms may repaint 12 times. The bound follows the measured time, so a slow machine does not
    // fail it.
    EXPECT_LE(p.repaints(), 2 + ms / 15) << ms << " ms";
}

TEST(frmStats, TheWindowsOfTransformsSideBySideOpenOneBelowTheOther) {
    StatsProgress first(false), second(false), third(false);
    first.Show();
    second.ShowBelow(first.window());
    third.ShowBelow(second.window());
    // Lets the pending show and move events run before the frames are measured.
    QCoreApplication::processEvents();
    const QRect a = first.window()->frameGeometry(), b = second.window()->frameGeometry(),
                c = third.window()->frameGeometry();
    // QRect::bottom is the last row inside the rectangle, so a greater top means that the frames
    // share no row.
    EXPECT_GT(b.top(), a.bottom());
    EXPECT_GT(c.top(), b.bottom());
    EXPECT_EQ(b.left(), a.left());
    // No transform runs here to end these windows, so the test does it.
    for (StatsProgress* p : {&first, &second, &third}) p->EndThisForm();
}

class PatDirTest : public testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test programs that run at the same time out of each other's
        // folders.
        dir = std::filesystem::temp_directory_path() /
              ("quorlin-patdir-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir / "sub");
        // PathBrowser can change the current directory of the whole process, so it is saved here
        // and put back in TearDown.
        oldCwd = QDir::currentPath();
    }
    void TearDown() override {
        // Goes back first, so that the process does not stand in the folder being removed.
        QDir::setCurrent(oldCwd);
        std::filesystem::remove_all(dir);
    }
    // Runs `user` once the picker is up, while PathBrowser waits.
    std::string Browse(const std::string& start, const std::string& caption,
                       std::function<void(PatDir&)> user) {
        // The timer has to be set before PathBrowser is called, since that call blocks until the
        // dialog ends. It fires from the event loop that runs during the wait, when the window is
        // already up.
        QTimer::singleShot(50, [this, user] {
            ASSERT_TRUE(picker.window());
            user(*picker.window());
        });
        return q.PathBrowser(start, caption);
    }
    std::filesystem::path dir;
    QString oldCwd;
    PatDirPicker picker;
    // Declared after picker because it holds its address: it is built later and destroyed earlier.
    Quorlin32 q{nullptr, &picker};
};

TEST_F(PatDirTest, OpensAtTheStartingDirectoryAndOkReturnsIt) {
    const std::string start = dir.string();
    QString title, box;
    EXPECT_EQ(Browse(start, "Pick a folder",
                     [&](PatDir& w) {
                         // Copied out while the window exists; after OK there is nothing left to
                         // ask.
                         title = w.windowTitle();
                         box = w.Text1->text();
                         EXPECT_GT(w.Drive1->count(), 0);
                         EXPECT_EQ(w.Drive1->currentText().isEmpty(), false);
                         EXPECT_EQ(w.size(), QSize(351, 174));
                         // The calling program's windows that float (the editor's project
                         // manager) do not cover it.
                         EXPECT_TRUE(w.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
                         w.OK->click();
                     }),
              start);
    EXPECT_EQ(title, "Pick a folder");
    EXPECT_EQ(box, QString::fromStdString(start));
    EXPECT_EQ(QDir::currentPath(), QString::fromStdString(start)) << "it became the current one";
    // The unload may still be waiting in the event queue when PathBrowser returns, so the queue is
    // run before the check.
    QCoreApplication::processEvents();
    EXPECT_EQ(picker.window(), nullptr) << "unloaded after OK";
}

TEST_F(PatDirTest, TypedTextIsReturnedAsTypedAndCancelGivesTheStartBack) {
    EXPECT_EQ(Browse(dir.string(), "t",
                     [](PatDir& w) {
                         w.Text1->setText("anything at all");
                         w.OK->click();
                     }),
              "anything at all");
    // The start comes back although it does not exist and the path box held other text when Cancel
    // was clicked.
    EXPECT_EQ(Browse("/does/not/exist", "t",
                     [&](PatDir& w) {
                         EXPECT_EQ(w.Text1->text(), QDir::currentPath())
                             << "a missing start leaves the picker at the current directory";
                         w.Text1->setText("/elsewhere");
                         w.Cancel->click();
                     }),
              "/does/not/exist");
}

TEST_F(PatDirTest, OpeningADirectoryFillsThePathBoxAndTheCloseBoxCancels) {
    const std::string sub = (dir / "sub").string();
    EXPECT_EQ(Browse(dir.string(), "t",
                     [&](PatDir& w) {
                         auto* model = w.Dir1->model();
                         QModelIndex index;
                         // The folder model reads the disk in the background, so the row for sub
                         // can turn up late. This looks again every 20 ms, for about a second at
                         // most.
                         for (int i = 0; i < 50 && !index.isValid(); ++i) {
                             QTest::qWait(20);
                             // Read again on each round, as the current index may change while the
                             // folders load.
                             const QModelIndex parent = w.Dir1->currentIndex();
                             for (int r = 0; r < model->rowCount(parent); ++r)
                                 if (model->index(r, 0, parent).data().toString() == "sub")
                                     index = model->index(r, 0, parent);
                         }
                         ASSERT_TRUE(index.isValid());
                         // Emits the tree's signal directly, so the test does not depend on where
                         // the row is drawn.
                         emit w.Dir1->clicked(index);
                         EXPECT_EQ(w.Text1->text(), QString::fromStdString(sub));
                         // The path box now names sub, yet closing the window must return the
                         // starting directory, as Cancel does.
                         w.close();
                     }),
              dir.string());
}

TEST_F(PatDirTest, TheStartingFolderIsScrolledIntoViewAndAnEmptyCaptionNamesTheProgram) {
    // Far down a long list of folders, so the tree cannot show it without scrolling.
    for (int i = 0; i < 300; ++i) {
        char name[8];
        // A fixed width of three digits makes the name order match the number order, which puts
        // d280 near the end of the 300.
        std::snprintf(name, sizeof name, "d%03d", i);
        std::filesystem::create_directories(dir / "many" / name);
    }
    const std::string start = (dir / "many" / "d280").string();
    QString title;
    bool shown = false;
    Browse(start, "", [&](PatDir& w) {
        title = w.windowTitle();
        // The folders are read and sorted in the background; once all are in, the tree has
        // settled where it shows the starting folder.
        auto* model = static_cast<QFileSystemModel*>(w.Dir1->model());
        const QModelIndex many = model->index(QString::fromStdString((dir / "many").string()));
        // Waits up to about 5 seconds. A check before all 300 rows are in could pass and then be
        // undone, as later rows push the starting folder out of view.
        for (int i = 0; i < 250 && model->rowCount(many) < 300; ++i) QTest::qWait(20);
        ASSERT_EQ(model->rowCount(many), 300);
        // The sort after the last folder comes in is delayed too, more so on a busy machine.
        auto inView = [&] {
            const QModelIndex current = w.Dir1->currentIndex();
            // The name is checked too, so that another row that became current cannot pass. The
            // row must lie wholly inside the visible part of the tree.
            return current.isValid() && current.data().toString() == "d280" &&
                   w.Dir1->viewport()->rect().contains(w.Dir1->visualRect(current));
        };
        for (int i = 0; i < 250 && !inView(); ++i) QTest::qWait(20);
        // Later updates of the folders' details sort the rows again, and the tree follows on
        // the next turn of the event loop: what counts is where it settles.
        QTest::qWait(300);
        for (int i = 0; i < 50 && !inView(); ++i) QTest::qWait(20);
        // Only this last look counts; the loops before it end quietly when their time is up. It is
        // kept in a variable because OK unloads the window.
        shown = inView();
        w.OK->click();
    });
    EXPECT_TRUE(shown) << "the starting folder is in view";
    EXPECT_EQ(title, "Quorlin32");
}

// The second call is made from inside the first one's wait, so two waits are nested on one window.
// A single OK ends both: the inner call returns first, then the script ends and the outer call
// returns the same path.
TEST_F(PatDirTest, ASecondCallSharesTheWindowAndBothGetTheChoice) {
    std::string inner;
    EXPECT_EQ(Browse(dir.string(), "first",
                     [&](PatDir& first) {
                         // Set before the nested call, which blocks until this timer clicks OK.
                         // The references it captures stay valid because that call keeps the
                         // enclosing function from returning.
                         QTimer::singleShot(50, [&] {
                             ASSERT_EQ(picker.window(), &first);
                             // The later caption replaces the earlier one on the shared window.
                             EXPECT_EQ(first.windowTitle(), "second");
                             first.Text1->setText("/chosen");
                             first.OK->click();
                         });
                         inner = q.PathBrowser("/other", "second");
                     }),
              "/chosen");
    // The inner call returns the shared choice and not its own start, /other.
    EXPECT_EQ(inner, "/chosen");
}

}  // namespace
}  // namespace quorlin
