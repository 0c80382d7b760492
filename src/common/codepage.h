#pragma once
// Windows-1252, the 8-bit code page of every file the programs read and write.
// All 256 byte values map to a character (the five bytes the code page leaves undefined map to the
// C1 controls of the same value), so any file decodes and encodes back byte for byte.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace tessary {

// Decodes 8-bit text into UTF-8.
std::string Cp1252ToUtf8(std::string_view bytes);

// Writes the UTF-8 form of n bytes of 8-bit text to dst, which must hold 3 * n bytes; returns
// the length written.
std::size_t DecodeCp1252(const char* src, std::size_t n, char* dst);

// Appends the UTF-8 form of 8-bit text to out.
void AppendCp1252AsUtf8(std::string_view bytes, std::string& out);

struct EncodeError {
    std::int64_t offset = -1;  // UTF-8 offset of the first character that cannot be held; -1: none
    std::uint32_t codePoint = 0;
    std::int64_t line = 0;  // 1-based line of that character (CR LF, LF and CR each end a line)
    explicit operator bool() const { return offset >= 0; }
};

// Encodes UTF-8 text into 8-bit text. Stops at the first character that Windows-1252 cannot hold
// (or at malformed UTF-8) and reports it; out then holds what was encoded before it.
EncodeError Utf8ToCp1252(std::string_view utf8, std::string& out);

// The character as the user would read it in a message: U+20AC and, when printable, the glyph.
std::string DescribeCodePoint(std::uint32_t codePoint);

}  // namespace tessary
