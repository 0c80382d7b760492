#pragma once
// Texts handed between processes in memory files: one descriptor on the bus in place of the text,
// which carries any byte and is not bound by a message's size. A receiver reads a handed file a
// piece at a time and never past the size it found, so a sender that changes the file meanwhile
// gets an error, not a reader that waits or grows without bound. A sealed file cannot change
// at all, so it can be mapped and used in place.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

#include "common/held_text.h"

namespace quorlin {

class UniqueFd {
public:
    explicit UniqueFd(int fd = -1) : fd_(fd) {}
    UniqueFd(UniqueFd&& other) noexcept : fd_(other.release()) {}
    UniqueFd& operator=(UniqueFd&& other) noexcept;
    ~UniqueFd();
    UniqueFd(const UniqueFd&) = delete;
    UniqueFd& operator=(const UniqueFd&) = delete;
    int get() const { return fd_; }
    int release() { return std::exchange(fd_, -1); }

private:
    int fd_;
};

// A file handed over by descriptor, looked at without reading it. Not a regular file, or not a
// descriptor at all: QuorlinError(InvalidArgument); fstat failing: QuorlinError(File).
struct HandedFile {
    int fd = -1;
    std::uint64_t size = 0;
};
HandedFile InspectHandedFile(int fd, const char* member, const char* argument);

// Calls fn with the file's bytes from its start to the size found, a piece at a time. A file that
// shrank meanwhile, or cannot be read, throws QuorlinError(File).
void ForEachPiece(const HandedFile& file, const char* member, const char* argument,
                  const std::function<void(std::string_view)>& fn);
// Reads up to size bytes at offset (more than 0 while offset < file.size), or throws as above.
std::size_t ReadPiece(const HandedFile& file, char* buffer, std::size_t size, std::uint64_t offset,
                      const char* member, const char* argument);

// A new memory file written a piece at a time, then sealed against any change. Too little memory
// for the next piece throws QuorlinError(TooLarge).
class MemoryFileOut {
public:
    explicit MemoryFileOut(const char* member);
    void Write(std::string_view bytes);
    std::uint64_t written() const { return written_; }
    // The sealed file, at offset 0; the descriptor is the caller's.
    int Finish();

private:
    const char* member_;
    UniqueFd fd_;
    std::uint64_t written_ = 0;
};

// For a sender: a sealed memory file holding bytes, or -1 with the reason in error.
int SealedMemoryFile(std::string_view bytes, const char* name, std::string& error);

// For a receiver of a text of at most limit bytes: a sealed file mapped in place, any other
// regular file read whole. False, with the reason, when there is no such text.
bool HoldFileText(int fd, std::uint64_t limit, tessary::HeldText& text, std::string& error);

}  // namespace quorlin
