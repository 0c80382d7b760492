/*
 * Converts text between Windows-1252 and UTF-8 and describes a code point for messages. Both
 * directions rest on kHigh: one table, built from it, gives the UTF-8 bytes of each high byte, and
 * another gives the byte of each code point. The tables are built on first use and only read
 * afterwards. Decoding accepts every byte, while encoding stops at the first malformed sequence or
 * character without a byte and reports where it stands.
 */
#include "common/codepage.h"

#include <array>
#include <cstdio>
#include <cstring>

namespace tessary {
namespace {

// Code points of bytes 0x80..0x9F; the undefined ones keep their C1 control value.
constexpr std::array<std::uint16_t, 32> kHigh = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Outside 0x80..0x9F the byte is its own code point, as in Latin-1: 0xE9 is U+00E9, but 0x80 is
// U+20AC.
std::uint32_t CodePointOf(unsigned char b) {
    if (b >= 0x80 && b < 0xA0) return kHigh[b - 0x80];
    return b;
}

// UTF-8 forms of bytes 0x80..0xFF, indexed by byte - 0x80. Two or three bytes are enough, as no
// code point here passes U+2122: 0xE9 becomes C3 A9 and 0x80 becomes E2 82 AC.
struct Utf8Table {
    std::array<std::array<char, 3>, 128> seq{};
    std::array<unsigned char, 128> len{};
    Utf8Table() {
        for (int i = 0; i < 128; ++i) {
            std::uint32_t cp = CodePointOf(static_cast<unsigned char>(0x80 + i));
            if (cp < 0x800) {
                seq[i] = {char(0xC0 | (cp >> 6)), char(0x80 | (cp & 0x3F)), 0};
                len[i] = 2;
            } else {
                seq[i] = {char(0xE0 | (cp >> 12)), char(0x80 | ((cp >> 6) & 0x3F)),
                          char(0x80 | (cp & 0x3F))};
                len[i] = 3;
            }
        }
    }
};
// A static local is built once, on the first call, even if several threads arrive together.
const Utf8Table& Table() {
    static const Utf8Table t;
    return t;
}

// Byte of every code point the code page holds; the highest is U+2122.
struct ReverseTable {
    static constexpr std::uint32_t kSize = 0x2123;
    std::array<std::int16_t, kSize> byte{};
    ReverseTable() {
        // -1 marks a code point without a byte; the 16-bit element holds it beside 0..255. No two
        // bytes share a code point, so no entry is overwritten by a later one.
        byte.fill(-1);
        for (int b = 0; b < 256; ++b)
            byte[CodePointOf(static_cast<unsigned char>(b))] = std::int16_t(b);
    }
};
const ReverseTable& Reverse() {
    static const ReverseTable t;
    return t;
}

int ByteOf(std::uint32_t cp) {
    return cp < ReverseTable::kSize ? Reverse().byte[cp] : -1;
}

}  // namespace

// out needs room for 3 * n bytes, the worst case. No terminator is written; the result is the
// number of bytes stored.
std::size_t DecodeCp1252(const char* src, std::size_t n, char* const out) {
    const Utf8Table& t = Table();
    char* dst = out;
    const char* end = src + n;
    while (src < end) {
        // Copy runs of ASCII eight bytes at a time.
        while (end - src >= 8) {
            std::uint64_t w;
            std::memcpy(&w, src, 8);
            // The mask picks the top bit of each of the eight bytes, so one non-ASCII byte sends
            // the block to the single-byte path below.
            if (w & 0x8080808080808080ull) break;
            std::memcpy(dst, &w, 8);
            src += 8;
            dst += 8;
        }
        if (src == end) break;
        unsigned char b = static_cast<unsigned char>(*src++);
        if (b < 0x80) {
            *dst++ = char(b);
        } else {
            const auto& s = t.seq[b - 0x80];
            const int len = t.len[b - 0x80];
            dst[0] = s[0];
            dst[1] = s[1];
            if (len == 3) dst[2] = s[2];
            dst += len;
        }
    }
    return std::size_t(dst - out);
}

void AppendCp1252AsUtf8(std::string_view bytes, std::string& out) {
    const std::size_t start = out.size();
    // Grows to the worst case, then trims to what was written. bytes must not point into out,
    // since the resize may move its storage.
    out.resize(start + bytes.size() * 3);
    out.resize(start + DecodeCp1252(bytes.data(), bytes.size(), out.data() + start));
}

std::string Cp1252ToUtf8(std::string_view bytes) {
    std::string out;
    AppendCp1252AsUtf8(bytes, out);
    return out;
}

// Each character takes at least one byte of input and gives exactly one, so a buffer of the
// input's size is enough. Success returns a default EncodeError. On failure out keeps what was
// converted before the bad character. utf8 must not view out, which is cleared first.
EncodeError Utf8ToCp1252(std::string_view utf8, std::string& out) {
    out.clear();
    out.resize(utf8.size());
    char* dst = out.data();
    const auto* s = reinterpret_cast<const unsigned char*>(utf8.data());
    const std::size_t n = utf8.size();
    std::size_t i = 0;
    auto fail = [&](std::size_t at, std::uint32_t cp) {
        out.resize(dst - out.data());
        EncodeError e;
        e.offset = std::int64_t(at);
        e.codePoint = cp;
        std::int64_t line = 1;
        for (std::size_t k = 0; k < at; ++k) {
            if (s[k] == '\n')
                ++line;
            else if (s[k] == '\r' && !(k + 1 < n && s[k + 1] == '\n'))
                ++line;
        }
        e.line = line;
        return e;
    };
    while (i < n) {
        while (n - i >= 8) {
            std::uint64_t w;
            std::memcpy(&w, s + i, 8);
            if (w & 0x8080808080808080ull) break;
            std::memcpy(dst, &w, 8);
            i += 8;
            dst += 8;
        }
        if (i == n) break;
        unsigned char c = s[i];
        if (c < 0x80) {
            *dst++ = char(c);
            ++i;
            continue;
        }
        // Latin-1 letters, the most common non-ASCII text, map straight to their byte.
        if ((c == 0xC2 || c == 0xC3) && i + 1 < n && (s[i + 1] & 0xC0) == 0x80) {
            // C3 A9 gives (0x03 << 6) | 0x29 = 0xE9. Results below 0xA0 go on to the table lookup,
            // because there the byte and the code point can differ.
            const unsigned cp2 = ((c & 0x1Fu) << 6) | (s[i + 1] & 0x3Fu);
            if (cp2 >= 0xA0) {
                *dst++ = char(cp2);
                i += 2;
                continue;
            }
        }
        std::uint32_t cp;
        int len;
        if ((c & 0xE0) == 0xC0) {
            cp = c & 0x1F;
            len = 2;
        } else if ((c & 0xF0) == 0xE0) {
            cp = c & 0x0F;
            len = 3;
        } else if ((c & 0xF8) == 0xF0) {
            cp = c & 0x07;
            len = 4;
        } else
            return fail(i, c);
        // A sequence cut off by the end of the input fails before its missing bytes are read.
        // Malformed input reports its lead byte as the code point.
        if (i + len > n) return fail(i, c);
        for (int k = 1; k < len; ++k) {
            if ((s[i + k] & 0xC0) != 0x80) return fail(i, c);
            cp = (cp << 6) | (s[i + k] & 0x3F);
        }
        // An overlong form is malformed, not the character it spells: "\xC1\xBA" is no "z".
        static constexpr std::uint32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
        if (cp < kLeast[len]) return fail(i, c);
        int b = ByteOf(cp);
        // A well-formed character that the code page lacks reports its real code point. E2 82 AC
        // has become 0x20AC by now and yields byte 0x80.
        if (b < 0) return fail(i, cp);
        *dst++ = char(b);
        i += len;
    }
    out.resize(dst - out.data());
    return {};
}

std::string DescribeCodePoint(std::uint32_t cp) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "U+%04X", unsigned(cp));
    std::string d = buf;
    // Control characters and values above U+10FFFF get the number alone; others are followed by
    // the character in quotes, so 0xE9 gives U+00E9 "é".
    if (cp >= 0x20 && cp != 0x7F && !(cp >= 0x80 && cp < 0xA0) && cp <= 0x10FFFF) {
        std::string g;
        if (cp < 0x800) {
            g += char(0xC0 | (cp >> 6));
            g += char(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            g += char(0xE0 | (cp >> 12));
            g += char(0x80 | ((cp >> 6) & 0x3F));
            g += char(0x80 | (cp & 0x3F));
        } else {
            g += char(0xF0 | (cp >> 18));
            g += char(0x80 | ((cp >> 12) & 0x3F));
            g += char(0x80 | ((cp >> 6) & 0x3F));
            g += char(0x80 | (cp & 0x3F));
        }
        d += " \"" + g + "\"";
    }
    return d;
}

}  // namespace tessary
