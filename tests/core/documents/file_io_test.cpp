// Bounded reads of user-named files, and saves that keep what the file is.
#include "core/documents/file_io.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>

#include "common/encoding.h"
#include "common/save_journal.h"

namespace tessary {
namespace {

namespace fs = std::filesystem;

class Folder {
public:
    Folder() {
        static int counter = 0;
        root = fs::temp_directory_path() /
               ("tessary-file-io-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        fs::remove_all(root);
        fs::create_directories(root);
    }
    ~Folder() {
        std::error_code ec;
        for (auto& e : fs::recursive_directory_iterator(root, ec))
            if (e.is_directory(ec)) ::chmod(e.path().c_str(), 0755);
        fs::remove_all(root, ec);
    }
    std::string Path(const std::string& rel) const { return (root / rel).string(); }
    fs::path root;
};

void Spit(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::set<std::string> Names(const fs::path& folder) {
    std::set<std::string> names;
    for (auto& e : fs::directory_iterator(folder)) names.insert(e.path().filename().string());
    return names;
}

TEST(BoundedRead, OnlyRegularFilesAreReadAndNothingWaits) {
    Folder f;
    ASSERT_EQ(::mkfifo(f.Path("pipe.htm").c_str(), 0600),
              0);  // no writer: a plain open waits for good
    fs::create_symlink("/dev/zero", f.Path("zero.htm"));
    fs::create_directories(f.Path("folder.htm"));
    struct Case {
        const char* name;
        ReadFailure failure;
        std::string error;
    } cases[] = {
        {"pipe.htm", ReadFailure::NotRegularFile, "it is not a regular file"},
        {"zero.htm", ReadFailure::NotRegularFile, "it is not a regular file"},
        {"folder.htm", ReadFailure::NotRegularFile, "it is not a regular file"},
        {"missing.htm", ReadFailure::CannotOpen, std::strerror(ENOENT)},
    };
    using Reader = std::function<ReadResult(const std::string&)>;
    const Reader readers[] = {
        [](const std::string& p) { return ReadWholeFile(p); },
        [](const std::string& p) { return ReadWholeFileAsUtf8(p); },
        [](const std::string& p) { return ReadDocumentFile(p); },
        [](const std::string& p) { return ReadFileStart(p, 100); },
    };
    for (const Case& c : cases)
        for (const Reader& read : readers) {
            ReadResult r = read(f.Path(c.name));
            EXPECT_FALSE(r.ok) << c.name;
            EXPECT_EQ(r.failure, c.failure) << c.name;
            EXPECT_EQ(r.error, c.error) << c.name;
            EXPECT_EQ(r.bytes, "") << c.name;
        }
}

TEST(BoundedRead, OnlyWhatTheFileHeldWhenOpenedIsRead) {
    Folder f;
    const std::string path = f.Path("log.htm");
    Spit(path, "first");
    BoundedFile file;
    ASSERT_TRUE(file.Open(path));
    std::ofstream(path, std::ios::binary | std::ios::app) << " and what came later";
    char buf[64];
    std::string got;
    for (ssize_t n; (n = file.Read(buf, 2)) > 0;) got.append(buf, std::size_t(n));
    EXPECT_EQ(got, "first");

    Spit(path, std::string(5000, 'x'));
    EXPECT_EQ(ReadFileStart(path, 10).bytes, std::string(10, 'x'));  // the start of a longer file
    EXPECT_EQ(ReadWholeFile(path).bytes.size(), 5000u);
}

TEST(BoundedRead, AFileOverTheLimitIsRefusedWithItsSize) {
    Folder f;
    const std::string small = f.Path("small.htm"), huge = f.Path("huge.htm");
    Spit(small, std::string(11, 'x'));
    ReadResult r = ReadWholeFile(small, 10);
    EXPECT_EQ(r.failure, ReadFailure::TooLarge);
    EXPECT_EQ(r.error,
              "it is too large to open: 11 bytes, more than the 10 bytes that can be held");
    EXPECT_TRUE(ReadWholeFile(small, 11).ok);

    // A sparse file: refused from its size alone, nothing of it is read.
    Spit(huge, "");
    ASSERT_EQ(::truncate(huge.c_str(), off_t(kMaxReadSize + 1)), 0);
    r = ReadWholeFileAsUtf8(huge);
    EXPECT_EQ(r.failure, ReadFailure::TooLarge);
    EXPECT_EQ(OpenFailureMessage(huge, r),
              "Can't open file: " + huge +
                  ": it is too large to open: 1073741825 bytes, more than "
                  "the 1073741824 bytes that can be held.");
}

// The kernel's files give their size as 0 whatever they hold: they are read all the same, up to a
// bound, and a truly empty file is still empty.
TEST(BoundedRead, AFileThatGivesNoSizeIsReadUpToABound) {
    ReadResult r = ReadDocumentFile("/proc/version");
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.bytes.rfind("Linux version ", 0), 0u) << r.bytes;
    EXPECT_EQ(ReadFileStart("/proc/self/status", 5).bytes, "Name:");
    r = ReadWholeFile("/proc/self/status", 16);
    EXPECT_EQ(r.failure, ReadFailure::TooLarge);
    EXPECT_EQ(r.error,
              "it is too large to open: it gives no size and holds more than the 16 bytes read of "
              "such a file");
    Folder f;
    Spit(f.Path("empty.htm"), "");
    r = ReadWholeFile(f.Path("empty.htm"), 16);
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.bytes, "");
}

struct stat StatOf(const std::string& path) {
    struct stat st {};
    ::stat(path.c_str(), &st);
    return st;
}

mode_t Umask() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

const bool kRoot = ::geteuid() == 0;

// What a tool the test needs prints; a tool that is missing or fails fails the test (the acl and
// attr packages provide setfacl, getfacl, setfattr and getfattr).
std::string Tool(const std::vector<std::string>& argv) {
    int out[2];
    if (::pipe(out) != 0) return {};
    const pid_t child = ::fork();
    if (child == 0) {
        ::dup2(out[1], 1);
        ::close(out[0]);
        ::close(out[1]);
        std::vector<char*> args;
        for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        ::execvp(args[0], args.data());
        ::_exit(127);
    }
    ::close(out[1]);
    std::string text;
    char buf[4096];
    for (ssize_t n; (n = ::read(out[0], buf, sizeof buf)) > 0;) text.append(buf, std::size_t(n));
    ::close(out[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << argv[0] << " " << argv[1] << " failed or is missing (status " << status << ")";
    return text;
}

// The file's access list and every extended attribute this process can see, as the tools show
// them.
std::string AttributesOf(const std::string& path) {
    return Tool({"getfacl", "--absolute-names", path}) +
           Tool({"getfattr", "--absolute-names", "-d", "-m", "-", path});
}

// Gives a file an access list entry and a user attribute, as a user would with the tools.
void GiveAttributes(const std::string& path) {
    Tool({"setfacl", "-m", "u:nobody:rw", path});
    Tool({"setfattr", "-n", "user.origin", "-v", "the author's note", path});
}

bool JournalEmpty(const fs::path& state) {
    const fs::path saves = state / "32tesv2" / "saves";
    return !fs::exists(saves) || fs::is_empty(saves);
}

// Each situation is set up in a fresh folder; `path` is the name saved to, `target` the file that
// gets the bytes. A row that cannot be set up for the user running the tests is skipped (another
// owner or group needs root). An existing file is given an access list entry and an extended
// attribute first, which must survive the save like the rest of what the file is.
TEST(SaveKeepsWhatTheFileIs, EverySituationKeepsModeOwnerGroupLinksAndAttributes) {
    auto plain = [](mode_t mode, uid_t uid = uid_t(-1), gid_t gid = gid_t(-1)) {
        return [=](Folder& f) {
            Spit(f.Path("a.htm"), "old");
            return ::chmod(f.Path("a.htm").c_str(), mode) == 0 &&
                   ((uid == uid_t(-1) && gid == gid_t(-1)) ||
                    ::chown(f.Path("a.htm").c_str(), uid, gid) == 0);
        };
    };
    struct Case {
        const char* name;
        std::function<bool(Folder&)> setup;
        std::string path, target;
        bool saved;
        const char* other = nullptr;  // another name that must show the same bytes
    } cases[] = {
        {"mode 0640", plain(0640), "a.htm", "a.htm", true},
        {"hard link",
         [](Folder& f) {
             Spit(f.Path("a.htm"), "old");
             return ::link(f.Path("a.htm").c_str(), f.Path("b.htm").c_str()) == 0;
         },
         "a.htm", "a.htm", true, "b.htm"},
        {"symbolic link",
         [](Folder& f) {
             Spit(f.Path("real.htm"), "old");
             fs::create_symlink("real.htm", f.Path("a.htm"));
             return true;
         },
         "a.htm", "real.htm", true},
        {"link to a file not made yet",
         [](Folder& f) {
             fs::create_directories(f.Path("sub"));
             fs::create_symlink("sub/new.htm", f.Path("a.htm"));
             return true;
         },
         "a.htm", "sub/new.htm", true},
        {"read-only folder, writable file",
         [](Folder& f) {
             fs::create_directories(f.Path("ro"));
             Spit(f.Path("ro/a.htm"), "old");
             return ::chmod(f.Path("ro").c_str(), 0555) == 0;
         },
         "ro/a.htm", "ro/a.htm", true},
        // The system lets root write any file, so root may save it; anyone else is refused.
        {"read-only file", plain(0444), "a.htm", "a.htm", kRoot},
        {"group kept", plain(0664, uid_t(-1), 65534), "a.htm", "a.htm", true},
        {"another owner", plain(0666, 65534, 65534), "a.htm", "a.htm", true},
        // A new file would inherit the folder's default list, which the old file does not have.
        {"folder with a default access list",
         [](Folder& f) {
             Spit(f.Path("a.htm"), "old");
             Tool({"setfacl", "-d", "-m", "u:nobody:rwx", f.root.string()});
             return true;
         },
         "a.htm", "a.htm", true},
    };
    Folder state;
    ::setenv("XDG_STATE_HOME", state.root.c_str(), 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Folder f;
        if (!c.setup(f)) continue;
        const std::string path = f.Path(c.path), target = f.Path(c.target);
        const bool existed = fs::exists(target), link = fs::is_symlink(path);
        if (existed && std::string(c.name) != "folder with a default access list")
            GiveAttributes(target);
        const std::string attributes = existed ? AttributesOf(target) : "";
        const struct stat before = StatOf(target);
        const fs::path folder = fs::path(target).parent_path();
        std::set<std::string> names = Names(folder);

        const std::string err = WriteFileSafely(path, "new", "\r\n");
        EXPECT_EQ(err, c.saved ? "" : std::strerror(EACCES));
        EXPECT_EQ(Slurp(target), c.saved ? "new\r\n" : "old");
        if (c.other) {
            EXPECT_EQ(Slurp(f.Path(c.other)), Slurp(target));
        }
        EXPECT_EQ(fs::is_symlink(path), link);
        const struct stat after = StatOf(target);
        if (!existed) {
            EXPECT_EQ(after.st_mode & 07777, 0666 & ~Umask());
        } else {
            EXPECT_EQ(after.st_mode, before.st_mode);
            EXPECT_EQ(after.st_uid, before.st_uid);
            EXPECT_EQ(after.st_gid, before.st_gid);
            EXPECT_EQ(after.st_nlink, before.st_nlink);
            EXPECT_EQ(AttributesOf(target), attributes);
        }
        // No temporary file and no copy of the old content is left behind.
        names.insert(fs::path(target).filename().string());
        EXPECT_EQ(Names(folder), names);
        EXPECT_TRUE(JournalEmpty(state.root));
    }
    ::unsetenv("XDG_STATE_HOME");
}

// The disk fills after the first bytes of the new content.
ssize_t FailAfterFourBytes(int fd, const void* data, std::size_t size) {
    static std::size_t written = 0;
    if (written >= 4) {
        written = 0;
        errno = ENOSPC;
        return -1;
    }
    const std::size_t n = std::min<std::size_t>(size, 4 - written);
    written += n;
    return ::write(fd, data, n);
}

TEST(SaveKeepsWhatTheFileIs, AFailedOrAbandonedWriteInPlacePutsTheOldBytesBack) {
    Folder f;
    const std::string path = f.Path("a.htm"), other = f.Path("b.htm");
    const std::string old(3 << 20, 'o');  // longer than the new text, so a cut would show
    Spit(path, old);
    ASSERT_EQ(::link(path.c_str(), other.c_str()), 0);

    Folder state;
    ::setenv("XDG_STATE_HOME", state.root.c_str(), 1);
    SetWriteFunctionForTesting(&FailAfterFourBytes);
    EXPECT_EQ(WriteFileSafely(path, "the new text"),
              std::string(std::strerror(ENOSPC)) + " (in " + state.Path("32tesv2/saves") + ")");
    SetWriteFunctionForTesting(nullptr);
    EXPECT_EQ(Slurp(path), old);

    {  // abandoned half-way, as a save is when the text cannot be encoded
        SafeFileWriter w;
        ASSERT_EQ(w.Open(path), "");
        EXPECT_TRUE(w.InPlace());
        ASSERT_EQ(w.Write("partial"), "");
    }
    EXPECT_EQ(Slurp(path), old);
    EXPECT_EQ(StatOf(path).st_nlink, 2u);
    EXPECT_EQ(Names(f.root), (std::set<std::string>{"a.htm", "b.htm"}));
    EXPECT_TRUE(JournalEmpty(state.root));
    ::unsetenv("XDG_STATE_HOME");
}

// The program dies in the middle of writing the new content.
ssize_t DieAfterAPiece(int fd, const void* data, std::size_t size) {
    const ssize_t n = ::write(fd, data, std::min<std::size_t>(size, 1000));
    ::kill(::getpid(), SIGKILL);
    return n;
}

// Before Commit nothing reaches the file on either path: a kill leaves it old, and no temporary
// file beside it. The journal's copies of an in-place save are tidied away by the next look.
TEST(SaveKeepsWhatTheFileIs, ASaveKilledWhileWritingLeavesTheFileAsItWas) {
    struct Case {
        const char* name;
        bool hardLink;
    } cases[] = {{"replaced by a rename", false}, {"written in place", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Folder f, state;
        const std::string path = f.Path("a.htm");
        Spit(path, "old");
        if (c.hardLink) {
            ASSERT_EQ(::link(path.c_str(), f.Path("b.htm").c_str()), 0);
        }
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::setenv("XDG_STATE_HOME", state.root.c_str(), 1);
            SetWriteFunctionForTesting(&DieAfterAPiece);
            WriteFileSafely(path, std::string(1 << 20, 'n'));
            ::_exit(0);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status));
        EXPECT_EQ(Slurp(path), "old");
        EXPECT_EQ(Names(f.root), c.hardLink ? (std::set<std::string>{"a.htm", "b.htm"})
                                            : (std::set<std::string>{"a.htm"}));
        const fs::path saves = state.root / "32tesv2" / "saves";
        if (c.hardLink) {
            // The old content's copy and the new text's, not yet recorded: nothing to offer.
            EXPECT_EQ(Names(saves).size(), 2u);
            EXPECT_TRUE(FindInterruptedSaves(saves.string()).empty());
        }
        EXPECT_TRUE(JournalEmpty(state.root));
    }
}

// A kill between naming the new file and the rename leaves the name; the next save of the file
// removes it when its process is gone, and leaves every other name alone.
TEST(SaveKeepsWhatTheFileIs, TheNextSaveRemovesTemporaryNamesOfDeadSaves) {
    Folder f;
    const std::string path = f.Path("a.htm");
    Spit(path, "old");
    const pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    ASSERT_EQ(::waitpid(child, nullptr, 0), child);
    const std::string dead = ".a.htm.tsy-" + std::to_string(child) + "-7";
    const std::string alive = ".a.htm.tsy-" + std::to_string(::getppid()) + "-1";
    const std::string others[] = {alive, ".a.htm.tsy-notes",
                                  ".b.htm.tsy-" + std::to_string(child) + "-1"};
    Spit(f.Path(dead), "new");
    for (const std::string& n : others) Spit(f.Path(n), "x");
    ASSERT_EQ(WriteFileSafely(path, "newer"), "");
    std::set<std::string> left(std::begin(others), std::end(others));
    left.insert("a.htm");
    EXPECT_EQ(Names(f.root), left);
    EXPECT_EQ(Slurp(path), "newer");
}

// As an ordinary user (the tests may run as root): a fork takes the identity of "nobody".
TEST(SaveKeepsWhatTheFileIs, AnOrdinaryUserCannotSaveWhatTheyCannotWrite) {
    if (!kRoot) GTEST_SKIP() << "needs root to take another identity";
    const uid_t nobody = 65534;
    Folder f, state;
    ::chmod(f.root.c_str(), 0777);
    ::chown(state.root.c_str(), nobody, nobody);
    fs::create_directories(f.Path("ro"));
    struct Case {
        const char* name;
        std::string path;
        mode_t mode;
        uid_t owner;
        std::string error;
    } cases[] = {
        {"another's file in a folder of one's own", f.Path("root.htm"), 0644, 0,
         std::strerror(EACCES)},
        {"a read-only file of one's own", f.Path("mine.htm"), 0444, nobody, std::strerror(EACCES)},
        {"another's file open to all", f.Path("shared.htm"), 0666, 0, ""},
        {"a writable file in a read-only folder", f.Path("ro/page.htm"), 0666, 0, ""},
        {"a new file", f.Path("new.htm"), 0666 & ~Umask(), nobody, ""},
        // An attribute that only root may set cannot be given to a new file: written in place.
        {"one's own file with an attribute root gave it", f.Path("marked.htm"), 0644, nobody, ""},
    };
    for (const Case& c : cases) {
        if (c.path == f.Path("new.htm")) continue;
        Spit(c.path, "old");
        ::chmod(c.path.c_str(), c.mode);
        ::chown(c.path.c_str(), c.owner, c.owner);
    }
    Tool({"setfattr", "-n", "security.tessary", "-v", "kept", f.Path("marked.htm")});
    ::chmod(f.Path("ro").c_str(), 0755);
    int pipe[2];
    ASSERT_EQ(::pipe(pipe), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(pipe[0]);
        ::setenv("XDG_STATE_HOME", state.root.c_str(), 1);
        if (::setgid(nobody) != 0 || ::setuid(nobody) != 0) ::_exit(1);
        for (const Case& c : cases) {
            const std::string err = WriteFileSafely(c.path, "new") + "\n";
            if (::write(pipe[1], err.data(), err.size()) < 0) ::_exit(1);
        }
        ::_exit(0);
    }
    ::close(pipe[1]);
    std::string answers;
    char buf[256];
    for (ssize_t n; (n = ::read(pipe[0], buf, sizeof buf)) > 0;)
        answers.append(buf, std::size_t(n));
    ::close(pipe[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    std::size_t at = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::size_t end = answers.find('\n', at);
        ASSERT_NE(end, std::string::npos);
        EXPECT_EQ(answers.substr(at, end - at), c.error);
        at = end + 1;
        EXPECT_EQ(Slurp(c.path), c.error.empty() ? "new" : "old");
        const struct stat st = StatOf(c.path);
        EXPECT_EQ(st.st_mode & 07777, c.mode);
        EXPECT_EQ(st.st_uid, c.owner);
    }
    EXPECT_NE(AttributesOf(f.Path("marked.htm")).find("security.tessary=\"kept\""),
              std::string::npos);
    // The copies went to the user's own journal, and are gone again.
    EXPECT_TRUE(fs::is_directory(state.root / "32tesv2" / "saves"));
    EXPECT_TRUE(JournalEmpty(state.root));
    EXPECT_EQ(Names(f.root / "ro"), (std::set<std::string>{"page.htm"}));
}

// The reader decides a piece at a time what the whole file is; it must come to what the rules
// say of the whole file, also where the deciding byte lies far past the first piece.
TEST(ReadDocumentFile, ReadsEachFileAsItsDetectedEncodingInOnePass) {
    Folder f;
    const std::string mib(std::size_t(1) << 20, 'a');
    const std::string two = mib + mib;
    struct Case {
        const char* what;
        std::string bytes;
        DocumentEncoding expected;
    } cases[] = {
        {"ASCII, then a Windows-1252 letter at the end", two + "\xE9", kWindows1252},
        {"UTF-8 letter, then an invalid byte much later", "x\xC3\xA9" + two + "\xE9\x80",
         kWindows1252},
        {"UTF-8 sequence across the first piece's end", mib.substr(1) + "\xE2\x82\xAC" + mib,
         kUtf8},
        {"UTF-8 throughout", two + "\xE2\x80\x93 \xC3\xA9", kUtf8},
        {"mark, then two pieces", "\xEF\xBB\xBF" + two + "\xC3\xA9", kUtf8WithBom},
        {"short file with a declaration", "<meta charset=utf-8>\xE9", kUtf8},
        {"declaration, then an invalid byte in a later piece",
         "<meta charset=utf-8>" + two + "\xE9", kUtf8},
        {"Windows-1252 from the first byte", "\x93" + two + "\x94", kWindows1252},
        {"ASCII", two, kWindows1252},
    };
    // The reader of many files gives the same text in one buffer, whatever it held before.
    std::string buffer = "left from an earlier file" + two + two;
    for (const Case& c : cases) {
        const std::string path = f.Path("page.htm");
        std::ofstream(path, std::ios::binary | std::ios::trunc) << c.bytes;
        const ReadResult r = ReadDocumentFile(path);
        ASSERT_TRUE(r.ok) << c.what;
        EXPECT_EQ(EncodingName(r.encoding), EncodingName(c.expected)) << c.what;
        EXPECT_EQ(EncodingName(DetectEncoding(c.bytes)), EncodingName(c.expected)) << c.what;
        EXPECT_TRUE(r.bytes == DecodeDocument(c.bytes, c.expected)) << c.what;
        DocumentEncoding e;
        std::string error;
        ASSERT_TRUE(ReadDocumentInto(path, buffer, e, error)) << c.what << ": " << error;
        EXPECT_EQ(EncodingName(e), EncodingName(c.expected)) << c.what;
        EXPECT_TRUE(buffer == r.bytes) << c.what;
    }
    DocumentEncoding e;
    std::string error;
    EXPECT_FALSE(ReadDocumentInto(f.Path(""), buffer, e, error));
    EXPECT_EQ(buffer, "");
    EXPECT_NE(error, "");
    const std::string path = f.Path("page.htm");
    std::ofstream(path, std::ios::binary | std::ios::trunc) << two;
    EXPECT_FALSE(ReadDocumentInto(path, buffer, e, error, mib.size()));
    EXPECT_EQ(error, TooLargeReason(two.size(), mib.size()));
}

}  // namespace
}  // namespace tessary
