#pragma once
// The safe save, which both programs use: normally a temporary file beside the target, every byte
// checked, given the old file's owner, group, mode, extended attributes and access list, then
// renamed over it, so a failed save never touches the old file. Where a rename would lose what
// the file is (its other hard links, an owner, group or attribute the new file cannot be given,
// or a folder that cannot be written), the new bytes are written into the file itself, through
// the journal of save_journal.h: a failure puts the old content back, and a save killed half-way
// is found at the next start. A file the user may not write is refused, although a rename might
// replace it; root may write every file, and so saves a read-only file as the system would let it.
#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace tessary {

// The reason given for a path that names a pipe, a device or a folder, reading or writing.
inline constexpr const char* kNotRegularFileReason = "it is not a regular file";

// Writes bytes, then tail, as the file's whole content. Returns the empty string on success,
// otherwise the description of what failed; the old file is then unchanged.
std::string WriteFileSafely(const std::string& path, std::string_view bytes,
                            std::string_view tail = {});

class JournalEntry;

// A file written safely: nothing reaches the target until Commit, whether the file is replaced by
// a rename or written in place (the new content waits in the journal); Abort, or a failure before
// Commit, leaves the file as it was.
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
    std::string CommitInPlace();
    std::string target_, folder_, temp_;
    std::unique_ptr<JournalEntry> journal_;
    int fd_ = -1;
    bool inPlace_ = false, unnamed_ = false;
    std::uint64_t written_ = 0;
};

// Removes the temporary names beside the file that saves of processes now gone left behind.
void RemoveLeftoverTemporaries(const std::string& path);

// Tests replace write(2) to simulate a short write or a full disk.
using WriteFunction = ssize_t (*)(int fd, const void* data, std::size_t size);
void SetWriteFunctionForTesting(WriteFunction fn);  // nullptr restores write(2)

}  // namespace tessary
