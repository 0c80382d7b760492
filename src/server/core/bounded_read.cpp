/*
 * Reads a file's content into a string allocated once: fstat gives the type and size, the size is
 * held against the limit, and pread fills the string up to it.
 */
#include "server/core/bounded_read.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <new>

namespace quorlin {

BoundedRead ReadRegularFile(int fd, std::size_t limit, std::string& bytes) {
    BoundedRead r;
    bytes.clear();
    struct stat st {};
    if (fd < 0 || ::fstat(fd, &st) != 0) {
        r.error = fd < 0 ? EBADF : errno;
        return r;
    }
    if (!S_ISREG(st.st_mode)) {
        r.status = BoundedRead::Status::NotRegular;
        return r;
    }
    r.size = st.st_size > 0 ? std::uint64_t(st.st_size) : 0;
    if (r.size > limit || r.size > bytes.max_size()) {
        r.status = BoundedRead::Status::TooLarge;
        return r;
    }
    try {
        bytes.resize(std::size_t(r.size));
    } catch (const std::bad_alloc&) {
        r.status = BoundedRead::Status::TooLarge;
        return r;
    }
    std::size_t got = 0;
    while (got < bytes.size()) {
        // pread starts at byte 0 whatever the descriptor's own offset is, and leaves that offset
        // alone.
        const ssize_t n = ::pread(fd, bytes.data() + got, bytes.size() - got, off_t(got));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            r.error = errno;
            bytes.clear();
            return r;
        }
        // The file ended early: with 100 bytes found and 60 left, got stays 60 and the resize
        // below drops the 40 zero bytes.
        if (n == 0) break;
        got += std::size_t(n);
    }
    bytes.resize(got);
    r.status = BoundedRead::Status::Ok;
    return r;
}

}  // namespace quorlin
