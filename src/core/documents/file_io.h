#pragma once
// Reading user-named files without blocking and without bound, and the safe save
// (common/safe_file.h) with the editor's messages.
//
// Reading: a file is opened without waiting (a FIFO or a device never stalls the program), only a
// regular file is read, and never more than the size it had when it was opened.
#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "common/encoding.h"
#include "common/safe_file.h"
#include "core/documents/memory_need.h"

namespace tessary {

enum class ReadFailure { None, CannotOpen, NotRegularFile, TooLarge, ReadError };

struct ReadResult {
    bool ok = false;
    std::string bytes;
    ReadFailure failure = ReadFailure::None;
    std::string error;          // the reason when !ok: the system's description, or one of ours
    int errorNumber = 0;        // the system's error number behind it, when there is one
    DocumentEncoding encoding;  // what a document read found the file to be
};

// More than this is not held in memory as one text (a document decodes to up to three times it).
inline constexpr std::uint64_t kMaxReadSize = std::uint64_t(1) << 30;
// A regular file that gives its size as 0 may hold text all the same (the kernel's files in /proc
// and /sys do): it is read up to this much, or its limit when that is less, and refused as too
// large beyond it.
inline constexpr std::uint64_t kSizelessReadLimit = std::uint64_t(1) << 20;

// The reason texts of the failures that are ours rather than the system's.
std::string TooLargeReason(std::uint64_t size, std::uint64_t limit);

// A user-named file opened for one bounded read. Open never waits and accepts only a regular
// file of at most `limit` bytes; Read then hands out at most the size found at opening.
class BoundedFile {
public:
    BoundedFile() = default;
    BoundedFile(const BoundedFile&) = delete;
    BoundedFile& operator=(const BoundedFile&) = delete;
    ~BoundedFile();
    // False on failure, described by failure() and error().
    bool Open(const std::string& path, std::uint64_t limit = kMaxReadSize);
    // The size found at opening; for a file that gave none, the most that is read of it.
    std::uint64_t Size() const { return size_; }
    bool Sizeless() const { return sizeless_; }
    // Whether a sizeless file holds more than Size() (read to its end).
    bool HoldsMore();
    // Up to `capacity` bytes into `into`; 0 at the end; -1 on a read error (see error()).
    ssize_t Read(char* into, std::size_t capacity);
    ReadFailure failure() const { return failure_; }
    const std::string& error() const { return error_; }
    int errorNumber() const { return errorNumber_; }
    // The file as it was found at opening (after a successful Open).
    const struct stat& Status() const { return status_; }
    // Whether the open file still has the size and modification time it had at opening: false
    // once someone wrote to it meanwhile.
    bool Unchanged() const;

private:
    bool Fail(ReadFailure failure, std::string error, int errorNumber = 0);
    struct stat status_ {};
    int fd_ = -1;
    std::uint64_t size_ = 0, done_ = 0;
    bool sizeless_ = false;
    ReadFailure failure_ = ReadFailure::None;
    std::string error_;
    int errorNumber_ = 0;
};

// The whole file's bytes; a file over `limit` bytes fails with TooLarge.
ReadResult ReadWholeFile(const std::string& path, std::uint64_t limit = kMaxReadSize);

// The first `count` bytes at most of a regular file of any size.
ReadResult ReadFileStart(const std::string& path, std::size_t count);

// The whole file decoded from Windows-1252 into UTF-8 (in bytes), read a piece at a time so that a
// big file needs no second full-size buffer.
ReadResult ReadWholeFileAsUtf8(const std::string& path);

// A document file as the editor's UTF-8 text, its encoding detected in the same pass (see
// common/encoding.h): a UTF-8 file's bytes are taken as they are, without its byte-order mark; a
// Windows-1252 file is decoded a piece at a time. A document that would take more memory than
// `available` gives (see memory_need.h) fails with TooLarge, before it is read where its size
// tells.
ReadResult ReadDocumentFile(const std::string& path, MemoryProbe available = nullptr);

// The same text for a reader of many files in turn that keeps none of them (a check of a whole
// site): read into `text`, whose room is kept from one file to the next, refused over `limit`
// bytes rather than by the editor's memory need. False on failure, with the reason in `error`.
bool ReadDocumentInto(const std::string& path, std::string& text, DocumentEncoding& encoding,
                      std::string& error, std::uint64_t limit = kMaxReadSize);

// What the editor shows when a document cannot be opened: the path, and the reason where it is
// more than that the file could not be opened.
std::string OpenFailureMessage(const std::string& path, const ReadResult& r);

// What the editor shows when a save failed: "Cannot save PATH: REASON".
std::string SaveFailureMessage(const std::string& path, const std::string& reason);

}  // namespace tessary
