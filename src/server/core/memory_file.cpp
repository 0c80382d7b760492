/*
 * Moves texts between processes through file descriptors. On the receiving side InspectHandedFile
 * fixes the size that ForEachPiece, or a caller looping over ReadPiece, then reads up to; a result
 * is gathered by MemoryFileOut until Finish seals and rewinds it. SealedMemoryFile does the same
 * in one step for a text already in memory, and HoldFileText turns a descriptor back into a text,
 * mapped when its seals allow and copied otherwise. Functions that take a member name report
 * failure by throwing QuorlinError, the other two by a reason string.
 */
#include "server/core/memory_file.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>

#include "server/core/bounded_read.h"
#include "server/core/quorlin32.h"

namespace quorlin {
namespace {

constexpr int kAllSeals = F_SEAL_SEAL | F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_WRITE;
constexpr std::size_t kPiece = std::size_t(1) << 20;

std::string Reason(int err) {
    return std::strerror(err);
}

// Makes the file unchangeable; one that cannot be sealed is still handed over, only copied by
// its reader.
void Seal(int fd) {
    (void)::fcntl(fd, F_ADD_SEALS, kAllSeals);
}

}  // namespace

UniqueFd& UniqueFd::operator=(UniqueFd&& other) noexcept {
    // Without this test a self-assignment would close the descriptor and then keep its dead
    // number.
    if (this != &other) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = other.release();
    }
    return *this;
}

UniqueFd::~UniqueFd() {
    if (fd_ >= 0) ::close(fd_);
}

HandedFile InspectHandedFile(int fd, const char* member, const char* argument) {
    struct stat st {};
    const bool statted = fd >= 0 && ::fstat(fd, &st) == 0;
    // EBADF is left to the next check, because a number that is no open descriptor is the caller's
    // bad argument, not a file failure.
    if (fd >= 0 && !statted && errno != EBADF)
        throw QuorlinError(QuorlinError::Kind::File, std::string(member) + ": cannot read " +
                                                         argument + ": " + Reason(errno));
    if (!statted || !S_ISREG(st.st_mode))
        throw QuorlinError(
            QuorlinError::Kind::InvalidArgument,
            std::string(member) + ": invalid argument: " + argument + " is not a memory file");
    return HandedFile{fd, st.st_size > 0 ? std::uint64_t(st.st_size) : 0};
}

std::size_t ReadPiece(const HandedFile& file, char* buffer, std::size_t size, std::uint64_t offset,
                      const char* member, const char* argument) {
    for (;;) {
        // Reading at an explicit offset matters because a passed descriptor shares its file
        // position with the sender.
        const ssize_t n = ::pread(file.fd, buffer, size, off_t(offset));
        if (n > 0) return std::size_t(n);
        if (n < 0 && errno == EINTR) continue;
        // Callers ask for at least one byte below file.size, so an end of file here means the file
        // is now shorter than when it was inspected.
        if (n == 0)
            throw QuorlinError(
                QuorlinError::Kind::File,
                std::string(member) + ": " + argument + " shrank while it was being read (from " +
                    std::to_string(file.size) + " to " + std::to_string(offset) + " bytes)");
        throw QuorlinError(QuorlinError::Kind::File, std::string(member) + ": cannot read " +
                                                         argument + ": " + Reason(errno));
    }
}

void ForEachPiece(const HandedFile& file, const char* member, const char* argument,
                  const std::function<void(std::string_view)>& fn) {
    // A small file gets a buffer of just its own size; an empty one gets a zero-length buffer and
    // fn is never called.
    const std::size_t piece = file.size < kPiece ? std::size_t(file.size) : kPiece;
    const std::unique_ptr<char[]> buffer(new char[piece]);
    for (std::uint64_t done = 0; done < file.size;) {
        const std::uint64_t left = file.size - done;
        // Asking for no more than what is left ignores bytes appended since the inspection. A file
        // of 2.5 MiB comes as 1, 1 and 0.5 MiB when no read falls short.
        const std::size_t got =
            ReadPiece(file, buffer.get(), left < piece ? left : piece, done, member, argument);
        // The view is good only during the call, as the next piece overwrites the buffer.
        fn(std::string_view(buffer.get(), got));
        done += got;
    }
}

