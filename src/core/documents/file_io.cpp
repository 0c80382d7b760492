#include "core/documents/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

#include "common/available_memory.h"
#include "common/codepage.h"

namespace tessary {
namespace {

std::string Describe(int err) {
    return std::strerror(err);
}

}  // namespace

std::string TooLargeReason(std::uint64_t size, std::uint64_t limit) {
    return "it is too large to open: " + std::to_string(size) + " bytes, more than the " +
           std::to_string(limit) + " bytes that can be held";
}

BoundedFile::~BoundedFile() {
    if (fd_ >= 0) ::close(fd_);
}

bool BoundedFile::Fail(ReadFailure failure, std::string error, int errorNumber) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    failure_ = failure;
    error_ = std::move(error);
    errorNumber_ = errorNumber;
    return false;
}

bool BoundedFile::Open(const std::string& path, std::uint64_t limit) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    size_ = done_ = 0;
    sizeless_ = false;
    failure_ = ReadFailure::None;
    error_.clear();
    // Without O_NONBLOCK, opening a FIFO that has no writer waits for one for good.
    fd_ = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd_ < 0) return Fail(ReadFailure::CannotOpen, Describe(errno), errno);
    struct stat st {};
    if (::fstat(fd_, &st) != 0) return Fail(ReadFailure::CannotOpen, Describe(errno), errno);
    if (!S_ISREG(st.st_mode)) return Fail(ReadFailure::NotRegularFile, kNotRegularFileReason);
    if (std::uint64_t(st.st_size) > limit)
        return Fail(ReadFailure::TooLarge, TooLargeReason(std::uint64_t(st.st_size), limit));
    size_ = std::uint64_t(st.st_size);
    status_ = st;
    if (size_ == 0) {
        sizeless_ = true;
        size_ = std::min(limit, kSizelessReadLimit);
    }
    // A regular file's reads never wait; the flag was for the opening only.
    const int flags = ::fcntl(fd_, F_GETFL);
    if (flags >= 0) ::fcntl(fd_, F_SETFL, flags & ~O_NONBLOCK);
    return true;
}

bool BoundedFile::Unchanged() const {
    struct stat now {};
    return fd_ >= 0 && ::fstat(fd_, &now) == 0 && now.st_size == status_.st_size &&
           now.st_mtim.tv_sec == status_.st_mtim.tv_sec &&
           now.st_mtim.tv_nsec == status_.st_mtim.tv_nsec;
}

ssize_t BoundedFile::Read(char* into, std::size_t capacity) {
    if (fd_ < 0) return -1;
    const std::uint64_t left = size_ - done_;
    if (left == 0) return 0;
    const std::size_t want = std::size_t(std::min<std::uint64_t>(left, capacity));
    for (;;) {
        const ssize_t n = ::read(fd_, into, want);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            failure_ = ReadFailure::ReadError;
            errorNumber_ = errno;
            error_ = Describe(errno);
            return -1;
        }
        done_ += std::uint64_t(n);
        if (n == 0) size_ = done_;  // it shrank since it was opened
        return n;
    }
}

bool BoundedFile::HoldsMore() {
    if (fd_ < 0 || !sizeless_ || done_ < size_) return false;
    char c;
    ssize_t n;
    while ((n = ::read(fd_, &c, 1)) < 0 && errno == EINTR) {
    }
    return n > 0;
}

