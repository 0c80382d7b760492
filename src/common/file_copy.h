#pragma once
// Byte copies between open files, for the saves that keep and put back a file's content.
#include <sys/types.h>

#include <cstddef>
#include <cstdint>

namespace tessary {

// Writes all of data at offset `at`; false with errno set (ENOSPC for a write that made no
// progress).
bool WriteAllAt(int fd, const char* data, std::size_t size, off_t at);

// Copies `size` bytes from offset 0 of `from` to offset 0 of `to` (fewer when `from` is shorter);
// false with errno set.
bool CopyFileBytes(int from, int to, std::uint64_t size);

}  // namespace tessary
