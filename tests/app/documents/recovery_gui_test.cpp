// Snapshots and changes on disk through the real editing control, timers and file-system watch.
#include <Qsci/qsciscintilla.h>
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTest>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "app/app_harness.h"
#include "app/documents/document_safety.h"
#include "core/documents/file_io.h"
#include "core/documents/recovery.h"

namespace tessary {
namespace {

using test::AppHarness;
namespace fs = std::filesystem;

template <class Pred>
bool WaitFor(Pred pred) {
    QElapsedTimer t;
    t.start();
    while (!pred() && t.elapsed() < 20000) QTest::qWait(10);
    return pred();
}

std::optional<Snapshot> SnapshotOf(AppHarness& h, int slot) {
    return ParseSnapshot(ReadWholeFile(h.editor().Recover().Store().SnapshotPath(slot)).bytes);
}

// Another program saves the way most do: a new file renamed over the old one.
void SaveOutside(const std::string& path, const std::string& bytes) {
    std::ofstream(path + ".new", std::ios::binary) << bytes;
    fs::rename(path + ".new", path);
}

struct Timings {
    int pause, longest;
};

TEST(SnapshotsWhileTyping, TakenAfterAPauseOrWhenTypingGoesOnAndGoneWhenSaved) {
    // A short pause, and typing that never pauses long enough but reaches the longest wait.
    for (Timings t : {Timings{20, 60000}, Timings{60000, 50}}) {
        AppHarness h;
        h.editor().Recover().Timing.PauseMs = t.pause;
        h.editor().Recover().Timing.LongestMs = t.longest;
        frmNotePad* w = h.active();
        QTest::keyClicks(w->text1(), "abc");
        QTest::keyClick(w->text1(), Qt::Key_Return);
        EXPECT_TRUE(WaitFor([&] {
            auto s = SnapshotOf(h, 1);
            return s && s->text == "abc\r\n" && s->info.caption == "Untitled";
        })) << t.pause;
        const std::string path = h.Path("saved.htm");
        h.prompts.files = {path};
        h.editor().SaveActiveDocument();
        h.editor().Recover().Store().Flush();
        EXPECT_FALSE(SnapshotOf(h, 1));
        EXPECT_EQ(ReadWholeFile(path).bytes, "abc\r\n");
    }
}

// The longest wait follows the document's size: a big one is not copied again so soon.
TEST(SnapshotsWhileTyping, ABigDocumentWaitsLongerWhileTypingGoesOn) {
    for (const std::size_t bigFrom : {std::size_t(1) << 20, std::size_t(1000)}) {
        AppHarness h;
        SnapshotTiming& timing = h.editor().Recover().Timing;
        timing.PauseMs = 60000;
        timing.LongestMs = 50;
        timing.LongestForBigMs = 60000;
        timing.BigFrom = bigFrom;
        frmNotePad* w = h.active();
        const std::string page(2000, 'p');
        w->target().SetText(page);
        ASSERT_TRUE(WaitFor([&] {
            auto s = SnapshotOf(h, 1);
            return s && s->text == page;
        }));
        w->text1()->SendScintilla(QsciScintilla::SCI_DOCUMENTEND);
        QTest::keyClicks(w->text1(), "q");
        const bool small = bigFrom > page.size();
        if (small) {
            EXPECT_TRUE(WaitFor([&] { return SnapshotOf(h, 1)->text == page + "q"; }));
        } else {
            QTest::qWait(500);
            EXPECT_EQ(SnapshotOf(h, 1)->text, page);
        }
    }
}

// Snapshots that cannot be written are said once, when one is due (not at the start), from the
// writing thread through the event loop when the folder goes away in the middle of the run, and
// again once when they can be written.
TEST(SnapshotsWhileTyping, AFolderThatCannotBeWrittenIsSaidOnceAndAgainWhenItCanBe) {
    AppHarness h(false);
    h.editor().Recover().Timing.PauseMs = 20;
    const std::string folder = h.editor().Recover().Store().Folder();
    const std::string state = fs::path(folder).parent_path().string();
    fs::create_directories(fs::path(state).parent_path());
    std::ofstream(state) << "in the way";
    h.app->Start({});
    QTest::qWait(300);
    EXPECT_TRUE(h.prompts.messages.empty());
    frmNotePad* w = h.active();
    QTest::keyClicks(w->text1(), "a");
    ASSERT_TRUE(WaitFor([&] { return h.prompts.messages.size() == 1; }));
    const std::string cannot = "Tessary cannot keep recovery snapshots in " + folder + ": ";
    EXPECT_EQ(h.prompts.LastMessage().find(cannot + "Not a directory."), 0u);
    fs::remove(state);
    QTest::keyClicks(w->text1(), "b");
    ASSERT_TRUE(WaitFor([&] { return h.prompts.messages.size() == 2; }));
    const std::string again = "Tessary keeps recovery snapshots in " + folder +
                              " again: unsaved changes can be restored after a crash.";
    EXPECT_EQ(h.prompts.LastMessage(), again);

    fs::rename(folder, folder + ".away");
    std::ofstream(folder) << "in the way";
    QTest::keyClicks(w->text1(), "c");
    ASSERT_TRUE(WaitFor([&] { return h.prompts.messages.size() == 3; }));
    EXPECT_EQ(h.prompts.LastMessage().find(cannot + "Not a directory."), 0u);
    QTest::keyClicks(w->text1(), "d");
    QTest::qWait(300);
    EXPECT_EQ(h.prompts.messages.size(), 3u);

    fs::remove(folder);
    fs::rename(folder + ".away", folder);
    QTest::keyClicks(w->text1(), "e");
    ASSERT_TRUE(WaitFor([&] { return h.prompts.messages.size() == 4; }));
    EXPECT_EQ(h.prompts.LastMessage(), again);
    EXPECT_TRUE(WaitFor([&] { return SnapshotOf(h, 1)->text == "abcde"; }));
}

TEST(ChangesOnDisk, AWatchedFileReloadsOrAsksAndTheReloadIsOneUndoStep) {
    AppHarness h;
    const std::string path = h.Path("page.htm");
    std::ofstream(path, std::ios::binary) << "first";
    auto* w = static_cast<frmNotePad*>(h.editor().OpenDocumentFile(path));
    ASSERT_TRUE(w);
    auto text = [&] { return std::string(w->Text().Text()); };

    // Nothing of the user's in the window: each change outside shows at once, also the second
    // one after the first replaced the file.
    SaveOutside(path, "second");
    EXPECT_TRUE(WaitFor([&] { return text() == "second"; }));
    SaveOutside(path, "third!");
    EXPECT_TRUE(WaitFor([&] { return text() == "third!"; }));
    EXPECT_TRUE(h.prompts.messages.empty());
    EXPECT_FALSE(w->document().Changed());

    // With changes of its own, the window asks; keeping leaves the text as typed.
    w->Show();
    QTest::keyClicks(w->text1(), "my ");
    h.prompts.answers = {MsgAnswer::No};
    std::ofstream(path, std::ios::binary | std::ios::app) << " appended";
    EXPECT_TRUE(WaitFor([&] { return h.prompts.messages.size() == 1; }));
    EXPECT_EQ(text(), "my third!");
    EXPECT_TRUE(w->document().Changed());

    // Reloading replaces it in one step that Undo takes back.
    h.prompts.answers = {MsgAnswer::Yes};
    SaveOutside(path, "fourth");
    EXPECT_TRUE(WaitFor([&] { return text() == "fourth"; }));
    EXPECT_EQ(h.prompts.messages.size(), 2u);
    EXPECT_FALSE(w->document().Changed());
    w->text1()->undo();
    EXPECT_EQ(text(), "my third!");
    EXPECT_TRUE(w->document().Changed());

    // Deleted outside: said once, the text stays, and closing would offer to save it.
    fs::remove(path);
    EXPECT_TRUE(WaitFor([&] { return h.prompts.messages.size() == 3; }));
    EXPECT_NE(h.prompts.LastMessage().find("deleted or moved"), std::string::npos);
    EXPECT_EQ(text(), "my third!");
    EXPECT_FALSE(fs::exists(path));
}

TEST(ChangesOnDisk, ActivatingTheWindowLooksAtItsFile) {
    AppHarness h;
    const std::string path = h.Path("page.htm");
    std::ofstream(path, std::ios::binary) << "first";
    auto* w = static_cast<frmNotePad*>(h.editor().OpenDocumentFile(path));
    ASSERT_TRUE(w);
    // Without the watch, only the look at activation can notice the change.
    QFileSystemWatcher& watcher = h.app->safety().watcher();
    watcher.removePaths(watcher.files());
    h.windows().front()->Show();
    AppHarness::Settle();
    std::ofstream(path, std::ios::binary) << "changed outside";
    EXPECT_EQ(std::string(w->Text().Text()), "first");
    w->Show();
    EXPECT_TRUE(WaitFor([&] { return std::string(w->Text().Text()) == "changed outside"; }));
}

}  // namespace
}  // namespace tessary