namespace {

// Reads at most `cap` bytes of the file a piece at a time; `take` gets each piece, the result's
// text reserved for that many bytes first (times `growth`, for a decoding that lengthens it).
// `refuse` may turn the file down by its size before anything is read, giving the reason.
template <class Take, class Refuse>
ReadResult ReadInPieces(const std::string& path, std::uint64_t limit, std::uint64_t cap,
                        double growth, Take take, Refuse refuse) {
    ReadResult r;
    BoundedFile file;
    if (!file.Open(path, limit)) {
        r.failure = file.failure();
        r.error = file.error();
        r.errorNumber = file.errorNumber();
        return r;
    }
    const std::uint64_t size = std::min(file.Size(), cap);
    if (std::optional<std::string> reason = refuse(size)) {
        r.failure = ReadFailure::TooLarge;
        r.error = std::move(*reason);
        return r;
    }
    try {
        if (size > 0 && !file.Sizeless()) r.bytes.reserve(std::size_t(double(size) * growth) + 64);
        constexpr std::size_t kPiece = 1 << 20;
        std::unique_ptr<char[]> in(new char[kPiece]);
        for (std::uint64_t got = 0; got < size;) {
            const ssize_t n =
                file.Read(in.get(), std::size_t(std::min<std::uint64_t>(kPiece, size - got)));
            if (n < 0) {
                r.failure = file.failure();
                r.error = file.error();
                r.errorNumber = file.errorNumber();
                r.bytes = std::string();
                return r;
            }
            if (n == 0) break;
            got += std::uint64_t(n);
            take(std::string_view(in.get(), std::size_t(n)), r.bytes);
        }
        // A whole-file read of a sizeless file that filled its bound: all of it, or refused.
        if (cap >= limit && file.HoldsMore()) {
            r.bytes = std::string();
            r.failure = ReadFailure::TooLarge;
            r.error = "it is too large to open: it gives no size and holds more than the " +
                      std::to_string(file.Size()) + " bytes read of such a file";
            return r;
        }
    } catch (const std::bad_alloc&) {
        r.bytes = std::string();
        r.failure = ReadFailure::TooLarge;
        r.error = "it is too large to open: there is not enough memory to hold its " +
                  std::to_string(file.Size()) + " bytes";
        return r;
    }
    r.ok = true;
    return r;
}

template <class Take>
ReadResult ReadInPieces(const std::string& path, std::uint64_t limit, std::uint64_t cap,
                        double growth, Take take) {
    return ReadInPieces(path, limit, cap, growth, take,
                        [](std::uint64_t) { return std::optional<std::string>(); });
}

}  // namespace

ReadResult ReadWholeFile(const std::string& path, std::uint64_t limit) {
    return ReadInPieces(path, limit, limit, 1.0,
                        [](std::string_view piece, std::string& out) { out.append(piece); });
}

ReadResult ReadFileStart(const std::string& path, std::size_t count) {
    return ReadInPieces(path, UINT64_MAX, count, 1.0,
                        [](std::string_view piece, std::string& out) { out.append(piece); });
}

ReadResult ReadWholeFileAsUtf8(const std::string& path) {
    // Mostly ASCII text grows little; the string grows further if it must.
    std::unique_ptr<char[]> decoded(new char[3 << 20]);
    return ReadInPieces(
        path, kMaxReadSize, kMaxReadSize, 1.0625, [&](std::string_view piece, std::string& out) {
            out.append(decoded.get(), DecodeCp1252(piece.data(), piece.size(), decoded.get()));
        });
}

