#include "common/safe_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <set>
#include <vector>

#include "common/file_system.h"
#include "common/save_journal.h"

namespace tessary {
namespace {

WriteFunction g_write = nullptr;

ssize_t DoWrite(int fd, const void* data, std::size_t size) {
    return g_write ? g_write(fd, data, size) : ::write(fd, data, size);
}

std::string Describe(int err) {
    return std::strerror(err);
}

std::string DirectoryOf(const std::string& path) {
    auto slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string BaseNameOf(const std::string& path) {
    auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// For the access checks the effective ids count, as for the write itself. Root passes the check
// for every file, as the system lets it write every file.
bool MayWrite(const std::string& path, int how) {
    return ::faccessat(AT_FDCWD, path.c_str(), how, AT_EACCESS) == 0;
}

}  // namespace

void SetWriteFunctionForTesting(WriteFunction fn) {
    g_write = fn;
}

namespace {

// The file a path names, through any chain of symbolic links, also to a file not made yet, so
// that a save replaces the file and keeps the links.
bool ResolveLinks(const std::string& path, std::string& out) {
    out = path;
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st {};
        if (::lstat(out.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return true;
        char to[PATH_MAX];
        const ssize_t n = ::readlink(out.c_str(), to, sizeof to - 1);
        if (n < 0) return false;
        to[n] = '\0';
        out = to[0] == '/' ? std::string(to) : DirectoryOf(out) + "/" + to;
    }
    errno = ELOOP;
    return false;
}

// The names of a file's extended attributes (by path, which needs no right to read the file, or
// by descriptor); nothing when they cannot be listed.
std::optional<std::vector<std::string>> AttributeNames(const std::string& path, int fd) {
    for (;;) {
        ssize_t n = fd >= 0 ? ::flistxattr(fd, nullptr, 0) : ::listxattr(path.c_str(), nullptr, 0);
        if (n < 0 && errno == ENOTSUP) return std::vector<std::string>{};
        if (n < 0) return std::nullopt;
        std::string list(std::size_t(n), '\0');
        n = fd >= 0 ? ::flistxattr(fd, list.data(), list.size())
                    : ::listxattr(path.c_str(), list.data(), list.size());
        if (n < 0 && errno == ERANGE) continue;  // one was added meanwhile
        if (n < 0) return std::nullopt;
        list.resize(std::size_t(n));
        std::vector<std::string> names;
        for (std::size_t at = 0; at < list.size();) {
            const std::size_t end = list.find('\0', at);
            names.push_back(list.substr(at, end - at));
            if (end == std::string::npos) break;
            at = end + 1;
        }
        return names;
    }
}

std::optional<std::string> AttributeValue(const std::string& path, const std::string& name) {
    for (;;) {
        ssize_t n = ::getxattr(path.c_str(), name.c_str(), nullptr, 0);
        if (n < 0) return std::nullopt;
        std::string value(std::size_t(n), '\0');
        n = ::getxattr(path.c_str(), name.c_str(), value.data(), value.size());
        if (n < 0 && errno == ERANGE) continue;
        if (n < 0) return std::nullopt;
        value.resize(std::size_t(n));
        return value;
    }
}

// Gives the new file exactly the old one's extended attributes, its access list among them (a
// new file may have inherited one from its folder that the old file does not have). False when
// one cannot be read, set or removed.
bool CopyAttributes(const std::string& from, int to) {
    const std::optional<std::vector<std::string>> had = AttributeNames(from, -1);
    const std::optional<std::vector<std::string>> fresh = AttributeNames({}, to);
    if (!had || !fresh) return false;
    const std::set<std::string> keep(had->begin(), had->end());
    for (const std::string& name : *fresh)
        if (!keep.count(name) && ::fremovexattr(to, name.c_str()) != 0) return false;
    for (const std::string& name : *had) {
        const std::optional<std::string> value = AttributeValue(from, name);
        if (!value || ::fsetxattr(to, name.c_str(), value->data(), value->size(), 0) != 0)
            return false;
    }
    return true;
}

// A name beside the target for linking the unnamed temporary file into place.
int LinkUnnamed(int fd, const std::string& folder, const std::string& base, std::string& name) {
    const std::string from = "/proc/self/fd/" + std::to_string(fd);
    for (unsigned attempt = 0; attempt < 100; ++attempt) {
        char suffix[32];
        std::snprintf(suffix, sizeof suffix, ".tsy-%ld-%u", long(::getpid()),
                      unsigned(std::rand()) ^ attempt);
        name = folder + "/." + base + suffix;
        if (::linkat(AT_FDCWD, from.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0)
            return 0;
        if (errno == ENOENT && ::linkat(fd, "", AT_FDCWD, name.c_str(), AT_EMPTY_PATH) == 0)
            return 0;  // no /proc: the direct form, which needs more rights
        if (errno != EEXIST) return errno;
    }
    return EEXIST;
}

// A kill after the new file got its temporary name and before the rename leaves that name
// behind (the file itself is then still wholly old). Such names, of processes that are gone, go
// before the next save or opening of the file.
void RemoveLeftoverTemporaries(const std::string& folder, const std::string& base) {
    const std::string prefix = "." + base + ".tsy-";
    DIR* d = ::opendir(folder.c_str());
    if (!d) return;
    std::vector<std::string> gone;
    while (dirent* e = ::readdir(d)) {
        const std::string_view name = e->d_name;
        if (name.size() <= prefix.size() || name.substr(0, prefix.size()) != prefix) continue;
        const std::string_view rest = name.substr(prefix.size());
        const auto dash = rest.find('-');
        if (dash == 0 || dash == std::string_view::npos || dash > 9 ||
            rest.substr(0, dash).find_first_not_of("0123456789") != std::string_view::npos)
            continue;
        const pid_t pid = pid_t(std::stol(std::string(rest.substr(0, dash))));
        if (pid > 0 && pid != ::getpid() && ::kill(pid, 0) != 0 && errno == ESRCH)
            gone.emplace_back(name);
    }
    ::closedir(d);
    for (const std::string& name : gone) ::unlink((folder + "/" + name).c_str());
}

}  // namespace

SafeFileWriter::~SafeFileWriter() {
    Abort();
}

void SafeFileWriter::Abort() {
    if (inPlace_) {
        // Nothing has reached the file before Commit: only the journal's copies go.
        journal_.reset();
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
        return;
    }
    if (fd_ >= 0) {
        ::close(fd_);
        if (!unnamed_) ::unlink(temp_.c_str());
        fd_ = -1;
    }
}

std::string SafeFileWriter::Fail(int err) {
    Abort();
    return Describe(err);
}

std::string SafeFileWriter::Open(const std::string& pathIn) {
    Abort();
    inPlace_ = unnamed_ = false;
    written_ = 0;
    if (pathIn.empty()) return Describe(ENOENT);
    if (!ResolveLinks(pathIn, target_)) return Describe(errno);
    folder_ = DirectoryOf(target_);

    struct stat st {};
    const bool exists = ::stat(target_.c_str(), &st) == 0;
    if (!exists && errno != ENOENT) return Describe(errno);
    mode_t mode;
    if (exists) {
        if (S_ISDIR(st.st_mode)) return Describe(EISDIR);
        if (!S_ISREG(st.st_mode)) return kNotRegularFileReason;
        // Refused where writing the file itself would be, although a rename might replace it.
        if (!MayWrite(target_, W_OK)) return Describe(errno);
        if (st.st_nlink > 1 || !MayWrite(folder_, W_OK | X_OK)) return OpenInPlace(st);
        mode = st.st_mode & 07777;
    } else {
        mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    RemoveLeftoverTemporaries(folder_, BaseNameOf(target_));
    // An unnamed file leaves nothing behind when the program dies before the rename.
    fd_ = ::open(folder_.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    unnamed_ = fd_ >= 0;
    if (fd_ < 0 && (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL)) {
        temp_ =
            folder_ + "/." + BaseNameOf(target_) + ".tsy-" + std::to_string(::getpid()) + "-XXXXXX";
        fd_ = ::mkstemp(temp_.data());
        if (fd_ >= 0) ::fcntl(fd_, F_SETFD, FD_CLOEXEC);
    }
    if (fd_ < 0) return Describe(errno);
    if (exists) {
        struct stat mine {};
        if (::fstat(fd_, &mine) != 0) return Fail(errno);
        // Where the new file cannot be given the old one's owner, group, extended attributes
        // or access list, the rename would lose them: the file is written in place instead.
        if (((mine.st_uid != st.st_uid || mine.st_gid != st.st_gid) &&
             ::fchown(fd_, st.st_uid, st.st_gid) != 0) ||
            !CopyAttributes(target_, fd_)) {
            Abort();
            return OpenInPlace(st);
        }
    }
    // After fchown, which may clear set-id bits, and after the access list, which sets the
    // group bits from its mask.
    if (::fchmod(fd_, mode) != 0) return Fail(errno);
    return {};
}

std::string SafeFileWriter::OpenInPlace(const struct stat& st) {
    inPlace_ = true;
    fd_ = ::open(target_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd_ < 0) return Describe(errno);
    struct stat now {};
    if (::fstat(fd_, &now) != 0 || !S_ISREG(now.st_mode) || now.st_ino != st.st_ino ||
        now.st_dev != st.st_dev) {
        ::close(fd_);
        fd_ = -1;
        return "it was replaced while it was being saved";
    }
    const int flags = ::fcntl(fd_, F_GETFL);
    if (flags >= 0) ::fcntl(fd_, F_SETFL, flags & ~O_NONBLOCK);
    std::string err;
    const int from = ::open(target_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    struct stat read {};
    if (from < 0) {
        err = "its old content cannot be read to keep a copy: " + Describe(errno);
    } else if (::fstat(from, &read) != 0 || read.st_ino != now.st_ino ||
               read.st_dev != now.st_dev) {
        err = "it was replaced while it was being saved";
        ::close(from);
    } else {
        journal_ = std::make_unique<JournalEntry>();
        err = journal_->Begin(target_, now, from);
        ::close(from);
    }
    if (!err.empty()) {
        journal_.reset();
        ::close(fd_);
        fd_ = -1;
    }
    return err;
}

std::string SafeFileWriter::Write(std::string_view piece) {
    const int fd = inPlace_ && journal_ ? journal_->NewCopy() : fd_;
    if (fd_ < 0 || fd < 0) return Describe(EBADF);
    std::size_t done = 0;
    while (done < piece.size()) {
        ssize_t n = DoWrite(fd, piece.data() + done, piece.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 || n == 0) {
            const int err = n < 0 ? errno : ENOSPC;  // no progress: the disk is full
            // The new text waits in the journal, which may be on another disk than the file.
            const std::string where = inPlace_ ? " (in " + journal_->Folder() + ")" : "";
            return Fail(err) + where;
        }
        done += std::size_t(n);
    }
    written_ += done;
    return {};
}

std::string SafeFileWriter::CommitInPlace() {
    // The new content and the old are whole on the disk, and recorded, before the file is
    // touched: a kill from here on leaves a record that the next start finds.
    if (std::string err = journal_->Commit(written_); !err.empty()) {
        journal_->Finish();
        Abort();
        return err;
    }
    const SaveRecord& r = journal_->Record();
    int err = 0;
    const int from = ::open(r.newCopy.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (from < 0 || !CopyFileBytes(from, fd_, written_) || ::ftruncate(fd_, off_t(written_)) != 0 ||
        ::fsync(fd_) != 0)
        err = errno ? errno : EIO;
    if (from >= 0) ::close(from);
    if (err == 0) {
        const int fd = fd_;
        fd_ = -1;
        if (::close(fd) != 0) err = errno;
    }
    if (err == 0) {
        journal_->Finish();
        journal_.reset();
        inPlace_ = false;
        return {};
    }
    std::string reason = Describe(err);
    const int old = ::open(r.oldCopy.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    int to = fd_ >= 0 ? fd_ : ::open(target_.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
    const bool restored = old >= 0 && to >= 0 && CopyFileBytes(old, to, r.oldSize) &&
                          ::ftruncate(to, off_t(r.oldSize)) == 0 && ::fsync(to) == 0;
    if (old >= 0) ::close(old);
    if (to >= 0) ::close(to);
    fd_ = -1;
    if (restored) {
        journal_->Finish();
    } else {
        // The record stays, and the next start offers to make the file wholly old or new.
        reason += "; the old content could not be put back: it and the new text are kept in " +
                  journal_->Folder() + " and offered again at the next start";
        journal_->Release();
    }
    journal_.reset();
    inPlace_ = false;
    return reason;
}

std::string SafeFileWriter::Commit() {
    if (fd_ < 0) return Describe(EBADF);
    if (inPlace_) return CommitInPlace();
    // No fsync: it would triple the time of a big save. The old file is untouched until the
    // rename, and ext4 and btrfs write a replacing file's data before the rename takes effect.
    if (unnamed_) {
        const int err = LinkUnnamed(fd_, folder_, BaseNameOf(target_), temp_);
        if (err != 0) return Fail(err);
        unnamed_ = false;  // named now: removed on failure from here on
    }
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0) {
        const int err = errno;
        ::unlink(temp_.c_str());
        return Describe(err);
    }
    if (::rename(temp_.c_str(), target_.c_str()) != 0) {
        const int err = errno;
        ::unlink(temp_.c_str());
        return Describe(err);
    }
    return {};
}

void RemoveLeftoverTemporaries(const std::string& path) {
    std::string target;
    if (ResolveLinks(path, target))
        RemoveLeftoverTemporaries(DirectoryOf(target), BaseNameOf(target));
}

std::string WriteFileSafely(const std::string& path, std::string_view bytes,
                            std::string_view tail) {
    SafeFileWriter w;
    std::string err = w.Open(path);
    if (err.empty()) err = w.Write(bytes);
    if (err.empty()) err = w.Write(tail);
    if (err.empty()) err = w.Commit();
    return err;
}

}  // namespace tessary
