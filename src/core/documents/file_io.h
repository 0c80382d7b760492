#pragma once
// Whole-file reading and the safe save: a temporary file beside the target, every byte checked,
// then renamed over it, so a failed save never touches the old file.
#include <cstddef>
#include <string>
#include <string_view>
#include <sys/types.h>

namespace tessary {

struct ReadResult {
    bool ok = false;
    std::string bytes;
    std::string error;  // the system's description when !ok
};

ReadResult ReadWholeFile(const std::string& path);

// The whole file decoded from Windows-1252 into UTF-8 (in bytes), read a piece at a time so that a
// big file needs no second full-size buffer.
ReadResult ReadWholeFileAsUtf8(const std::string& path);

// Writes bytes, then tail, as the file's whole content. Returns the empty string on success, otherwise the
// description of what failed; the old file is then unchanged.
std::string WriteFileSafely(const std::string& path, std::string_view bytes,
                            std::string_view tail = {});

// A file written through a temporary file beside it: nothing reaches the target until Commit,
// which checks that every byte was written and then renames the temporary file over the target.
class SafeFileWriter {
public:
    SafeFileWriter() = default;
    SafeFileWriter(const SafeFileWriter&) = delete;
    SafeFileWriter& operator=(const SafeFileWriter&) = delete;
    ~SafeFileWriter();  // an uncommitted file is removed
    // Each returns the empty string or the description of what failed (the writer is then done).
    std::string Open(const std::string& path);
    std::string Write(std::string_view bytes);
    std::string Commit();
    void Abort();

private:
    std::string Fail(int err);
    std::string target_, temp_;
    int fd_ = -1;
};

// Tests replace write(2) to simulate a short write or a full disk.
using WriteFunction = ssize_t (*)(int fd, const void* data, std::size_t size);
void SetWriteFunctionForTesting(WriteFunction fn);  // nullptr restores write(2)

}  // namespace tessary
