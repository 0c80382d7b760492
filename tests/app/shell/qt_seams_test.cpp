/*
 * Checks the Qt side of the dialogs: how filter text becomes Qt's name filters, how a dialog state
 * sets up a file dialog, and how a message box stacks. The file dialog tests configure a real
 * QFileDialog from a state, show it without waiting for an answer and look at its child widgets.
 * The message test instead runs the real modal prompt and answers it from a timer.
 */
#include "app/shell/qt_seams.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QListView>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace tessary::app {
namespace {

TEST(QtFilters, PatternsMatchEitherLetterCase) {
    // The parts alternate between description and pattern. The third filter is a lone pattern with
    // no description, and it must come through unchanged.
    const QStringList f = QtFilters("Hypertext(*.htm*)|*.htm|Text(*.txt)|*.txt|*.exe");
    ASSERT_EQ(f.size(), 3);
    // The description keeps its own bracketed pattern, and the one Qt is to use is added in
    // brackets at the end, with both cases of each letter.
    EXPECT_EQ(f[0], "Hypertext(*.htm*) (*.[hH][tT][mM])");
    EXPECT_EQ(f[2], "*.exe");
    // Takes what follows the last bracket, "*.[tT][xX][tT])", and cuts off the closing one, so the
    // pattern itself is matched and not the description's.
    const QString glob = f[1].section('(', -1).chopped(1);
    for (const char* name : {"notes.txt", "NOTES.TXT", "Notes.Txt"})
        EXPECT_TRUE(QDir::match(glob, name)) << name;
    EXPECT_FALSE(QDir::match(glob, "notes.text"));
}

// The names the dialog lists in its folder, once it has read them.
QStringList Listed(QFileDialog& dlg) {
    // listView is the name QFileDialog gives its own list, as long as it isn't the system's native
    // dialog.
    auto* view = dlg.findChild<QListView*>("listView");
    EXPECT_NE(view, nullptr);
    if (!view) return {};
    // The dialog reads its folder in the background. The folders used here each end with two rows,
    // so the wait is for two; if it runs out, the short list fails the caller's comparison.
    QStringList out;
    (void)QTest::qWaitFor([&] { return view->model()->rowCount(view->rootIndex()) >= 2; }, 10000);
    for (int i = 0; i < view->model()->rowCount(view->rootIndex()); ++i)
        out << view->model()->index(i, 0, view->rootIndex()).data().toString();
    // Sorted so that the order the dialog shows doesn't matter.
    out.sort();
    return out;
}

TEST(FileDialog, ProgramChoiceListsFoldersAndProgramsOnly) {
    QTemporaryDir root;
    QDir(root.path()).mkdir("sub");
    for (const char* f : {"prog", "notes.txt"}) {
        QFile file(root.filePath(f));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    // Only prog may be executed, which is the one difference the first dialog can go by, since its
    // filter "*" matches both files.
    QFile(root.filePath("prog")).setPermissions(QFile::ReadOwner | QFile::ExeOwner);

    FileDialogState programs;
    programs.Title = "Browser";
    programs.Filter = "Programs|*";
    programs.FilterIndex = 1;
    programs.ExecutablesOnly = true;
    // No file named x exists; the name is there to make the dialog start in the temporary folder.
    programs.FileName = S(root.filePath("x"));
    QFileDialog dlg;
    ConfigureFileDialog(dlg, FileDialogKind::Open, programs);
    dlg.show();
    EXPECT_EQ(Listed(dlg), QStringList({"prog", "sub"}));
    dlg.hide();

    FileDialogState documents;
    documents.Title = "Open";
    documents.Filter = "Text|*.txt";
    documents.FilterIndex = 1;
    documents.FileName = S(root.filePath("x"));
    QFileDialog open;
    ConfigureFileDialog(open, FileDialogKind::Open, documents);
    open.show();
    // Without ExecutablesOnly the filter alone decides: prog falls out because it doesn't end in
    // .txt, while the folder stays.
    EXPECT_EQ(Listed(open), QStringList({"notes.txt", "sub"}));
}

// A question with a note shows it first, above the folder, and starts in its folder unless the
// file name names one.
TEST(FileDialog, ANoteStandsAboveTheFolderAndTheStartFolderIsShown) {
    FileDialogState state;
    state.Title = "Select Browser";
    state.Filter = "Programs|*";
    state.ExecutablesOnly = true;
    state.Note = "What the browser is for.";
    state.StartFolder = "/usr/bin";
    QFileDialog dlg;
    ConfigureFileDialog(dlg, FileDialogKind::Open, state);
    dlg.show();
    auto* note = dlg.findChild<QLabel*>("fileDialogNote");
    ASSERT_TRUE(note);
    EXPECT_EQ(note->text(), "What the browser is for.");
    EXPECT_TRUE(note->isVisible());
    auto* folder = dlg.findChild<QWidget*>("lookInCombo");
    ASSERT_TRUE(folder);
    // Both positions are mapped to the dialog so that they can be compared whatever their parents
    // are. The note's lower edge may touch the top of the folder box but not pass it: a note at y
    // 10 and 20 high needs the box at 30 or below.
    EXPECT_LT(note->mapTo(&dlg, QPoint(0, 0)).y() + note->height(),
              folder->mapTo(&dlg, QPoint(0, 0)).y() + 1);
    EXPECT_EQ(dlg.directory().absolutePath(), "/usr/bin");
    dlg.hide();

    QTemporaryDir root;
    // The state still holds /usr/bin as its start folder, so this shows that the folder of the
    // file name goes first.
    state.FileName = S(root.filePath("browser"));
    QFileDialog named;
    ConfigureFileDialog(named, FileDialogKind::Open, state);
    EXPECT_EQ(named.directory().absolutePath(), root.path());
}

}  // namespace
}  // namespace tessary::app

namespace tessary::app {
namespace {

// The floating project manager stays on top; a question must show above it, not behind it.
TEST(QtPrompts, AMessageShowsAboveAWindowKeptOnTop) {
    for (bool floating : {false, true}) {
        QWidget onTop;
        if (floating) onTop.setWindowFlag(Qt::WindowStaysOnTopHint, true);
        onTop.show();
        // Starts as the opposite of what is expected, so the test fails if the timer's code never
        // sets it.
        bool above = !floating;
        // Must be queued before the call to Message, which doesn't return until it is answered.
        // The timer fires in the event loop of the open box, looks at its flags and clicks Yes to
        // end it.
        QTimer::singleShot(0, [&] {
            QWidget* box = QApplication::activeModalWidget();
            ASSERT_TRUE(box);
            above = box->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
            static_cast<QMessageBox*>(box)->button(QMessageBox::Yes)->click();
        });
        QtPrompts prompts;
        EXPECT_EQ(prompts.Message("Restore?", "Tessary", MsgIcon::Question, MsgButtons::YesNo),
                  MsgAnswer::Yes);
        // The box is kept on top only when another window is; otherwise it must stay an ordinary
        // window.
        EXPECT_EQ(above, floating);
    }
}

}  // namespace
}  // namespace tessary::app
