/*
 * Keeps copies of a file's old and new content on disk while the file is overwritten in place, so
 * that a save cut short can be completed or undone at a later start. The saving process calls
 * Begin, writes the new text to the new copy, calls Commit, and touches the target only after
 * that; Finish then deletes the journal files. A later start calls FindInterruptedSaves, which
 * turns each record left behind into an InterruptedSave that can write either copy back and then
 * Remove the files. Both sides share the folder and use flock to tell a save under way from an
 * abandoned one.
 */
#include "common/save_journal.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <memory>
#include <new>
#include <set>

#include "common/file_system.h"
#include "common/line_values.h"

namespace tessary {
namespace {

constexpr std::string_view kMagic = "Tessary interrupted save\n";
constexpr std::string_view kEnd = "end\n";
constexpr std::string_view kRecordSuffix = ".save";
// This does not end in ".save", so the scan in FindInterruptedSaves never takes a half-written
// record for a finished one.
constexpr std::string_view kTempSuffix = ".save.tmp";
constexpr std::string_view kOldSuffix = ".old";
constexpr std::string_view kNewSuffix = ".new";
constexpr std::size_t kMaxRecord = 64 * 1024;  // a record is a path and a few numbers
// The longest name is 150 bytes, 16 for the dot and time, 11 each for the process id and the count
// with their dots, and 9 for ".save.tmp": 197 in all.
constexpr std::size_t kMaxBaseName = 150;      // room in a 255-byte name for what follows

std::string Describe(int err) {
    return std::strerror(err);
}

// The digit check comes first because strtoull would also accept leading spaces and a sign. 20
// digits is the length of the largest 64-bit value; a larger 20-digit number, such as twenty
// nines, makes strtoull set errno and is refused. On failure `out` is left unchanged.
bool ParseNumber(const std::string& s, std::uint64_t& out) {
    if (s.empty() || s.size() > 20 || s.find_first_not_of("0123456789") != std::string::npos)
        return false;
    errno = 0;
    const unsigned long long v = std::strtoull(s.c_str(), nullptr, 10);
    if (errno != 0) return false;
    out = v;
    return true;
}

std::string BaseNameOf(const std::string& path) {
    auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A long name is cut at a character's start, so that what is left still reads.
std::string ShortBaseName(const std::string& path) {
    std::string base = BaseNameOf(path);
    if (base.size() <= kMaxBaseName) return base;
    // A UTF-8 byte of the form 10xxxxxx continues a character, so the cut moves back while it
    // stands on one. With a three-byte character at bytes 149 to 151 the cut goes from 150 to 149
    // and drops the whole character.
    std::size_t cut = kMaxBaseName;
    while (cut > 0 && (static_cast<unsigned char>(base[cut]) & 0xC0) == 0x80) --cut;
    return base.substr(0, cut);
}

std::string UtcNow(const char* format) {
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    ::gmtime_r(&now, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, format, &tm);
    return buf;
}

bool MakeFolders(const std::string& folder) {
    // Each level is made on its own, so the state folder's parents keep their usual modes.
    for (std::size_t at = 1; at <= folder.size(); ++at) {
        // For "/a/b" this makes "/a" and then "/a/b". Starting at 1 skips the leading slash, which
        // would give an empty name.
        if (at < folder.size() && folder[at] != '/') continue;
        const std::string part = folder.substr(0, at);
        if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
    }
    return true;
}

// Created and locked in one step as far as the system allows: the lock is taken before anything
// of the save is done with the file.
int CreateLocked(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return -1;
    if (::flock(fd, LOCK_EX) != 0) {
        // close and unlink may change errno, and the callers describe the error from it after the
        // return.
        const int err = errno;
        ::close(fd);
        ::unlink(path.c_str());
        errno = err;
        return -1;
    }
    return fd;
}

// An exclusive lock on the named file, when no process holds one; -1 otherwise.
int TakeLock(const std::string& path) {
    // O_NONBLOCK keeps the open from waiting if the name turns out to be a pipe.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) return -1;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Syncing a file does not ensure that its name in the folder is on the disk; that needs an fsync
// of the folder itself.
bool SyncFolder(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

// The whole of a small regular file, without waiting or reading past `limit`.
bool ReadSmallFile(int fd, std::size_t limit, std::string& out) {
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || std::uint64_t(st.st_size) > limit)
        return false;
    out.resize(std::size_t(st.st_size));
    std::size_t got = 0;
    while (got < out.size()) {
        const ssize_t n = ::pread(fd, out.data() + got, out.size() - got, off_t(got));
        if (n < 0 && errno == EINTR) continue;
        // A file that shrank meanwhile ends the loop early, and the caller gets the shorter text.
        if (n <= 0) break;
        got += std::size_t(n);
    }
    out.resize(got);
    return true;
}

// The process id in a journal name "NAME.<time>.<pid>.<count>.<kind>".
pid_t ProcessOf(const std::string& name, std::string_view suffix) {
    // The search runs from the end because the base name may itself hold dots:
    // "a.b.TIME.4321.7.old" loses ".old", then the last two dots enclose 4321. A name of another
    // form gives 0, which Abandoned counts as a process that is gone.
    const std::string stem = name.substr(0, name.size() - suffix.size());
    const auto countDot = stem.find_last_of('.');
    if (countDot == std::string::npos || countDot == 0) return 0;
    const auto pidDot = stem.find_last_of('.', countDot - 1);
    if (pidDot == std::string::npos) return 0;
    std::uint64_t pid = 0;
    // A larger value could turn negative as a pid_t, and kill takes negative numbers for process
    // groups.
    if (!ParseNumber(stem.substr(pidDot + 1, countDot - pidDot - 1), pid) || pid > 0x7fffffff)
        return 0;
    return pid_t(pid);
}

// Left by a process that is gone: its lock is free, and its process has ended (or the file is
// old enough that the moment between its creation and its lock is long past).
bool Abandoned(const std::string& folder, const std::string& name, std::string_view suffix) {
    const std::string path = folder + "/" + name;
    const int fd = TakeLock(path);
    // The lock is held by a live save, whatever the name or age of the file says.
    if (fd < 0) return false;
    struct stat st {};
    const bool stat = ::fstat(fd, &st) == 0;
    ::close(fd);
    const pid_t pid = ProcessOf(name, suffix);
    // Signal 0 only asks whether the process exists. Failure with EPERM means that it does, under
    // another user, so only ESRCH counts as gone.
    const bool gone = pid <= 0 || (::kill(pid, 0) != 0 && errno == ESRCH);
    // The age covers a process id that the system has since given to another program: an unlocked
    // file 61 seconds old is abandoned even though its id is in use.
    return gone || (stat && std::time(nullptr) - st.st_mtime > 60);
}

}  // namespace

// A relative XDG_STATE_HOME is passed over in favour of HOME. The empty result means there is no
// folder: Begin then refuses the save, and FindInterruptedSaves finds nothing.
std::string SaveJournalFolder(const char* xdgStateHome, const char* home) {
    if (xdgStateHome && xdgStateHome[0] == '/') return std::string(xdgStateHome) + "/32tesv2/saves";
    if (home && home[0] == '/') return std::string(home) + "/.local/state/32tesv2/saves";
    return {};
}

std::string SaveJournalFolder() {
    return SaveJournalFolder(std::getenv("XDG_STATE_HOME"), std::getenv("HOME"));
}

// The copies are written as bare names, and ParseSaveRecord puts the folder it is reading in front
// of them. Keys and their order of use there must match: a renamed key here makes the parser see
// an empty value.
std::string FormatSaveRecord(const SaveRecord& r) {
    std::string s(kMagic);
    s += "program: " + EscapeLineValue(r.program) + "\n";
    s += "path: " + EscapeLineValue(r.path) + "\n";
    s += "device: " + std::to_string(r.device) + "\n";
    s += "inode: " + std::to_string(r.inode) + "\n";
    s += "old: " + EscapeLineValue(BaseNameOf(r.oldCopy)) + "\n";
    s += "old size: " + std::to_string(r.oldSize) + "\n";
    s += "new: " + EscapeLineValue(BaseNameOf(r.newCopy)) + "\n";
    s += "new size: " + std::to_string(r.newSize) + "\n";
    s += "time: " + EscapeLineValue(r.time) + "\n";
    s += kEnd;
    return s;
}

std::optional<SaveRecord> ParseSaveRecord(std::string_view bytes, const std::string& folder) {
    if (bytes.substr(0, kMagic.size()) != kMagic || !std::string_view(bytes).ends_with(kEnd))
        return std::nullopt;
    bytes.remove_prefix(kMagic.size());
    bytes.remove_suffix(kEnd.size());
    std::map<std::string, std::string> values;
    while (!bytes.empty()) {
        const auto nl = bytes.find('\n');
        if (nl == std::string_view::npos) return std::nullopt;
        const std::string_view line = bytes.substr(0, nl);
        bytes.remove_prefix(nl + 1);
        // Only the first ": " splits the line, so "path: /a: b" gives the value "/a: b".
        const auto colon = line.find(": ");
        if (colon == std::string_view::npos) return std::nullopt;
        values[std::string(line.substr(0, colon))] = UnescapeLineValue(line.substr(colon + 2));
    }
    SaveRecord r;
    // A missing key reads as an empty string. That is accepted for the program and the time, but
    // the checks below refuse it for the path, the copies and the numbers.
    r.program = values["program"];
    r.path = values["path"];
    r.time = values["time"];
    const std::string oldName = values["old"], newName = values["new"];
    // The copies are the journal's own files: a name that leads elsewhere is no record of ours.
    for (const std::string* n : {&oldName, &newName})
        if (n->empty() || n->find_first_of(std::string_view("/\0", 2)) != std::string::npos ||
            *n == "." || *n == "..")
            return std::nullopt;
    if (r.path.find('\0') != std::string::npos) return std::nullopt;  // it would name another file
    if (r.path.empty() || r.path[0] != '/' || !ParseNumber(values["device"], r.device) ||
        !ParseNumber(values["inode"], r.inode) || !ParseNumber(values["old size"], r.oldSize) ||
        !ParseNumber(values["new size"], r.newSize))
        return std::nullopt;
    r.oldCopy = folder + "/" + oldName;
    r.newCopy = folder + "/" + newName;
    return r;
}

// --- the saving process's side

JournalEntry::~JournalEntry() {
    Release();
}

// `st` and `oldFd` must belong to the same open file, since the size and identity recorded come
// from `st` and the bytes from `oldFd`. The caller keeps `oldFd` and closes it. On success both
// copies are open and locked, the new one still empty.
std::string JournalEntry::Begin(const std::string& target, const struct stat& st, int oldFd) {
    Release();
    folder_ = SaveJournalFolder();
    if (folder_.empty())
        return "there is no place to keep a copy of its old content: neither XDG_STATE_HOME nor "
               "HOME names a folder";
    if (!MakeFolders(folder_))
        return "there is no place to keep a copy of its old content: " + folder_ + ": " +
               Describe(errno);
    // The count keeps names apart when one process saves the same file twice within a second; the
    // process id does so between processes.
    static std::atomic<unsigned> count{0};
    const std::string stem = folder_ + "/" + ShortBaseName(target) + "." + UtcNow("%Y%m%d-%H%M%S") +
                             "." + std::to_string(::getpid()) + "." + std::to_string(++count);
    record_ = SaveRecord{};
    if (const char* name = program_invocation_short_name) record_.program = name;
    record_.path = target;
    // The next start may run in another working folder, so the record needs an absolute path.
    if (target.empty() || target[0] != '/') {
        char cwd[4096];
        if (::getcwd(cwd, sizeof cwd)) record_.path = std::string(cwd) + "/" + target;
    }
    record_.device = std::uint64_t(st.st_dev);
    record_.inode = std::uint64_t(st.st_ino);
    record_.oldSize = std::uint64_t(st.st_size);
    record_.time = UtcNow("%Y-%m-%dT%H:%M:%SZ");
    record_.oldCopy = stem + std::string(kOldSuffix);
    record_.newCopy = stem + std::string(kNewSuffix);
    recordPath_ = stem + std::string(kRecordSuffix);

    oldFd_ = CreateLocked(record_.oldCopy);
    if (oldFd_ < 0) return "a copy of its old content cannot be made: " + Describe(errno);
    // The copy must be on the disk before the file is overwritten.
    if (!CopyFileBytes(oldFd, oldFd_, record_.oldSize) ||
        ::ftruncate(oldFd_, off_t(record_.oldSize)) != 0 || ::fsync(oldFd_) != 0) {
        // Release closes and unlinks files, which may change errno, so the reason is kept first.
        const int err = errno;
        Release();
        return "a copy of its old content cannot be made: " + Describe(err);
    }
    newFd_ = CreateLocked(record_.newCopy);
    if (newFd_ < 0) {
        const int err = errno;
        Release();
        return "a copy of its new content cannot be made: " + Describe(err);
    }
    return {};
}

// The new copy is synced first, then the record is synced under a temporary name and renamed. A
// record under its final name is therefore complete and names copies that are already whole on the
// disk.
std::string JournalEntry::Commit(std::uint64_t newSize) {
    if (newFd_ < 0 || oldFd_ < 0) return Describe(EBADF);
    record_.newSize = newSize;
    if (::ftruncate(newFd_, off_t(newSize)) != 0 || ::fsync(newFd_) != 0) return Describe(errno);
    const std::string temp = recordPath_ + ".tmp";
    // The lock belongs to the open file and stays with it through the rename, so the record is
    // already locked when its final name appears and a scan by another program sees a save under
    // way.
    const int fd = CreateLocked(temp);
    if (fd < 0) return Describe(errno);
    const std::string text = FormatSaveRecord(record_);
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += std::size_t(n);
    }
    if (done < text.size() || ::fsync(fd) != 0 ||
        ::rename(temp.c_str(), recordPath_.c_str()) != 0) {
        const int err = done < text.size() && errno == 0 ? ENOSPC : errno;
        ::unlink(temp.c_str());
        ::close(fd);
        return Describe(err);
    }
    // From here Release keeps the files. If the folder sync below fails, the caller must call
    // Finish to delete the record, as CommitInPlace does.
    recordFd_ = fd;
    // The record's name must be on the disk before the file is touched.
    if (!SyncFolder(folder_)) return Describe(errno);
    return {};
}

// The record goes first, while still locked, and clearing recordFd_ makes Release delete the
// copies too. A kill in between leaves copies without a record, which the next
// FindInterruptedSaves can sweep up.
void JournalEntry::Finish() {
    if (recordFd_ >= 0) {
        ::unlink(recordPath_.c_str());
        ::close(recordFd_);
        recordFd_ = -1;
    }
    Release();
}

void JournalEntry::Release() {
    // Read before the loop clears the descriptors. Without a record the copies are of no use and
    // are deleted; with one, all files stay and only the locks are dropped, so that a later start
    // can take the save over.
    const bool recorded = recordFd_ >= 0;
    for (int* fd : {&oldFd_, &newFd_, &recordFd_}) {
        if (*fd >= 0) ::close(*fd);
        *fd = -1;
    }
    if (!recorded) {
        if (!record_.oldCopy.empty()) ::unlink(record_.oldCopy.c_str());
        if (!record_.newCopy.empty()) ::unlink(record_.newCopy.c_str());
    }
    // Empty paths make a second call delete nothing. CommitInPlace holds a reference to this
    // record, so it must read the paths before it calls Finish or Release.
    record_ = SaveRecord{};
}

// --- the next start's side

InterruptedSave::InterruptedSave(InterruptedSave&& o) noexcept
    : recordPath_(std::move(o.recordPath_)), record_(std::move(o.record_)), lockFd_(o.lockFd_) {
    // The lock has one owner; otherwise the destructor of the moved-from object would close it.
    o.lockFd_ = -1;
}

InterruptedSave& InterruptedSave::operator=(InterruptedSave&& o) noexcept {
    // Moving an object onto itself would otherwise close the very lock it should keep.
    if (this == &o) return *this;
    if (lockFd_ >= 0) ::close(lockFd_);
    recordPath_ = std::move(o.recordPath_);
    record_ = std::move(o.record_);
    lockFd_ = o.lockFd_;
    o.lockFd_ = -1;
    return *this;
}

InterruptedSave::~InterruptedSave() {
    // This only gives up the lock. The record and copies stay for another start unless Remove was
    // called.
    if (lockFd_ >= 0) ::close(lockFd_);
}

// `copy` is the old or the new copy, depending on whether the save is to be undone or completed.
// The journal files are left in place whatever the result, so a failed attempt can be repeated;
// Remove is a separate step.
std::string InterruptedSave::WriteIntoFile(const std::string& copy) const {
    const int from = ::open(copy.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (from < 0) return copy + ": " + Describe(errno);
    struct stat cs {};
    if (::fstat(from, &cs) != 0 || !S_ISREG(cs.st_mode)) {
        ::close(from);
        return copy + ": it is not a regular file";
    }
    // The file is opened without O_TRUNC because its device and inode are compared only
    // afterwards: another file now under this path must keep its content.
    const int to = ::open(record_.path.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (to < 0) {
        const int err = errno;
        ::close(from);
        return Describe(err);
    }
    struct stat ts {};
    std::string error;
    if (::fstat(to, &ts) != 0 || !S_ISREG(ts.st_mode) ||
        std::uint64_t(ts.st_dev) != record_.device || std::uint64_t(ts.st_ino) != record_.inode)
        error = "it is no longer the file that was being saved";
    else if (!CopyFileBytes(from, to, std::uint64_t(cs.st_size)) ||
             ::ftruncate(to, cs.st_size) != 0 || ::fsync(to) != 0)
        error = Describe(errno);
    ::close(from);
    ::close(to);
    return error;
}

void InterruptedSave::Remove() {
    ::unlink(recordPath_.c_str());
    ::unlink(record_.oldCopy.c_str());
    ::unlink(record_.newCopy.c_str());
    // The lock is held until the names are gone. The record is unlinked before the copies, so a
    // kill in between cannot leave a record whose copies are missing.
    if (lockFd_ >= 0) ::close(lockFd_);
    lockFd_ = -1;
}

std::vector<InterruptedSave> FindInterruptedSaves(const std::string& folder) {
    std::vector<InterruptedSave> found;
    if (folder.empty()) return found;
    const std::vector<std::string> names = FolderEntries(folder);
    std::set<std::string> kept;  // copies that a record names, whoever holds it
    for (const std::string& name : names) {
        if (!std::string_view(name).ends_with(kRecordSuffix)) continue;
        const std::string path = folder + "/" + name;
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
        if (fd < 0) continue;
        std::string bytes;
        std::optional<SaveRecord> r;
        if (ReadSmallFile(fd, kMaxRecord, bytes)) r = ParseSaveRecord(bytes, folder);
        if (!r) {  // a file that is no record is left alone: it is not ours to delete
            ::close(fd);
            continue;
        }
        kept.insert(BaseNameOf(r->oldCopy));
        kept.insert(BaseNameOf(r->newCopy));
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {  // its save is under way
            ::close(fd);
            continue;
        }
        // The entry takes over the descriptor and with it the lock, so a second program starting
        // now does not offer the same save.
        found.emplace_back(path, std::move(*r), fd);
    }
    // This needs a second pass because a copy can be listed before the record that names it.
    // Copies of a save that has no record yet are spared by their locks.
    for (const std::string& name : names) {
        if (kept.count(name)) continue;
        for (std::string_view suffix : {kOldSuffix, kNewSuffix, kTempSuffix})
            if (std::string_view(name).ends_with(suffix) && Abandoned(folder, name, suffix))
                ::unlink((folder + "/" + name).c_str());
    }
    // The recorded time is UTC with the year first, so comparing the text puts the oldest save
    // first.
    std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
        return a.Record().time < b.Record().time;
    });
    return found;
}

}  // namespace tessary
