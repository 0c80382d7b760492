// Saves written in place that did not finish: what the next start finds, what it asks and what
// each answer leaves in the file.
#include "core/documents/interrupted_saves.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "core/documents/file_io.h"
#include "core/shell/editor.h"
#include "fakes/fake_editor.h"
#include "fakes/fake_prompts.h"
#include "server/core/quorlin32.h"

namespace tessary {
namespace {

namespace fs = std::filesystem;

std::string Slurp(const std::string& path) {
    return ReadWholeFile(path).bytes;
}
void Spit(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// Overwrites the file's bytes in place, as the save does (same inode, no truncation first).
void Overwrite(const std::string& path, const std::string& bytes) {
    const int fd = ::open(path.c_str(), O_WRONLY);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::pwrite(fd, bytes.data(), bytes.size(), 0), ssize_t(bytes.size()));
    ASSERT_EQ(::ftruncate(fd, off_t(bytes.size())), 0);
    ::close(fd);
}

// A save of `fresh` over `old` that died when the file held `now`: the record stays, its lock
// free, as a process that dies leaves it.
SaveRecord InterruptSave(const std::string& file, const std::string& old, const std::string& fresh,
                         const std::string& now) {
    Spit(file, old);
    struct stat st {};
    ::stat(file.c_str(), &st);
    JournalEntry e;
    const int fd = ::open(file.c_str(), O_RDONLY);
    EXPECT_EQ(e.Begin(file, st, fd), "");
    ::close(fd);
    EXPECT_EQ(::write(e.NewCopy(), fresh.data(), fresh.size()), ssize_t(fresh.size()));
    EXPECT_EQ(e.Commit(fresh.size()), "");
    const SaveRecord r = e.Record();
    Overwrite(file, now);
    e.Release();
    return r;
}

// A folder with the saved file and its own journal.
struct Place {
    Place() {
        static int n = 0;
        root = fs::temp_directory_path() /
               ("tessary-interrupted-" + std::to_string(::getpid()) + "-" + std::to_string(n++));
        fs::remove_all(root);
        fs::create_directories(root);
        journal = (root / "state" / "32tesv2" / "saves").string();
        file = (root / "index.htm").string();
        ::setenv("XDG_STATE_HOME", (root / "state").c_str(), 1);
    }
    ~Place() {
        ::unsetenv("XDG_STATE_HOME");
        fs::remove_all(root);
    }
    SaveRecord Interrupt(const std::string& old, const std::string& fresh, const std::string& now) {
        return InterruptSave(file, old, fresh, now);
    }
    bool JournalEmpty() const { return !fs::exists(journal) || fs::is_empty(journal); }
    fs::path root;
    std::string journal, file;
};

TEST(InterruptedSaves, EachStateIsToldAndEachAnswerLeavesTheFileWhole) {
    const std::string old = "<p>the old page, longer than the new</p>\r\n",
                      fresh = "<p>new</p>\r\n";
    struct Case {
        const char* name;
        std::string now;   // what the file held when the save died
        const char* told;  // in the question, or nullptr when nothing is asked
        MsgAnswer answer;
        std::string after;  // the file's bytes afterwards
        bool kept;          // the journal still holds the save, to be asked again
    } cases[] = {
        {"only the tidying was left", fresh, nullptr, MsgAnswer::Ok, fresh, false},
        {"not begun, finished on Yes", old, "still holds the content it had before", MsgAnswer::Yes,
         fresh, false},
        {"half-way, new text on Yes", fresh + old.substr(fresh.size()),
         "part of the new text and part of the content it had before", MsgAnswer::Yes, fresh,
         false},
        {"half-way, old content on No", fresh.substr(0, 5) + old.substr(5),
         "part of the new text and part of the content it had before", MsgAnswer::No, old, false},
        {"half-way, left on Cancel", fresh.substr(0, 5) + old.substr(5), "part of the new text",
         MsgAnswer::Cancel, fresh.substr(0, 5) + old.substr(5), true},
        {"changed since, old content on No", "someone else's text",
         "has been changed since: it holds neither", MsgAnswer::No, old, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Place p;
        p.Interrupt(old, fresh, c.now);
        test::FakePrompts prompts;
        prompts.answers = {c.answer};
        OfferInterruptedSaves(prompts, {}, p.journal);
        if (c.told) {
            ASSERT_EQ(prompts.messages.size(), 1u);
            EXPECT_NE(prompts.messages[0].text.find(c.told), std::string::npos)
                << prompts.messages[0].text;
            EXPECT_NE(prompts.messages[0].text.find(p.file), std::string::npos);
            EXPECT_EQ(prompts.messages[0].buttons, MsgButtons::YesNoCancel);
        } else {
            EXPECT_TRUE(prompts.messages.empty());
        }
        EXPECT_EQ(Slurp(p.file), c.after);
        EXPECT_EQ(p.JournalEmpty(), !c.kept);
        // Kept: asked again at the next start.
        test::FakePrompts again;
        again.answers = {MsgAnswer::Cancel};
        OfferInterruptedSaves(again, {}, p.journal);
        EXPECT_EQ(again.messages.size(), c.kept ? 1u : 0u);
    }
}

// A new text longer than the old: the overwrite has run past the old end before it died.
TEST(InterruptedSaves, AnOverwritePastTheOldEndIsSeenAsHalfWay) {
    Place p;
    const SaveRecord r = p.Interrupt("abc", "0123456789", "012345");
    EXPECT_EQ(ClassifyInterruptedSave(r).outcome, SaveOutcome::Mixed);
    Overwrite(p.file, "01x");
    EXPECT_EQ(ClassifyInterruptedSave(r).outcome, SaveOutcome::ChangedSince);
}

TEST(InterruptedSaves, TheQuestionNamesTheFileTheTimeAndWhereBothVersionsAre) {
    Place p;
    SaveRecord r = p.Interrupt("old text here", "new words", "new wext here");
    r.program = "tessary32";
    r.time = "2026-12-20T10:54:20Z";
    const std::string name = fs::path(r.oldCopy).filename().string();
    EXPECT_TRUE(name.starts_with("index.htm.")) << name;
    EXPECT_EQ(InterruptedSaveQuestion(r, ClassifyInterruptedSave(r)),
              "The save of\n\n    " + p.file +
                  "\n\nby tessary32 at 2026-12-20T10:54:20Z did not finish. The file now holds "
                  "part of the new text and part of the content it had before.\n\nYes gives the "
                  "file the new text that was being saved. No puts back the content it had "
                  "before. Cancel leaves it as it is and asks again at the next start; until then "
                  "both are kept in\n\n    " +
                  p.journal + "\n\nas \"" + name + "\" and \"" +
                  fs::path(r.newCopy).filename().string() + "\".");
    EXPECT_TRUE(name.ends_with(".old"));
    EXPECT_EQ(Slurp(r.oldCopy), "old text here");
    EXPECT_EQ(Slurp(r.newCopy), "new words");
}

TEST(InterruptedSaves, AFileThatIsGoneIsToldAndItsCopiesGoOnlyOnYes) {
    Place p;
    p.Interrupt("old", "new", "nld");
    fs::remove(p.file);
    test::FakePrompts prompts;
    prompts.answers = {MsgAnswer::No, MsgAnswer::Yes};
    OfferInterruptedSaves(prompts, {}, p.journal);
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_NE(prompts.messages[0].text.find("the file is no longer there"), std::string::npos);
    EXPECT_EQ(prompts.messages[0].buttons, MsgButtons::YesNo);
    EXPECT_FALSE(p.JournalEmpty());
    OfferInterruptedSaves(prompts, {}, p.journal);
    EXPECT_TRUE(p.JournalEmpty());
    EXPECT_FALSE(fs::exists(p.file));  // nothing is made where the user removed the file
}

TEST(InterruptedSaves, ASaveStillUnderWayIsNotOffered) {
    Place p;
    Spit(p.file, "old");
    struct stat st {};
    ::stat(p.file.c_str(), &st);
    JournalEntry e;
    const int fd = ::open(p.file.c_str(), O_RDONLY);
    ASSERT_EQ(e.Begin(p.file, st, fd), "");
    ::close(fd);
    ASSERT_EQ(e.Commit(0), "");
    Overwrite(p.file, "o");
    test::FakePrompts prompts;
    OfferInterruptedSaves(prompts, {}, p.journal);
    EXPECT_TRUE(prompts.messages.empty());
    EXPECT_FALSE(p.JournalEmpty());  // neither its record nor its copies were touched
    e.Finish();
    EXPECT_TRUE(p.JournalEmpty());
}

// Opening the file asks about it first, and shows what the answer made of it; other files' saves
// wait for the next start.
TEST(InterruptedSaves, OpeningTheFileAsksFirstAndReadsTheResult) {
    test::EditorHarness h("interrupted");
    const std::string journal = h.Path("state/32tesv2/saves");
    const std::string file = h.Path("page.htm"), other = h.Path("other.htm");
    InterruptSave(file, "old content", "new", "new content");
    InterruptSave(other, "old content", "new", "new content");
    h.prompts.answers = {MsgAnswer::Cancel, MsgAnswer::Cancel};
    h.editor->StartUp("");
    ASSERT_EQ(h.prompts.messages.size(), 2u);  // the start asks about both
    h.prompts.messages.clear();
    h.prompts.answers = {MsgAnswer::Yes};
    ASSERT_NE(h.editor->OpenDocumentFile(file), nullptr);
    ASSERT_EQ(h.prompts.messages.size(), 1u);
    EXPECT_NE(h.prompts.messages[0].text.find(file), std::string::npos);
    EXPECT_EQ(h.Active()->text.Text(), "new");
    EXPECT_EQ(Slurp(other), "new content");
    EXPECT_EQ(FindInterruptedSaves(journal).size(), 1u);
}

// A copy of the old content that an earlier version left beside the file is offered when the file
// is opened.
TEST(InterruptedSaves, AnEarlierVersionsCopyBesideTheFileIsOfferedWhenItIsOpened) {
    struct Case {
        MsgAnswer answer;
        std::string file;
        bool copyKept;
    } cases[] = {{MsgAnswer::Yes, "old content", false},
                 {MsgAnswer::No, "new conold co", false},
                 {MsgAnswer::Cancel, "new conold co", true}};
    for (const Case& c : cases) {
        Place p;
        Spit(p.file, "new conold co");
        const std::string copy = (p.root / ".index.htm.tsy-backup-Ab3xZ9").string();
        Spit(copy, "old content");
        Spit((p.root / ".other.htm.tsy-backup-Ab3xZ9").string(), "not this file's");
        test::FakePrompts prompts;
        prompts.answers = {c.answer};
        OfferInterruptedSaves(prompts, p.file, p.journal);
        ASSERT_EQ(prompts.messages.size(), 1u);
        EXPECT_NE(prompts.messages[0].text.find(copy), std::string::npos);
        EXPECT_EQ(Slurp(p.file), c.file);
        EXPECT_EQ(fs::exists(copy), c.copyKept);
        EXPECT_TRUE(fs::exists(p.root / ".other.htm.tsy-backup-Ab3xZ9"));
    }
}

// The server writes through the same journal: its TextFileSaver killed while it overwrites a file
// with a second name is asked about at the editor's next start.
TEST(InterruptedSaves, AServerSaveKilledWhileOverwritingIsAskedAboutAtTheNextStart) {
    const std::string old(4 << 20, 'o'), fresh(16 << 20, 'n');
    // On a busy machine the save may end before the kill lands: it is tried again, a few times.
    bool killed = false;
    for (int attempt = 0; attempt < 5 && !killed; ++attempt) {
        Place p;
        Spit(p.file, old);
        ASSERT_EQ(::link(p.file.c_str(), (p.root / "other.htm").c_str()), 0);
        fs::create_directories(p.journal);
        // Told the moment the record gets its name: from then on the file is being overwritten.
        const int watch = ::inotify_init1(IN_CLOEXEC);
        ASSERT_GE(watch, 0);
        ASSERT_GE(::inotify_add_watch(watch, p.journal.c_str(), IN_MOVED_TO), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            try {
                quorlin::Quorlin32().TextFileSaver(p.file, fresh);
            } catch (...) {
            }
            ::_exit(0);
        }
        bool sent = false;
        alignas(inotify_event) char events[4096];
        pollfd ready{watch, POLLIN, 0};
        while (!sent && ::poll(&ready, 1, 30000) == 1) {
            const ssize_t n = ::read(watch, events, sizeof events);
            for (ssize_t at = 0; at < n;) {
                const auto* e = reinterpret_cast<const inotify_event*>(events + at);
                if (e->len && std::string_view(e->name).ends_with(".save"))
                    sent = ::kill(child, SIGKILL) == 0;
                at += ssize_t(sizeof(inotify_event) + e->len);
            }
        }
        ::close(watch);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        if (!sent || !WIFSIGNALED(status)) {
            // It ran to its end: a finished save leaves the new text and no record behind.
            EXPECT_EQ(Slurp(p.file), fresh + "\r\n");
            EXPECT_TRUE(p.JournalEmpty());
            continue;
        }
        killed = true;
        test::FakePrompts prompts;
        prompts.answers = {MsgAnswer::No};
        const bool finished = Slurp(p.file) == fresh + "\r\n";  // only the tidying was left
        OfferInterruptedSaves(prompts, {}, p.journal);
        ASSERT_EQ(prompts.messages.size(), finished ? 0u : 1u);
        if (!finished) {
            EXPECT_NE(prompts.messages[0].text.find(p.file), std::string::npos);
            EXPECT_TRUE(Slurp(p.file) == old);
        }
        EXPECT_TRUE(p.JournalEmpty());
    }
    EXPECT_TRUE(killed) << "each of 5 saves finished before it could be killed";
}

}  // namespace
}  // namespace tessary
