#pragma once
// Line ends the DOS way: every CR LF, lone CR and lone LF becomes CR LF. The server converts a
// text so; both programs need the length of the result before it exists, to see whether it fits.
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace tessary {

// The length of a text once every line end is CR LF, counted a piece at a time.
class DosLengthCounter {
public:
    void Add(std::string_view piece);
    std::uint64_t length() const { return bytes_ + loneCr_ + loneLf_; }

private:
    std::uint64_t bytes_ = 0, loneCr_ = 0, loneLf_ = 0;
    bool afterCr_ = false;  // the last byte so far was a CR
};

std::size_t DosLength(std::string_view text);

}  // namespace tessary
