/*
 * Settles saves that stopped while overwriting a file: it compares the file with the old and new
 * copies named in a save's record, classifies what it holds, asks, and writes the chosen copy
 * back. OfferInterruptedSaves drives this; with a path it first clears that file's leftovers and
 * offers backups found beside it, then goes through the journal. A record is removed only once its
 * save is settled: the file already holds the new text, the chosen copy was written, or the user
 * gave up a lost one. Otherwise it stays, to be asked about again.
 */
#include "core/documents/interrupted_saves.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "common/file_system.h"
#include "common/safe_file.h"
#include "core/documents/file_io.h"

namespace tessary {
namespace {

// A file opened for comparing, read no further than the size it had when it was opened.
struct Opened {
    explicit Opened(const std::string& path) {
        // O_NONBLOCK keeps the open from waiting when the path is a pipe with no writer; the check
        // for a regular file then turns it away.
        fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
        if (fd < 0) {
            err = errno;
            return;
        }
        if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
            err = errno ? errno : EINVAL;
            ::close(fd);
            // Marks it closed, so that the destructor does not close the descriptor again.
            fd = -1;
        }
    }
    ~Opened() {
        if (fd >= 0) ::close(fd);
    }
    Opened(const Opened&) = delete;
    Opened& operator=(const Opened&) = delete;
    std::uint64_t Size() const { return std::uint64_t(st.st_size); }
    int fd = -1, err = 0;
    struct stat st {};
};

constexpr std::size_t kPiece = 1 << 20;

// Reads until size bytes are there, since pread may give fewer, and starts again after a signal.
// An error ends it like the end of the file, so a short count is all the caller sees.
std::size_t ReadAt(int fd, char* into, std::size_t size, std::uint64_t at) {
    std::size_t got = 0;
    while (got < size) {
        const ssize_t n = ::pread(fd, into + got, size - got, off_t(at + got));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += std::size_t(n);
    }
    return got;
}

// How many bytes from `from` on the two files have in common, up to `end`.
std::uint64_t CommonFrom(const Opened& a, const Opened& b, std::uint64_t from, std::uint64_t end) {
    std::unique_ptr<char[]> x(new char[kPiece]), y(new char[kPiece]);
    std::uint64_t at = from;
    while (at < end) {
        const std::size_t want = std::size_t(std::min<std::uint64_t>(kPiece, end - at));
        const std::size_t n =
            std::min(ReadAt(a.fd, x.get(), want, at), ReadAt(b.fd, y.get(), want, at));
        const auto diff = std::mismatch(x.get(), x.get() + n, y.get());
        at += std::uint64_t(diff.first - x.get());
        // A short read also ends the count; without that test a file that shrank would give n = 0
        // on and on.
        if (diff.first != x.get() + n || n < want) break;
    }
    return at - from;
}

std::string Quoted(const std::string& path) {
    const auto slash = path.find_last_of('/');
    return "\"" + (slash == std::string::npos ? path : path.substr(slash + 1)) + "\"";
}

std::string Saved(const SaveRecord& r) {
    return "The save of\n\n    " + r.path + "\n\n" +
           (r.program.empty() ? "" : "by " + r.program + " ") + "at " + r.time + " did not finish.";
}

// Begins with blank lines and names only the folder of oldCopy, so callers end their sentence with
// "in", and both copies are taken to lie in that folder.
std::string KeptIn(const SaveRecord& r) {
    const auto slash = r.oldCopy.find_last_of('/');
    return "\n\n    " + r.oldCopy.substr(0, slash) + "\n\nas " + Quoted(r.oldCopy) + " and " +
           Quoted(r.newCopy) + ".";
}

// An equal path is enough even when the file is gone; device and inode find it under another
// spelling or through a link.
bool SameFile(const SaveRecord& r, const std::string& path) {
    if (r.path == path) return true;
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && std::uint64_t(st.st_dev) == r.device &&
           std::uint64_t(st.st_ino) == r.inode;
}

}  // namespace

SaveState ClassifyInterruptedSave(const SaveRecord& r) {
    SaveState s;
    const Opened file(r.path), old(r.oldCopy), fresh(r.newCopy);
    if (file.fd < 0) {
        s.reason = file.err == ENOENT ? "the file is no longer there" : std::strerror(file.err);
        return s;
    }
    if (std::uint64_t(file.st.st_dev) != r.device || std::uint64_t(file.st.st_ino) != r.inode) {
        s.reason = "the file has been replaced by another since";
        return s;
    }
    if (old.fd < 0 || fresh.fd < 0 || old.Size() != r.oldSize || fresh.Size() != r.newSize) {
        s.reason = "the copies kept of it are missing or incomplete";
        return s;
    }
    const std::uint64_t size = file.Size(), n = fresh.Size(), o = old.Size();
    // The new text is written from the first byte on and the rest cut off last, so an
    // interrupted overwrite is the new text up to some point and the old content after it.
    const std::uint64_t k = CommonFrom(file, fresh, 0, std::min(size, n));
    // Tested first, so when the old and new text are equal the save counts as done.
    if (k == size && size == n) {
        s.outcome = SaveOutcome::WhollyNew;
    } else if (size == o && CommonFrom(file, old, 0, o) == o) {
        s.outcome = SaveOutcome::WhollyOld;
    } else if (k == size ? size >= o : (size == o && CommonFrom(file, old, k, o) == o - k)) {
        // Old 100 bytes, new 300, stopped at 180: the file is all new text, k = size = 180, and
        // has reached the old length. Old 100, new 60, stopped before the cut: k = 60, size is
        // still 100, and the 40 bytes from 60 on match the old copy. A file of 50 bytes that all
        // match the new text is shorter than both, which such an overwrite does not leave, so it
        // is ChangedSince.
        s.outcome = SaveOutcome::Mixed;
    } else {
        s.outcome = SaveOutcome::ChangedSince;
    }
    return s;
}

