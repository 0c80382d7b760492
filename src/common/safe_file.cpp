#include "common/safe_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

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

bool WriteAll(int fd, const char* data, std::size_t size, off_t at) {
    while (size > 0) {
        const ssize_t n = ::pwrite(fd, data, size, at);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n == 0) errno = ENOSPC;
            return false;
        }
        data += n;
        size -= std::size_t(n);
        at += n;
    }
    return true;
}

// Copies `size` bytes from offset 0 of `from` to offset 0 of `to`.
bool CopyBytes(int from, int to, std::uint64_t size) {
    constexpr std::size_t kPiece = 1 << 20;
    std::unique_ptr<char[]> buf(new (std::nothrow) char[kPiece]);
    if (!buf) {
        errno = ENOMEM;
        return false;
    }
    for (std::uint64_t at = 0; at < size;) {
        const ssize_t n = ::pread(
            from, buf.get(), std::size_t(std::min<std::uint64_t>(kPiece, size - at)), off_t(at));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) break;  // it shrank meanwhile
        if (!WriteAll(to, buf.get(), std::size_t(n), off_t(at))) return false;
        at += std::uint64_t(n);
    }
    return true;
}

std::string CacheFolder() {
    const char* xdg = std::getenv("XDG_CACHE_HOME");
    if (xdg && xdg[0] == '/') return std::string(xdg) + "/32tesv2";
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/') return std::string(home) + "/.cache/32tesv2";
    return {};
}

bool MakeFolders(const std::string& folder) {
    for (std::size_t at = 1; at <= folder.size(); ++at) {
        if (at < folder.size() && folder[at] != '/') continue;
        const std::string part = folder.substr(0, at);
        if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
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

}  // namespace

SafeFileWriter::~SafeFileWriter() {
    Abort();
    if (backupFd_ >= 0) ::close(backupFd_);  // a copy that could not be put back stays on disk
}

void SafeFileWriter::Abort() {
    if (inPlace_) {
        if (!backup_.empty()) RestoreBackup();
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
    const bool inPlace = inPlace_ && !backup_.empty();
    Abort();
    std::string reason = Describe(err);
    // A copy that could not be put back is kept, and said where.
    if (inPlace && !backup_.empty())
        reason += "; the old content could not be put back and is kept in " + backup_;
    return reason;
}

std::string SafeFileWriter::Open(const std::string& pathIn) {
    Abort();
    inPlace_ = unnamed_ = false;
    written_ = 0;
    backup_.clear();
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
    // An unnamed file leaves nothing behind when the program dies before the rename.
    fd_ = ::open(folder_.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    unnamed_ = fd_ >= 0;
    if (fd_ < 0 && (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL)) {
        temp_ = folder_ + "/." + BaseNameOf(target_) + ".tsy-XXXXXX";
        fd_ = ::mkstemp(temp_.data());
        if (fd_ >= 0) ::fcntl(fd_, F_SETFD, FD_CLOEXEC);
    }
    if (fd_ < 0) return Describe(errno);
    if (exists) {
        struct stat mine {};
        if (::fstat(fd_, &mine) != 0) return Fail(errno);
        if ((mine.st_uid != st.st_uid || mine.st_gid != st.st_gid) &&
            ::fchown(fd_, st.st_uid, st.st_gid) != 0) {
            // The rename would hand the file to us: write it in place instead.
            Abort();
            return OpenInPlace(st);
        }
    }
    if (::fchmod(fd_, mode) != 0) return Fail(errno);  // after fchown, which may clear set-id bits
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
    std::string err = MakeBackup(now);
    if (!err.empty()) {
        ::close(fd_);
        fd_ = -1;
    }
    return err;
}

std::string SafeFileWriter::MakeBackup(const struct stat& st) {
    const int from = ::open(target_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (from < 0) return "its old content cannot be read to keep a copy: " + Describe(errno);
    std::string pattern;
    const std::string base = BaseNameOf(target_);
    if (MayWrite(folder_, W_OK | X_OK)) {
        pattern = folder_ + "/." + base + ".tsy-backup-XXXXXX";
    } else {
        const std::string cache = CacheFolder();
        if (cache.empty() || !MakeFolders(cache)) {
            const int err = errno;
            ::close(from);
            return "there is no place to keep a copy of its old content: " +
                   (cache.empty() ? std::string("no cache folder") : cache + ": " + Describe(err));
        }
        pattern = cache + "/" + base + ".tsy-backup-XXXXXX";
    }
    backupFd_ = ::mkstemp(pattern.data());
    if (backupFd_ < 0) {
        const int err = errno;
        ::close(from);
        return "a copy of its old content cannot be made: " + Describe(err);
    }
    ::fcntl(backupFd_, F_SETFD, FD_CLOEXEC);
    backup_ = pattern;
    // The copy must be on the disk before the file is overwritten.
    const bool copied = CopyBytes(from, backupFd_, std::uint64_t(st.st_size)) &&
                        ::ftruncate(backupFd_, st.st_size) == 0 && ::fsync(backupFd_) == 0;
    const int err = errno;
    ::close(from);
    if (!copied) {
        DropBackup();
        return "a copy of its old content cannot be made: " + Describe(err);
    }
    return {};
}

bool SafeFileWriter::RestoreBackup() {
    int fd = fd_;
    if (fd < 0) fd = ::open(target_.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
    struct stat st {};
    const bool restored = fd >= 0 && ::fstat(backupFd_, &st) == 0 &&
                          CopyBytes(backupFd_, fd, std::uint64_t(st.st_size)) &&
                          ::ftruncate(fd, st.st_size) == 0 && ::fsync(fd) == 0;
    if (fd >= 0 && fd != fd_) ::close(fd);
    if (restored) DropBackup();
    return restored;
}

void SafeFileWriter::DropBackup() {
    if (backupFd_ >= 0) ::close(backupFd_);
    backupFd_ = -1;
    if (!backup_.empty()) ::unlink(backup_.c_str());
    backup_.clear();
}

std::string SafeFileWriter::Write(std::string_view piece) {
    if (fd_ < 0) return Describe(EBADF);
    std::size_t done = 0;
    while (done < piece.size()) {
        ssize_t n = DoWrite(fd_, piece.data() + done, piece.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return Fail(errno);
        if (n == 0) return Fail(ENOSPC);  // no progress: the disk is full
        done += std::size_t(n);
    }
    written_ += done;
    return {};
}

std::string SafeFileWriter::Commit() {
    if (fd_ < 0) return Describe(EBADF);
    if (inPlace_) {
        // What was longer before is cut off, and all of it is on the disk before the copy goes.
        if (::ftruncate(fd_, off_t(written_)) != 0 || ::fsync(fd_) != 0) return Fail(errno);
        const int fd = fd_;
        fd_ = -1;
        if (::close(fd) != 0) return Fail(errno);
        DropBackup();
        inPlace_ = false;
        return {};
    }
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
