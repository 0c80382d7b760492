/*
 * Checks the conversion between Windows-1252 and UTF-8 in both directions, and the code point and
 * line reported when a character has no byte.
 */
#include "common/codepage.h"

#include <gtest/gtest.h>

namespace tessary {
namespace {

TEST(Codepage, EveryByteRoundTrips) {
    std::string all;
    for (int i = 0; i < 256; ++i) all += char(i);
    std::string utf8 = Cp1252ToUtf8(all + all);
    std::string back;
    ASSERT_FALSE(Utf8ToCp1252(utf8, back));
    EXPECT_EQ(back, all + all);
}

TEST(Codepage, DecodesTheWindowsCharacters) {
    EXPECT_EQ(Cp1252ToUtf8("\x80"), "\u20AC");
    EXPECT_EQ(Cp1252ToUtf8("\x93quoted\x94 \x96 \x85"), "\u201Cquoted\u201D \u2013 \u2026");
    EXPECT_EQ(Cp1252ToUtf8("caf\xE9"), "caf\u00E9");
    // These five bytes have no character in Windows-1252 and become the control codes of the same
    // number, which lets every byte round-trip.
    EXPECT_EQ(Cp1252ToUtf8("\x81\x8D\x8F\x90\x9D"), "\u0081\u008D\u008F\u0090\u009D");
    // The explicit length keeps the zero byte from ending the string.
    EXPECT_EQ(Cp1252ToUtf8(std::string("a\0b", 3)), std::string("a\0b", 3));
}

TEST(Codepage, RefusesCharactersOutsideTheCodePageWithTheirLine) {
    std::string out;
    struct Case {
        std::string text;
        std::uint32_t cp;
        std::int64_t line;
    } cases[] = {
        {"\u4E2D", 0x4E2D, 1},
        {"a\r\nb\r\n\u0100", 0x100, 3},
        {"a\nb\rc\U0001F600", 0x1F600, 3},
        {"x\r\n\r\ny \u2192", 0x2192, 3},
    };
    for (const Case& c : cases) {
        EncodeError e = Utf8ToCp1252(c.text, out);
        ASSERT_TRUE(e) << c.text;
        EXPECT_EQ(e.codePoint, c.cp) << c.text;
        EXPECT_EQ(e.line, c.line) << c.text;
    }
    EXPECT_EQ(DescribeCodePoint(0x2192), "U+2192 \"\u2192\"");
}

}  // namespace
}  // namespace tessary
