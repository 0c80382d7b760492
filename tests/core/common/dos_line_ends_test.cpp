/*
 * Checks the length a text has once each line end is written as CR LF, counted whole or piece by
 * piece.
 */
#include "common/dos_line_ends.h"

#include <gtest/gtest.h>

#include <string>

namespace tessary {
namespace {

// "\r\r\n\n" is CR, CR LF and LF: three line ends, so 6.
TEST(DosLength, EveryLineEndCountsAsCrLfHoweverTheTextIsCut) {
    const struct {
        std::string text;
        std::size_t length;
    } cases[] = {
        {"", 0},         {"abc", 3},
        {"a\nb", 4},     {"a\rb", 4},
        {"a\r\nb", 4},   {"\n\n", 4},
        {"\r\r", 4},     {"\r\n\r\n", 4},
        {"\n\r", 4},  // a lone LF, then a lone CR
        {"\r\r\n\n", 6}, {std::string("a\0\nb", 4), 5},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DosLength(c.text), c.length) << testing::PrintToString(c.text);
        // A cut between CR and LF must not count two line ends: "a\r\nb" cut after the CR still
        // gives 4, so the counter has to remember a CR across calls.
        for (std::size_t cut = 0; cut <= c.text.size(); ++cut) {
            DosLengthCounter counter;
            counter.Add(c.text.substr(0, cut));
            counter.Add(c.text.substr(cut));
            EXPECT_EQ(counter.length(), c.length)
                << testing::PrintToString(c.text) << " cut " << cut;
        }
        DosLengthCounter bytes;
        for (char ch : c.text) bytes.Add(std::string(1, ch));
        EXPECT_EQ(bytes.length(), c.length) << testing::PrintToString(c.text) << " byte by byte";
    }
}

}  // namespace
}  // namespace tessary
