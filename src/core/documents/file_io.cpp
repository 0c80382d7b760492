#include "core/documents/file_io.h"

#include "common/codepage.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace tessary {
namespace {

WriteFunction g_write = nullptr;

ssize_t DoWrite(int fd, const void* data, std::size_t size) {
    return g_write ? g_write(fd, data, size) : ::write(fd, data, size);
}

std::string Describe(int err) { return std::strerror(err); }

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

}  // namespace

void SetWriteFunctionForTesting(WriteFunction fn) { g_write = fn; }

namespace {

// Reads the file a piece at a time; `take` gets each piece, the result's text reserved for
// the file's size first (times `growth`, for a decoding that lengthens it).
template <class Take>
ReadResult ReadInPieces(const std::string& path, double growth, Take take) {
    ReadResult r;
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        r.error = Describe(errno);
        return r;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
        r.error = S_ISDIR(st.st_mode) ? Describe(EISDIR) : Describe(errno);
        ::close(fd);
        return r;
    }
    if (S_ISREG(st.st_mode) && st.st_size > 0)
        r.bytes.reserve(std::size_t(double(st.st_size) * growth) + 64);
    constexpr std::size_t kPiece = 1 << 20;
    std::unique_ptr<char[]> in(new char[kPiece]);
    for (;;) {
        ssize_t n = ::read(fd, in.get(), kPiece);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            r.error = Describe(errno);
            ::close(fd);
            r.bytes.clear();
            return r;
        }
        if (n == 0) break;
        take(std::string_view(in.get(), std::size_t(n)), r.bytes);
    }
    ::close(fd);
    r.ok = true;
    return r;
}

}  // namespace

ReadResult ReadWholeFile(const std::string& path) {
    return ReadInPieces(path, 1.0, [](std::string_view piece, std::string& out) { out.append(piece); });
}

ReadResult ReadWholeFileAsUtf8(const std::string& path) {
    // Mostly ASCII text grows little; the string grows further if it must.
    std::unique_ptr<char[]> decoded(new char[3 << 20]);
    return ReadInPieces(path, 1.0625, [&](std::string_view piece, std::string& out) {
        out.append(decoded.get(), DecodeCp1252(piece.data(), piece.size(), decoded.get()));
    });
}

SafeFileWriter::~SafeFileWriter() { Abort(); }

void SafeFileWriter::Abort() {
    if (fd_ >= 0) {
        ::close(fd_);
        ::unlink(temp_.c_str());
        fd_ = -1;
    }
}

std::string SafeFileWriter::Fail(int err) {
    Abort();
    return Describe(err);
}

std::string SafeFileWriter::Open(const std::string& pathIn) {
    Abort();
    if (pathIn.empty()) return Describe(ENOENT);
    // Save through a symbolic link to the file it names, keeping the link.
    target_ = pathIn;
    char resolved[PATH_MAX];
    struct stat lst {};
    if (::lstat(pathIn.c_str(), &lst) == 0 && S_ISLNK(lst.st_mode) &&
        ::realpath(pathIn.c_str(), resolved))
        target_ = resolved;

    struct stat st {};
    const bool exists = ::stat(target_.c_str(), &st) == 0;
    if (exists && S_ISDIR(st.st_mode)) return Describe(EISDIR);
    mode_t mode;
    if (exists) {
        mode = st.st_mode & 07777;
    } else {
        mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    temp_ = DirectoryOf(target_) + "/." + BaseNameOf(target_) + ".tsy-XXXXXX";
    fd_ = ::mkstemp(temp_.data());
    if (fd_ < 0) return Describe(errno);
    if (::fchmod(fd_, mode) != 0) return Fail(errno);
    return {};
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
    return {};
}

std::string SafeFileWriter::Commit() {
    if (fd_ < 0) return Describe(EBADF);
    // No fsync: it would triple the time of a big save. The old file is untouched until the
    // rename, and ext4 and btrfs write a replacing file's data before the rename takes effect.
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

std::string WriteFileSafely(const std::string& path, std::string_view bytes, std::string_view tail) {
    SafeFileWriter w;
    std::string err = w.Open(path);
    if (err.empty()) err = w.Write(bytes);
    if (err.empty()) err = w.Write(tail);
    if (err.empty()) err = w.Commit();
    return err;
}

}  // namespace tessary