ReadResult ReadDocumentFile(const std::string& path, MemoryProbe available) {
    // What cannot be told is no reason to refuse.
    const auto room = [available] {
        return (available ? available() : AvailableMemoryBytes()).value_or(UINT64_MAX);
    };
    // The bytes are taken as they are while they may still be UTF-8, and checked on the way;
    // once they cannot be, what was taken is decoded again from its first byte that is not ASCII
    // (for most Windows-1252 files only the piece at hand) and the rest is decoded as it comes.
    enum class Mode { Undecided, Utf8, Cp1252 };
    Mode mode = Mode::Undecided;
    bool headChecked = false;
    Utf8Validator valid;
    DocumentEncoding found = kWindows1252;
    std::unique_ptr<char[]> decoded;
    auto toCp1252 = [&](std::string& out) {
        const std::int64_t from = valid.FirstNonAscii();
        if (from >= 0 && std::size_t(from) < out.size()) {
            std::string tail = Cp1252ToUtf8(std::string_view(out).substr(std::size_t(from)));
            out.resize(std::size_t(from));
            out += tail;
        }
        mode = Mode::Cp1252;
        found = kWindows1252;
        decoded.reset(new char[3 << 20]);
    };
    auto checkHead = [&](std::string& out) {
        headChecked = true;
        if (std::string_view(out).substr(0, 3) == kUtf8Bom) {
            out.erase(0, 3);
            mode = Mode::Utf8;
            found = kUtf8WithBom;
        } else if (FindCharsetDeclaration(out).kind == CharsetKind::Utf8) {
            mode = Mode::Utf8;
            found = kUtf8;
        }
    };
    // Mostly ASCII text grows little when decoded; the string grows further if it must. A file
    // whose text could not fit is not read; once read, the text tells the rest of what it needs.
    ReadResult r = ReadInPieces(
        path, kMaxReadSize, kMaxReadSize, 1.0625,
        [&](std::string_view piece, std::string& out) {
            if (mode == Mode::Cp1252) {
                out.append(decoded.get(), DecodeCp1252(piece.data(), piece.size(), decoded.get()));
                return;
            }
            out.append(piece);
            if (mode == Mode::Utf8) return;
            valid.Feed(piece);
            if (!headChecked && out.size() >= kCharsetPrescanBytes) checkHead(out);
            if (mode == Mode::Undecided && headChecked && !valid.Valid()) toCp1252(out);
        },
        [&](std::uint64_t size) { return MemoryRefusal(DocumentMemoryNeedAtLeast(size), room()); });
    if (!r.ok) return r;
    try {
        if (!headChecked) checkHead(r.bytes);
        if (mode == Mode::Undecided) {
            if (!valid.Finish())
                toCp1252(r.bytes);
            else if (valid.SawMultiByte())
                found = kUtf8;
        }
    } catch (const std::bad_alloc&) {
        r = ReadResult();
        r.failure = ReadFailure::TooLarge;
        r.error = "it is too large to open: there is not enough memory to hold its text";
        return r;
    }
    r.encoding = found;
    // The text read is held already.
    const std::uint64_t need = DocumentMemoryNeed(r.bytes) - r.bytes.size();
    if (std::optional<std::string> reason = MemoryRefusal(need, room())) {
        r = ReadResult();
        r.failure = ReadFailure::TooLarge;
        r.error = std::move(*reason);
    }
    return r;
}

bool ReadDocumentInto(const std::string& path, std::string& text, DocumentEncoding& encoding,
                      std::string& error, std::uint64_t limit) {
    BoundedFile file;
    if (!file.Open(path, std::min(limit, kMaxReadSize))) {
        error = file.error();
        text.clear();
        return false;
    }
    try {
        text.resize(std::size_t(file.Size()));
        std::size_t got = 0;
        while (got < text.size()) {
            const ssize_t n = file.Read(text.data() + got, text.size() - got);
            if (n < 0) {
                error = file.error();
                text.clear();
                return false;
            }
            if (n == 0) break;
            got += std::size_t(n);
        }
        text.resize(got);
        if (file.HoldsMore()) {
            error = "it is too large to open: it gives no size and holds more than the " +
                    std::to_string(file.Size()) + " bytes read of such a file";
            text.clear();
            return false;
        }
        // As DetectEncoding decides it; the one pass of validation also tells whether a
        // Windows-1252 text holds anything but ASCII to decode.
        if (std::string_view(text).substr(0, 3) == kUtf8Bom) {
            encoding = kUtf8WithBom;
            text.erase(0, kUtf8Bom.size());
        } else if (FindCharsetDeclaration(text).kind == CharsetKind::Utf8) {
            encoding = kUtf8;
        } else {
            Utf8Validator valid;
            valid.Feed(text);
            encoding = valid.Finish() && valid.SawMultiByte() ? kUtf8 : kWindows1252;
            if (!valid.Finish()) text = Cp1252ToUtf8(text);
        }
    } catch (const std::bad_alloc&) {
        error = "it is too large to open: there is not enough memory to hold its " +
                std::to_string(file.Size()) + " bytes";
        text = std::string();
        return false;
    }
    return true;
}

std::string OpenFailureMessage(const std::string& path, const ReadResult& r) {
    switch (r.failure) {
        case ReadFailure::NotRegularFile:
        case ReadFailure::TooLarge:
            return "Can't open file: " + path + ": " + r.error + ".";
        case ReadFailure::None:
        case ReadFailure::CannotOpen:
        case ReadFailure::ReadError:
            break;
    }
    return "Can't open file: " + path;
}

std::string SaveFailureMessage(const std::string& path, const std::string& reason) {
    return "Cannot save " + path + ": " + reason;
}

}  // namespace tessary