// The meaning given to Yes, No and Cancel here must agree with what OfferInterruptedSaves does
// with the answer. Lost offers no Cancel, and its Yes removes the copies instead of writing one.
std::string InterruptedSaveQuestion(const SaveRecord& r, const SaveState& s) {
    std::string q = Saved(r) + " ";
    switch (s.outcome) {
        case SaveOutcome::Lost:
            return q + "It cannot be put right: " + s.reason + ". What was kept of it is in" +
                   KeptIn(r) + "\n\nDo you want to remove these copies? No keeps them and asks " +
                   "again at the next start.";
        case SaveOutcome::WhollyNew:
            return q + "The file holds the new text.";
        case SaveOutcome::WhollyOld:
            q += "The file still holds the content it had before.";
            break;
        case SaveOutcome::Mixed:
            q += "The file now holds part of the new text and part of the content it had before.";
            break;
        case SaveOutcome::ChangedSince:
            q += "The file has been changed since: it holds neither the new text nor the content "
                 "it had before.";
            break;
    }
    return q +
           "\n\nYes gives the file the new text that was being saved. No puts back the content "
           "it had before. Cancel leaves it as it is and asks again at the next start; until "
           "then both are kept in" +
           KeptIn(r);
}

// Earlier versions kept the old content of a save in place as ".NAME.tsy-backup-XXXXXX" beside
// the file, and a kill left it there unmentioned.
void OfferEarlierBackups(Prompts& prompts, const std::string& path) {
    std::string target = path;
    char resolved[PATH_MAX];
    // Follows links, as the backup lies beside the real file; when it fails the path is used as
    // given.
    if (::realpath(path.c_str(), resolved)) target = resolved;
    const auto slash = target.find_last_of('/');
    // For "/a.html" slash is 0 and the folder is "/", not an empty string.
    const std::string dir = slash == std::string::npos ? "." : target.substr(0, slash ? slash : 1);
    const std::string prefix = "." + target.substr(slash + 1) + ".tsy-backup-";
    for (const std::string& name : FolderEntries(dir)) {
        if (name.size() != prefix.size() + 6 || !name.starts_with(prefix)) continue;
        const std::string backup = dir + "/" + name;
        const MsgAnswer a = prompts.Message(
            "An earlier save of\n\n    " + target +
                "\n\ndid not finish, and the content the file had before it was kept in\n\n    " +
                backup +
                "\n\nYes puts that content back into the file. No keeps the file as it is and "
                "removes the copy. Cancel leaves both as they are.",
            kAppTitle, MsgIcon::Exclamation, MsgButtons::YesNoCancel);
        if (a == MsgAnswer::Cancel) continue;
        if (a == MsgAnswer::Yes) {
            const ReadResult old = ReadWholeFile(backup);
            const std::string error = old.ok ? WriteFileSafely(target, old.bytes) : old.error;
            // A failed read or write skips the unlink below, so the old content is not lost with
            // the copy.
            if (!error.empty()) {
                prompts.Message("Cannot put back the content " + target + " had before: " + error +
                                    ". The copy stays in " + backup + ".",
                                kAppTitle, MsgIcon::Exclamation);
                continue;
            }
        }
        ::unlink(backup.c_str());
    }
}

void OfferInterruptedSaves(Prompts& prompts, const std::string& path, const std::string& folder) {
    if (!path.empty()) {
        RemoveLeftoverTemporaries(path);
        OfferEarlierBackups(prompts, path);
    }
    for (InterruptedSave& save : FindInterruptedSaves(folder)) {
        const SaveRecord& r = save.Record();
        if (!path.empty() && !SameFile(r, path)) continue;
        const SaveState s = ClassifyInterruptedSave(r);
        if (s.outcome == SaveOutcome::WhollyNew) {
            save.Remove();  // only the last tidying was left undone
            continue;
        }
        const bool lost = s.outcome == SaveOutcome::Lost;
        const MsgAnswer a =
            prompts.Message(InterruptedSaveQuestion(r, s), kAppTitle, MsgIcon::Exclamation,
                            lost ? MsgButtons::YesNo : MsgButtons::YesNoCancel);
        // Leaving the record in place is what brings the question back at the next start.
        if (a == MsgAnswer::Cancel || (lost && a != MsgAnswer::Yes)) continue;
        if (!lost) {
            const std::string error =
                save.WriteIntoFile(a == MsgAnswer::Yes ? r.newCopy : r.oldCopy);
            if (!error.empty()) {
                prompts.Message("Cannot put right " + r.path + ": " + error +
                                    ". Both versions stay kept in" + KeptIn(r) +
                                    "\n\nYou are asked again at the next start.",
                                kAppTitle, MsgIcon::Exclamation);
                continue;
            }
        }
        save.Remove();
    }
}

}  // namespace tessary
