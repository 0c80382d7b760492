#pragma once
// File-system helpers of the saves and of the files the program keeps for itself: byte copies
// between open files, and a folder's names.
#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace tessary {

// Writes all of data at offset `at`; false with errno set (ENOSPC for a write that made no
// progress).
bool WriteAllAt(int fd, const char* data, std::size_t size, off_t at);

// Copies `size` bytes from offset 0 of `from` to offset 0 of `to` (fewer when `from` is shorter);
// false with errno set.
bool CopyFileBytes(int from, int to, std::uint64_t size);

// The names in a folder (without "." and ".."), sorted; none when it cannot be read.
std::vector<std::string> FolderEntries(const std::string& folder);

}  // namespace tessary
