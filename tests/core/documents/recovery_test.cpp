// Crash recovery and changes on disk: the snapshot file, which snapshots are offered, what
// restoring and discarding do, and the answers to a file changed or deleted behind the editor's
// back.
#include "core/documents/recovery.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "core/documents/disk_changes.h"
#include "core/documents/file_io.h"
#include "core/shell/editor.h"
#include "fakes/fake_editor.h"

namespace tessary {
namespace {

namespace fs = std::filesystem;
using test::EditorHarness;

// Only the bytes of the read come back and its outcome is dropped, so the tests that need to know
// whether a file is there ask fs::exists instead.
std::string Slurp(const std::string& path) {
    return ReadWholeFile(path).bytes;
}
// Binary mode keeps CR LF and bytes above 127 exactly as given, which the size and encoding checks
// below depend on. The stream is a temporary that closes at the end of the statement, so the file
// is complete on return, and an earlier file at the path is replaced whole.
void Spit(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}
// The mask drops the file type and keeps the permission and set-id bits, so a result compares
// directly with 0700 or 0600.
unsigned Mode(const std::string& path) {
    // Zeroed first because the result of stat is not looked at: a missing path then gives mode 0,
    // which fails a comparison, and not a leftover value.
    struct stat st {};
    ::stat(path.c_str(), &st);
    return st.st_mode & 07777;
}
// Lists the entry names in sorted order, since a directory is walked in no fixed order. With the
// error code given, a folder that is not there yields an empty list and throws nothing.
std::vector<std::string> Names(const std::string& folder) {
    std::vector<std::string> out;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(folder, ec)) out.push_back(e.path().filename());
    std::sort(out.begin(), out.end());
    return out;
}

// Header and text are joined and parsed back. The cases put the separators a header might use (a
// line feed, a carriage return, a percent escape) into the caption, and a leading NUL into a text,
// whose length of 6 is passed because the literal would otherwise end at that NUL.
TEST(SnapshotFormat, RoundTripsEveryCaptionAndTextByteForByte) {
    std::string all;
    // Starts at 1 and stops at 255, so the string holds each byte value but NUL, which the second
    // case brings.
    for (int i = 1; i < 256; ++i) all += char(i);
    const struct {
        std::string caption, text;
        std::optional<DiskState> disk;
    } cases[] = {
        {"Untitled:2", "typed\r\nline two \xE2\x82\xAC", std::nullopt},
        {"/home/a/odd %0A name\nwith newline\r.htm", std::string("\0 nul\n", 6),
         DiskState{true, 12, 1734567890123456789, 2049, 77}},
        {"Untitled", "", std::nullopt},
        {"/x.htm", all, DiskState{}},
    };
    for (const auto& c : cases) {
        SnapshotInfo info;
        info.caption = c.caption;
        info.time = "2026-12-20T10:54:20Z";
        info.disk = c.disk;
        // The header is told the length of the text and the text follows unescaped. That length is
        // what lets the parser notice a file that is one byte short or one byte long.
        const std::string file = FormatSnapshotHeader(info, c.text.size()) + c.text;
        std::optional<Snapshot> s = ParseSnapshot(file);
        ASSERT_TRUE(s) << c.caption;
        EXPECT_EQ(s->info.caption, c.caption);
        // No encoding was set on the info above, so this pins the default. A change of that
        // default would alter how snapshots written without a label are restored.
        EXPECT_EQ(s->info.encoding, "windows-1252");
        EXPECT_EQ(s->info.time, "2026-12-20T10:54:20Z");
        // Comparing the optionals keeps two cases apart: no disk state at all, as for an untitled
        // document, and a DiskState{} that was recorded and says there is no file.
        EXPECT_EQ(s->info.disk, c.disk);
        EXPECT_EQ(s->text, c.text);
        // Cut short, or with bytes beyond its length, it is no snapshot.
        EXPECT_FALSE(ParseSnapshot(file.substr(0, file.size() - 1))) << c.caption;
        EXPECT_FALSE(ParseSnapshot(file + "x")) << c.caption;
    }
    EXPECT_FALSE(ParseSnapshot("<html>not a snapshot</html>"));
}

// The two arguments stand for XDG_STATE_HOME and the home folder. A missing or relative first
// value falls back to .local/state under home, because the XDG rules have relative paths ignored;
// used as it is, a relative one would make the folder depend on the working directory.
TEST(SnapshotFormat, FolderFollowsXdgStateHome) {
    EXPECT_EQ(RecoveryFolder("/s", "/home/u"), "/s/32tesv2/recovery");
    EXPECT_EQ(RecoveryFolder(nullptr, "/home/u"), "/home/u/.local/state/32tesv2/recovery");
    EXPECT_EQ(RecoveryFolder("relative", "/home/u"), "/home/u/.local/state/32tesv2/recovery");
}

// Each changed state differs from the recorded one in a single field, so time, inode and size must
// each be enough to count as a change. With only the inode moved from 5 to 6, as when another
// program saves by renaming a new file over the old, size 10 and time 1000 still agree and the
// file must be read again.
TEST(DiskChangeDecision, Table) {
    const DiskState file{true, 10, 1000, 1, 5};
    DiskState newer = file;
    newer.mtimeNs = 2000;
    DiskState renamedOver = file;
    renamedOver.inode = 6;
    DiskState longer = file;
    longer.size = 11;
    const DiskState gone{};
    const struct {
        DiskState recorded, now;
        bool documentChanged;
        DiskAction action;
    } cases[] = {
        {file, file, false, DiskAction::None},
        {file, file, true, DiskAction::None},
        {file, newer, false, DiskAction::ReloadAtOnce},
        {file, renamedOver, false, DiskAction::ReloadAtOnce},
        {file, longer, true, DiskAction::AskReload},
        {file, gone, false, DiskAction::TellDeleted},
        {file, gone, true, DiskAction::TellDeleted},
        {gone, gone, true, DiskAction::None},
        {gone, file, true, DiskAction::AskReload},  // deleted, told, and back again
    };
    // The decision takes two steps: the states are first reduced to the kind of change, then the
    // document's own changes choose between reloading and asking. Equal states give None whatever
    // the document holds, and this is also why a deletion already recorded (gone, gone) is not
    // told again.
    for (const auto& c : cases)
        EXPECT_EQ(DecideDiskAction(CompareDiskState(c.recorded, c.now), c.documentChanged),
                  c.action)
            << FormatDiskState(c.recorded) << " -> " << FormatDiskState(c.now);
}

// A run that was killed: its snapshots stay and its lock is free once the store is gone.
void LeaveDeadRun(const std::string& folder,
                  const std::vector<std::pair<std::string, std::string>>& docs) {
    SnapshotStore dead(folder);
    // A failed ASSERT here leaves only this helper, not the test that called it. The caller goes
    // on and fails later, on the snapshots it does not find.
    ASSERT_TRUE(dead.BeginRun());
    int slot = 1;
    for (const auto& [caption, text] : docs) {
        SnapshotInfo info;
        info.caption = caption;
        info.time = SnapshotTime();
        dead.Write(slot++, FormatSnapshotHeader(info, text.size()),
                   std::make_shared<const std::string>(text));
    }
    // Writes are handed to the store's writing thread, so they are waited for before the store is
    // destroyed. EndRun is left out on purpose, since it would remove the very snapshots this
    // helper has to leave.
    dead.Flush();
}

TEST(SnapshotStore, PrivateFilesThatANormalEndRemovesAndOnlyDeadRunsOffer) {
    EditorHarness h;
    const std::string folder = RecoveryFolder();
    // Asserted, not just expected: the stores below create and delete files in this folder, so the
    // test must not go on if it lies outside the harness's own directory.
    ASSERT_EQ(folder, h.Path("state/32tesv2/recovery"));
    SnapshotStore live(folder);
    ASSERT_TRUE(live.BeginRun());
    // Snapshots hold the text of documents, so the folder and, below, the file are open to their
    // owner alone.
    EXPECT_EQ(Mode(folder), 0700u);
    live.Write(3, "head\n", std::make_shared<const std::string>("text"));
    live.Flush();
    EXPECT_EQ(Slurp(live.SnapshotPath(3)), "head\ntext");
    EXPECT_EQ(Mode(live.SnapshotPath(3)), 0600u);
    EXPECT_EQ(live.Failure(), "");

    // The dead run comes and goes while the live one still holds its own lock in the same folder,
    // so the two sets of files lie side by side and only the locks tell them apart.
    LeaveDeadRun(folder, {{"Untitled:1", "lost"}});
    // Another store in the same folder sees the dead run's snapshot, never the live one's.
    SnapshotStore next(folder);
    ASSERT_TRUE(next.BeginRun());
    const std::vector<std::string> orphans = next.OrphanSnapshots();
    // The count is asserted before the first element is used. It is 1 and not 2, because slot 3 of
    // the live run must not be offered.
    ASSERT_EQ(orphans.size(), 1u);
    EXPECT_NE(orphans[0], live.SnapshotPath(3));
    next.RemoveOrphans(orphans);
    EXPECT_TRUE(next.OrphanSnapshots().empty());

    live.Remove(3);
    live.Flush();
    EXPECT_FALSE(fs::exists(live.SnapshotPath(3)));
    // Written with no Flush before EndRun, so the end of a run has to clear away a snapshot whose
    // write may still be waiting as well as those already on disk.
    live.Write(4, "h\n", std::make_shared<const std::string>("t"));
    live.EndRun();
    next.EndRun();
    // The dead run's lock went with its last snapshot; the normal ends left nothing behind.
    EXPECT_EQ(Names(folder), std::vector<std::string>{});
}

// Follows two documents to the two ways a snapshot ends: the page is saved, and the untitled one
// is closed with its changes given up. The store is flushed before each look at the folder, since
// a look before that could miss a write or a removal still under way.
TEST(Recovery, AChangedDocumentHasASnapshotUntilSavedOrClosed) {
    EditorHarness h;
    h.editor->StartUp("");
    SnapshotStore& store = h.editor->Recover().Store();
    test::FakeDocumentWindow* untitled = h.Active();
    h.editor->Recover().Snapshot(untitled->document);  // nothing typed yet: nothing to keep
    store.Flush();
    EXPECT_FALSE(fs::exists(store.SnapshotPath(1)));

    untitled->Type("first words\r\n");
    h.editor->Recover().Snapshot(untitled->document);
    store.Flush();
    std::optional<Snapshot> s = ParseSnapshot(Slurp(store.SnapshotPath(1)));
    ASSERT_TRUE(s);
    EXPECT_EQ(s->info.caption, "Untitled");
    EXPECT_EQ(s->text, "first words\r\n");

    const std::string path = h.Path("page.htm");
    Spit(path, "<p>");
    test::FakeDocumentWindow* page =
        static_cast<test::FakeDocumentWindow*>(h.editor->OpenDocumentFile(path));
    // Typing goes in at the caret, which is at the start of a newly opened file, so the text
    // becomes \"x<p>\" while the file keeps \"<p>\".
    page->Type("x");
    h.editor->Recover().Snapshot(page->document);
    store.Flush();
    s = ParseSnapshot(Slurp(store.SnapshotPath(page->Slot())));
    ASSERT_TRUE(s);
    EXPECT_EQ(s->info.caption, path);
    EXPECT_EQ(s->text, "x<p>");
    // The snapshot carries the state of the file as it was opened. Nothing has written to it
    // since, so a fresh look at the disk must agree.
    EXPECT_EQ(s->info.disk, StatDiskState(path));

    h.editor->SaveActiveDocument();
    store.Flush();
    EXPECT_FALSE(fs::exists(store.SnapshotPath(page->Slot())));
    // The answer has to be waiting before the close is requested, because the question about
    // unsaved changes is asked inside that call.
    h.prompts.answers = {MsgAnswer::No};
    untitled->RequestClose();
    store.Flush();
    EXPECT_FALSE(fs::exists(store.SnapshotPath(1)));
}

// The recovery folder cannot be used from the start (its parent is a file), then it can, then it
// goes away in the middle of the run, then it is back: each turn is said once.
TEST(Recovery, SaysOnceWhenSnapshotsCannotBeKeptAndOnceWhenTheyCanAgain) {
    EditorHarness h;
    const std::string folder = RecoveryFolder();
    const std::string state = fs::path(folder).parent_path().string();
    // Only the folder above the state folder is made. A plain file then takes the state folder's
    // own place, so creating the recovery folder inside it fails with \"Not a directory\", the
    // reason quoted in the message below.
    fs::create_directories(fs::path(state).parent_path());
    Spit(state, "in the way");
    Recovery& recovery = h.editor->Recover();
    int woken = 0;
    recovery.OnHealthChanged([&] { ++woken; });
    h.editor->StartUp("");
    EXPECT_TRUE(h.prompts.messages.empty());  // nothing to keep yet: nothing to say
    test::FakeDocumentWindow* w = h.Active();
    w->Type("words");
    const std::string cannot = "Tessary cannot keep recovery snapshots in " + folder +
                               ": Not a directory.\n\nUntil it can, unsaved changes cannot be "
                               "restored after a crash. Save your documents to keep them.";
    const std::string again = "Tessary keeps recovery snapshots in " + folder +
                              " again: unsaved changes can be restored after a crash.";
    // The order matters: Snapshot hands over the text, Flush waits until the write has succeeded
    // or failed, and only then can TellHealth know whether there is something to say.
    auto snapshot = [&] {
        recovery.Snapshot(w->document);
        recovery.Store().Flush();
        recovery.TellHealth();
    };
    // Taken twice so that the second failure shows the message is not repeated; the count below
    // stays at 1.
    snapshot();
    snapshot();
    EXPECT_EQ(woken, 0);  // the snapshot that found it says it
    ASSERT_EQ(h.prompts.messages.size(), 1u);
    EXPECT_EQ(h.prompts.messages[0].text, cannot);
    EXPECT_EQ(h.prompts.messages[0].icon, MsgIcon::Exclamation);

    // With the file out of the way the next snapshot makes the folder and is kept, though no word
    // was typed since the failure. Text that could not be written must therefore still count as
    // unsaved.
    fs::remove(state);
    snapshot();
    snapshot();
    ASSERT_EQ(h.prompts.messages.size(), 2u);
    EXPECT_EQ(h.prompts.messages[1].text, again);
    EXPECT_EQ(h.prompts.messages[1].icon, MsgIcon::Information);
    EXPECT_EQ(ParseSnapshot(Slurp(recovery.Store().SnapshotPath(1)))->text, "words");

    // Gone while the program runs: the writing thread finds it and wakes the program.
    const int before = woken;
    // The folder is moved aside, not deleted, so the run's own files can come back as they were,
    // and a file in its place makes the next write fail.
    fs::rename(folder, folder + ".away");
    Spit(folder, "in the way");
    snapshot();
    EXPECT_EQ(woken, before + 1);
    snapshot();
    // The blocking file goes first, since a folder cannot be renamed onto a plain file.
    fs::remove(folder);
    fs::rename(folder + ".away", folder);
    // New words give the store something to write, and that write is what finds the folder usable
    // again. It adds the second wake and the fourth message.
    w->Type(" more");
    snapshot();
    EXPECT_EQ(woken, before + 2);
    ASSERT_EQ(h.prompts.messages.size(), 4u);
    EXPECT_EQ(h.prompts.messages[2].text, cannot);
    EXPECT_EQ(h.prompts.messages[3].text, again);
    EXPECT_EQ(ParseSnapshot(Slurp(recovery.Store().SnapshotPath(1)))->text, "words more");
    // The callback holds a reference to woken, which is destroyed before the harness declared
    // above it. It is taken off here so that nothing called while the editor shuts down can reach
    // it.
    recovery.OnHealthChanged(nullptr);
}

// The longest wait steps up at exactly 8 MiB: 8388607 bytes still give 5000 ms, and 8388608 give
// 30000. Both sides of the edge are checked because an off-by-one would show nowhere else.
TEST(Recovery, ADocumentOfAFewMegabytesIsKeptEveryFiveSecondsWhileTypingGoesOn) {
    const SnapshotTiming timing;
    EXPECT_EQ(timing.PauseMs, 2000);
    EXPECT_EQ(timing.LongestWaitMs(0), 5000);
    EXPECT_EQ(timing.LongestWaitMs((std::size_t(8) << 20) - 1), 5000);
    EXPECT_EQ(timing.LongestWaitMs(std::size_t(8) << 20), 30000);
}

TEST(Recovery, RestoreDiscardOrKeepTheSnapshotsOfARunThatDidNotEnd) {
    for (MsgAnswer answer : {MsgAnswer::Yes, MsgAnswer::No, MsgAnswer::Cancel}) {
        EditorHarness h;
        const std::string page = h.Path("page.htm");
        Spit(page, "on disk");
        LeaveDeadRun(RecoveryFolder(),
                     {{"Untitled:2", "new\r\ntext \xE2\x82\xAC"}, {page, "edited"}});
        // StartUp asks the question itself, so the answer is set before it. Each answer gets a
        // harness of its own, as the snapshots of one round would otherwise be offered in the
        // next.
        h.prompts.answers = {answer};
        h.editor->StartUp("");
        ASSERT_EQ(h.prompts.messages.size(), 1u);
        const std::string& q = h.prompts.messages[0].text;
        EXPECT_NE(q.find("Untitled:2"), std::string::npos);
        EXPECT_NE(q.find(page), std::string::npos);
        EXPECT_EQ(h.prompts.messages[0].buttons, MsgButtons::YesNoCancel);
        EXPECT_EQ(Slurp(page), "on disk");  // restoring never writes a file

        std::vector<std::pair<std::string, std::string>> shown;
        // Slot 1 is the blank window that starting up opens, so what remains are the restored
        // documents. They must count as changed, since their text is in no file yet and closing
        // them has to ask.
        for (auto* w : h.ui.Open())
            if (w->Slot() != 1) {
                shown.push_back({w->caption, w->text.text});
                EXPECT_TRUE(h.editor->Documents().Slot(w->Slot()).Changed());
            }
        // A second store looks at the folder as a later start would, while the editor's own run is
        // still alive. It therefore sees what is left of the dead run and not the snapshots of the
        // running one.
        SnapshotStore later(RecoveryFolder());
        ASSERT_TRUE(later.BeginRun());
        if (answer == MsgAnswer::Yes) {
            const std::vector<std::pair<std::string, std::string>> want = {
                {"Untitled:2", "new\r\ntext \xE2\x82\xAC"}, {page, "edited"}};
            EXPECT_EQ(shown, want);
            // The restored texts are kept again, by the run that restored them.
            h.editor->Recover().Store().Flush();
            EXPECT_TRUE(fs::exists(h.editor->Recover().Store().SnapshotPath(2)));
            EXPECT_TRUE(later.OrphanSnapshots().empty());
        } else {
            EXPECT_TRUE(shown.empty());
            // No deletes both snapshots, while Cancel leaves both to be offered at the next start.
            EXPECT_EQ(later.OrphanSnapshots().size(), answer == MsgAnswer::No ? 0u : 2u);
        }
        later.EndRun();
    }
}

// A snapshot records the document's encoding, and a restored document is saved in it.
TEST(Recovery, ARestoredDocumentKeepsItsEncoding) {
    {
        EditorHarness h;
        h.editor->StartUp("");
        const std::string path = h.Path("page.htm");
        Spit(path, "\xEF\xBB\xBF<p>");
        auto* w = static_cast<test::FakeDocumentWindow*>(h.editor->OpenDocumentFile(path));
        w->Type("\u65E5");
        h.editor->Recover().Snapshot(w->document);
        h.editor->Recover().Store().Flush();
        std::optional<Snapshot> s =
            ParseSnapshot(Slurp(h.editor->Recover().Store().SnapshotPath(w->Slot())));
        ASSERT_TRUE(s);
        EXPECT_EQ(s->info.encoding, "utf-8-bom");
        // The byte order mark is not part of the text. Only the label \"utf-8-bom\" remembers it,
        // so a label lost on the way would save the file without its mark.
        EXPECT_EQ(s->text, "\u65E5<p>");
    }
    EditorHarness h;
    const struct {
        std::string label;
        DocumentEncoding encoding;
        std::string saved;
    } docs[] = {
        {"utf-8-bom", kUtf8WithBom, "\xEF\xBB\xBF\xC3\xA9\r\n"},
        {"utf-8", kUtf8, "\xC3\xA9\r\n"},
        {"windows-1252", kWindows1252, "\xE9\r\n"},
    };
    {
        SnapshotStore dead(RecoveryFolder());
        ASSERT_TRUE(dead.BeginRun());
        int slot = 1;
        for (const auto& d : docs) {
            SnapshotInfo info;
            info.caption = h.Path(d.label + ".htm");
            info.encoding = d.label;
            info.time = SnapshotTime();
            // The text of a snapshot is UTF-8 whatever the label says, here the two bytes of one
            // accented letter, hence the length 2. Saving turns them into the single byte E9 for
            // windows-1252, puts three bytes in front for utf-8-bom, and adds the missing last
            // line end in each case.
            dead.Write(slot++, FormatSnapshotHeader(info, 2),
                       std::make_shared<const std::string>("\xC3\xA9"));
        }
        dead.Flush();
    }
    h.prompts.answers = {MsgAnswer::Yes};
    h.editor->StartUp("");
    for (const auto& d : docs) {
        test::FakeDocumentWindow* w = nullptr;
        // Windows are looked up by caption, so the test does not depend on the order or the slots
        // in which they were restored.
        for (auto* o : h.ui.Open())
            if (o->caption == h.Path(d.label + ".htm")) w = o;
        ASSERT_TRUE(w) << d.label;
        EXPECT_EQ(h.editor->Documents().Slot(w->Slot()).Encoding(), d.encoding) << d.label;
        ASSERT_TRUE(h.editor->SaveDocument(*w, w->caption)) << d.label;
        EXPECT_EQ(Slurp(w->caption), d.saved) << d.label;
    }
}

struct DiskCase {
    const char* name;
    bool typed;                    // the window has changes of its own
    bool remove;                   // the file is deleted instead of rewritten
    std::optional<MsgAnswer> ask;  // the answer, when a question is expected
    std::string text;              // the window's text afterwards
    bool changed;
};

// A deleted file leaves even an untouched window changed, because its text then exists nowhere
// else. Keeping one's own changes leaves the window changed too, while a reload clears the flag.
TEST(DiskChanges, ReloadOrKeepAFileChangedOrDeletedOutside) {
    const DiskCase cases[] = {
        {"unchanged window reloads at once", false, false, std::nullopt, "changed outside", false},
        {"own changes, reload", true, false, MsgAnswer::Yes, "changed outside", false},
        {"own changes, keep", true, false, MsgAnswer::No, "mine:original", true},
        {"deleted, unchanged window", false, true, MsgAnswer::Ok, "original", true},
        {"deleted, own changes", true, true, MsgAnswer::Ok, "mine:original", true},
    };
    for (const DiskCase& c : cases) {
        EditorHarness h;
        h.editor->StartUp("");
        const std::string path = h.Path("doc.htm");
        Spit(path, "original");
        auto* w = static_cast<test::FakeDocumentWindow*>(h.editor->OpenDocumentFile(path));
        const int slot = w->Slot();
        if (c.typed) w->Type("mine:");
        h.editor->Disk().Check(w->document);  // nothing happened yet
        EXPECT_TRUE(h.prompts.messages.empty()) << c.name;

        // The new text has 15 bytes against 8 before, so the change is seen by its size even if
        // both writes fall within one tick of the file clock.
        if (c.remove)
            fs::remove(path);
        else
            Spit(path, "changed outside");
        if (c.ask) h.prompts.answers = {*c.ask};
        h.editor->Disk().Check(w->document);
        EXPECT_EQ(h.prompts.messages.size(), c.ask ? 1u : 0u) << c.name;
        if (c.ask) {
            EXPECT_NE(h.prompts.LastMessage().find("[" + path + "]"), std::string::npos);
        }
        EXPECT_EQ(w->text.text, c.text) << c.name;
        EXPECT_EQ(h.editor->Documents().Slot(slot).Changed(), c.changed) << c.name;
        // The same change is not asked about twice.
        h.editor->Disk().Check(w->document);
        // Holds only if the first check recorded the new state of the file, also when the answer
        // was to keep the window's text.
        EXPECT_EQ(h.prompts.messages.size(), c.ask ? 1u : 0u) << c.name;
        if (c.remove) {
            EXPECT_FALSE(fs::exists(path)) << c.name;
        }
    }
}

TEST(DiskChanges, AReloadReadsTheFileInTheEncodingItHasNow) {
    EditorHarness h;
    h.editor->StartUp("");
    const std::string path = h.Path("doc.htm");
    Spit(path, "caf\xE9");
    auto* w = static_cast<test::FakeDocumentWindow*>(h.editor->OpenDocumentFile(path));
    EXPECT_EQ(h.editor->Documents().Slot(w->Slot()).Encoding(), kWindows1252);
    // The lone E9 above is not valid UTF-8, so the file was taken as windows-1252; these bytes are
    // valid, and the encoding must be worked out again. Read in the old one, the accented letter
    // would show as two characters.
    Spit(path, "caf\xC3\xA9 \xE2\x82\xAC");
    h.editor->Disk().Check(w->document);
    EXPECT_EQ(w->text.text, "caf\u00E9 \u20AC");
    EXPECT_EQ(h.editor->Documents().Slot(w->Slot()).Encoding(), kUtf8);
    EXPECT_FALSE(h.editor->Documents().Slot(w->Slot()).Changed());
}

TEST(DiskChanges, ASaveOverAFileChangedOutsideAsksFirst) {
    for (MsgAnswer answer : {MsgAnswer::No, MsgAnswer::Yes}) {
        EditorHarness h;
        h.editor->StartUp("");
        const std::string path = h.Path("doc.htm");
        Spit(path, "original");
        auto* w = static_cast<test::FakeDocumentWindow*>(h.editor->OpenDocumentFile(path));
        w->Type("mine:");
        Spit(path, "written by another program");
        // One answer serves the whole round, as the save after the deletion below must ask
        // nothing.
        h.prompts.answers = {answer};
        h.editor->SaveActiveDocument();
        ASSERT_EQ(h.prompts.messages.size(), 1u);
        EXPECT_EQ(h.prompts.messages[0].buttons, MsgButtons::YesNo);
        // The saved text gains a final CR LF that the window's text lacks. With No, the other
        // program's file must be untouched.
        EXPECT_EQ(Slurp(path),
                  answer == MsgAnswer::Yes ? "mine:original\r\n" : "written by another program");
        EXPECT_EQ(h.editor->Documents().Slot(w->Slot()).Changed(), answer == MsgAnswer::No);
        // Saved or not, a save to a file deleted outside writes it again without asking.
        fs::remove(path);
        // After Yes the document counts as unchanged, and the save must write all the same, since
        // there is no file left to match it.
        h.editor->SaveActiveDocument();
        EXPECT_EQ(h.prompts.messages.size(), 1u);
        EXPECT_EQ(Slurp(path), "mine:original\r\n");
    }
}

}  // namespace
}  // namespace tessary
