#pragma once
// Reading a whole file that someone else named: only a regular file, never more than the size
// it had when the read began, so a device, a pipe or a file that keeps growing can neither
// block the reader nor fill its memory.
#include <cstddef>
#include <cstdint>
#include <string>

namespace quorlin {

struct BoundedRead {
    enum class Status { Ok, NotRegular, TooLarge, Failed };
    Status status = Status::Failed;
    int error = 0;           // errno, for Failed
    std::uint64_t size = 0;  // the size found when the read began
};

// Reads the file open on fd from its start into bytes (replacing what it held). A file larger
// than limit bytes is not read (TooLarge); one that shrinks meanwhile gives what is left.
BoundedRead ReadRegularFile(int fd, std::size_t limit, std::string& bytes);

}  // namespace quorlin
