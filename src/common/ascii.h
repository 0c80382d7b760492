#pragma once
// ASCII's letters, digits, blanks and case, byte by byte: what HTML, URLs and the program's own
// files mean by them. Unlike <cctype> they never follow the locale, and a byte of a UTF-8 sequence
// is never a letter.
#include <cstddef>
#include <string>
#include <string_view>

namespace tessary {

constexpr bool IsAsciiLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
constexpr bool IsAsciiDigit(char c) {
    return c >= '0' && c <= '9';
}
constexpr bool IsAsciiAlphanumeric(char c) {
    return IsAsciiLetter(c) || IsAsciiDigit(c);
}
// HTML's ASCII whitespace: space, tab, line feed, form feed, carriage return.
constexpr bool IsAsciiSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}
constexpr char AsciiLower(char c) {
    return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
}
// The value of a hexadecimal digit; -1 for any other byte.
constexpr int HexDigitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

inline std::string AsciiLowerCopy(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = AsciiLower(c);
    return out;
}

inline bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
    return true;
}

// Whether `prefix` stands at `at` in `s`, ignoring case.
inline bool StartsWithIgnoringCase(std::string_view s, std::size_t at, std::string_view prefix) {
    return at <= s.size() && s.size() - at >= prefix.size() &&
           EqualsIgnoringCase(s.substr(at, prefix.size()), prefix);
}

}  // namespace tessary