MemoryFileOut::MemoryFileOut(const char* member)
    : member_(member), fd_(::memfd_create("quorlin32-result", MFD_CLOEXEC | MFD_ALLOW_SEALING)) {
    if (fd_.get() < 0)
        throw QuorlinError(
            QuorlinError::Kind::File,
            std::string(member) + ": cannot make the result's memory file: " + Reason(errno));
}

void MemoryFileOut::Write(std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd_.get(), bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // A write that returns 0 sets no errno, so it is reported as a full device.
            const int err = n < 0 ? errno : ENOSPC;
            throw QuorlinError(err == ENOSPC || err == ENOMEM || err == EFBIG
                                   ? QuorlinError::Kind::TooLarge
                                   : QuorlinError::Kind::File,
                               std::string(member_) + ": cannot write the result after " +
                                   std::to_string(written_) + " bytes: " + Reason(err));
        }
        written_ += std::uint64_t(n);
        bytes.remove_prefix(std::size_t(n));
    }
}

int MemoryFileOut::Finish() {
    // Sealing comes after the last Write, since a sealed file takes no more bytes. The rewind is
    // needed because the position travels with the descriptor and would otherwise stand at the
    // end.
    Seal(fd_.get());
    ::lseek(fd_.get(), 0, SEEK_SET);
    // fd_ is -1 from here on, so the destructor does not close what the caller now owns.
    return fd_.release();
}

int SealedMemoryFile(std::string_view bytes, const char* name, std::string& error) {
    UniqueFd fd(::memfd_create(name, MFD_CLOEXEC | MFD_ALLOW_SEALING));
    if (fd.get() < 0) {
        error = "cannot make a memory file for the text: " + Reason(errno);
        return -1;
    }
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd.get(), bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            error = "cannot write the text to a memory file: " + Reason(n < 0 ? errno : ENOSPC);
            // fd closes the half-written file on this return.
            return -1;
        }
        done += std::size_t(n);
    }
    Seal(fd.get());
    ::lseek(fd.get(), 0, SEEK_SET);
    return fd.release();
}

bool HoldFileText(int fd, std::uint64_t limit, tessary::HeldText& text, std::string& error) {
    struct stat st {};
    if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        error = "no text came back";
        return false;
    }
    const std::uint64_t size = st.st_size > 0 ? std::uint64_t(st.st_size) : 0;
    if (size > limit) {
        error = "the text that came back has " + std::to_string(size) +
                " bytes; it can have at most " + std::to_string(limit);
        return false;
    }
    // mmap refuses a length of 0, so an empty text is answered before it.
    if (size == 0) {
        text = tessary::HeldText::Own({});
        return true;
    }
    // Nobody can shrink or change a sealed file, so its mapping cannot fault under the reader.
    const int seals = ::fcntl(fd, F_GET_SEALS);
    // The grow seal is not asked for: bytes added later lie outside the mapped length and do no
    // harm.
    constexpr int kUnchangeable = F_SEAL_SHRINK | F_SEAL_WRITE;
    if (seals >= 0 && (seals & kUnchangeable) == kUnchangeable) {
        // MAP_POPULATE reads the pages in now rather than one fault at a time. A mapping that
        // fails is no error; the copy below takes over.
        void* p = ::mmap(nullptr, std::size_t(size), PROT_READ, MAP_SHARED | MAP_POPULATE, fd, 0);
        if (p != MAP_FAILED) {
            const std::size_t length = std::size_t(size);
            text.text = std::string_view(static_cast<const char*>(p), length);
            // The keeper unmaps the text when its last copy goes, so the view must not outlive it.
            // The mapping does not need fd to stay open, and the length is captured because munmap
            // asks for it.
            text.keeper = std::shared_ptr<const void>(
                p, [length](const void* q) { ::munmap(const_cast<void*>(q), length); });
            return true;
        }
    }
    std::string bytes;
    // The limit is the size found above, so a file that has grown since is refused, while one that
    // has shrunk gives a shorter text.
    const BoundedRead r = ReadRegularFile(fd, std::size_t(size), bytes);
    if (r.status != BoundedRead::Status::Ok) {
        // NotRegular comes without an errno, so EIO is named in its place.
        error = r.status == BoundedRead::Status::TooLarge
                    ? "the " + std::to_string(r.size) +
                          " bytes of text that came back do not fit in the memory left"
                    : "cannot read the text that came back: " + Reason(r.error ? r.error : EIO);
        return false;
    }
    text = tessary::HeldText::Own(std::move(bytes));
    return true;
}

}  // namespace quorlin
