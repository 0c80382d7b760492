#pragma once
// Reading user-named files without blocking and without bound, and the safe save.
//
// Reading: a file is opened without waiting (a FIFO or a device never stalls the program), only a
// regular file is read, and never more than the size it had when it was opened.
//
// Saving: normally a temporary file beside the target, every byte checked, then renamed over it,
// so a failed save never touches the old file. Where a rename would lose what the file is (its
// other hard links, its owner or group, or a folder that cannot be written), the new bytes are
// written into the file itself, after a copy of the old content that is put back on failure.
// A file the user may not write is refused, although a rename might replace it; root may write
// every file, and so saves a read-only file as the system would let it write one.
#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace tessary {

enum class ReadFailure { None, CannotOpen, NotRegularFile, TooLarge, ReadError };

struct ReadResult {
    bool ok = false;
    std::string bytes;
    ReadFailure failure = ReadFailure::None;
    std::string error;    // the reason when !ok: the system's description, or one of ours
    int errorNumber = 0;  // the system's error number behind it, when there is one
};

// More than this is not held in memory as one text (a document decodes to up to three times it).
inline constexpr std::uint64_t kMaxReadSize = std::uint64_t(1) << 30;

// The reason texts of the failures that are ours rather than the system's.
inline constexpr const char* kNotRegularFileReason = "it is not a regular file";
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
    std::uint64_t Size() const { return size_; }
    // Up to `capacity` bytes into `into`; 0 at the end; -1 on a read error (see error()).
    ssize_t Read(char* into, std::size_t capacity);
    ReadFailure failure() const { return failure_; }
    const std::string& error() const { return error_; }
    int errorNumber() const { return errorNumber_; }

private:
    bool Fail(ReadFailure failure, std::string error, int errorNumber = 0);
    int fd_ = -1;
    std::uint64_t size_ = 0, done_ = 0;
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

// What the editor shows when a document cannot be opened: the path, and the reason where it is
// more than that the file could not be opened.
std::string OpenFailureMessage(const std::string& path, const ReadResult& r);

// Writes bytes, then tail, as the file's whole content. Returns the empty string on success,
// otherwise the description of what failed; the old file is then unchanged.
std::string WriteFileSafely(const std::string& path, std::string_view bytes,
                            std::string_view tail = {});

// What the editor shows when a save failed: "Cannot save PATH: REASON".
std::string SaveFailureMessage(const std::string& path, const std::string& reason);

// A file written safely: nothing reaches the target until Commit when the file is replaced by a
// rename; when it is written in place, a copy of the old content is kept until Commit, and
// Abort (or a failure) puts it back.
class SafeFileWriter {
public:
    SafeFileWriter() = default;
    SafeFileWriter(const SafeFileWriter&) = delete;
    SafeFileWriter& operator=(const SafeFileWriter&) = delete;
    ~SafeFileWriter();  // an uncommitted save is undone
    // Each returns the empty string or the description of what failed (the writer is then done).
    std::string Open(const std::string& path);
    std::string Write(std::string_view bytes);
    std::string Commit();
    void Abort();
    // True when the save writes into the file itself (known after Open).
    bool InPlace() const { return inPlace_; }

private:
    std::string Fail(int err);
    std::string OpenInPlace(const struct stat& st);
    std::string MakeBackup(const struct stat& st);
    bool RestoreBackup();
    void DropBackup();
    std::string target_, folder_, temp_, backup_;
    int fd_ = -1, backupFd_ = -1;
    bool inPlace_ = false, unnamed_ = false;
    std::uint64_t written_ = 0;
};

// Tests replace write(2) to simulate a short write or a full disk.
using WriteFunction = ssize_t (*)(int fd, const void* data, std::size_t size);
void SetWriteFunctionForTesting(WriteFunction fn);  // nullptr restores write(2)

}  // namespace tessary
