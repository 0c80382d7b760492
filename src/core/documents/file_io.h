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

// Writes bytes, then tail, as the file's whole content. Returns the empty string on success, otherwise the
// description of what failed; the old file is then unchanged.
std::string WriteFileSafely(const std::string& path, std::string_view bytes,
                            std::string_view tail = {});

// Tests replace write(2) to simulate a short write or a full disk.
using WriteFunction = ssize_t (*)(int fd, const void* data, std::size_t size);
void SetWriteFunctionForTesting(WriteFunction fn);  // nullptr restores write(2)

}  // namespace tessary
