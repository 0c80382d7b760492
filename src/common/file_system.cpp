/*
 * Copies bytes between open files by explicit offsets, and lists folders. CopyFileBytes lets the
 * kernel copy and, where that is refused, hands the rest to CopyThroughMemory, which writes
 * through WriteAllAt.
 */
#include "common/file_system.h"

#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <new>

namespace tessary {

bool WriteAllAt(int fd, const char* data, std::size_t size, off_t at) {
    while (size > 0) {
        // pwrite may take only part of the data, so pointer, size and offset advance together
        // until nothing is left.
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

namespace {

bool CopyThroughMemory(int from, int to, std::uint64_t at, std::uint64_t size) {
    constexpr std::size_t kPiece = 1 << 20;
    // Without nothrow a failed allocation would throw instead of being reported through errno.
    std::unique_ptr<char[]> buf(new (std::nothrow) char[kPiece]);
    if (!buf) {
        errno = ENOMEM;
        return false;
    }
    while (at < size) {
        const ssize_t n = ::pread(
            from, buf.get(), std::size_t(std::min<std::uint64_t>(kPiece, size - at)), off_t(at));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) break;  // it shrank meanwhile
        if (!WriteAllAt(to, buf.get(), std::size_t(n), off_t(at))) return false;
        at += std::uint64_t(n);
    }
    return true;
}

}  // namespace

bool CopyFileBytes(int from, int to, std::uint64_t size) {
    // The kernel copies without a trip through this process where both files allow it; a piece
    // at a time, so a copy never runs past the size asked for.
    std::uint64_t at = 0;
    while (at < size) {
        // With offsets passed in, the call leaves both files' own positions alone; a 20 MiB copy
        // goes as 8, 8 and 4.
        off_t in = off_t(at), out = off_t(at);
        const std::size_t piece = std::size_t(std::min<std::uint64_t>(size - at, 8u << 20));
        const ssize_t n = ::copy_file_range(from, &in, to, &out, piece, 0);
        if (n < 0 && errno == EINTR) continue;
        // These errors mean the kernel cannot copy between these two files. The fallback starts at
        // `at`, so pieces already copied are kept.
        if (n < 0 && (errno == EXDEV || errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP ||
                      errno == EBADF || errno == ETXTBSY))
            return CopyThroughMemory(from, to, at, size);
        if (n < 0) return false;
        if (n == 0) break;  // it shrank meanwhile
        at += std::uint64_t(n);
    }
    return true;
}

std::vector<std::string> FolderEntries(const std::string& folder) {
    std::vector<std::string> names;
    DIR* d = ::opendir(folder.c_str());
    if (!d) return names;
    while (dirent* e = ::readdir(d)) {
        const std::string name = e->d_name;
        if (name != "." && name != "..") names.push_back(name);
    }
    ::closedir(d);
    // readdir gives names in no set order; sorting makes the result repeatable.
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace tessary
