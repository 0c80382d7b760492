// Line-end counts: the kind Enter types, and counts that follow edits splitting or joining a CR
// and its LF.
#include "common/line_ends.h"

#include <gtest/gtest.h>

#include <string>

namespace tessary {
namespace {

LineEndCounts Counted(std::string_view text) {
    LineEndCounts c;
    c.Insert(0, text, 0);
    return c;
}

TEST(LineEndCounts, TheKindMoreThanHalfTheLinesEndWithOrCrLf) {
    const struct {
        std::string text;
        LineEnd kind;
    } cases[] = {
        {"", LineEnd::CrLf},
        {"one line", LineEnd::CrLf},
        {"a\nb", LineEnd::Lf},
        {"a\rb\r", LineEnd::Cr},
        {"a\r\nb\n\n", LineEnd::Lf},
        {"a\r\nb\n", LineEnd::CrLf},     // as many of each
        {"a\nb\r\nc\r", LineEnd::CrLf},  // a third each
        {"\n\r\r\n\r\r", LineEnd::Cr},   // LF, CR, CR LF, CR, CR
        {"\r\r\n\n", LineEnd::CrLf},     // CR, CR LF, LF
        {std::string(40, '\n') + "\r\n" + std::string(20, 'x'), LineEnd::Lf},
    };
    for (const auto& c : cases) EXPECT_EQ(Counted(c.text).Dominant(), c.kind) << c.text.size();
    const LineEndCounts c = Counted("x\r\n\r\r\n\n\rx\n" + std::string(33, 'y') + "\r\n");
    EXPECT_EQ(c.CrLf(), 3u);
    EXPECT_EQ(c.Cr(), 2u);
    EXPECT_EQ(c.Lf(), 2u);
}

// Each edit of "a\r\nb" against the counts of its result.
TEST(LineEndCounts, AnEditBetweenACrAndItsLfChangesTheirKinds) {
    const std::string text = "a\r\nb";
    const struct {
        std::size_t at, erase;
        std::string insert;
    } edits[] = {
        {2, 0, "x"},     // a\rx\nb: a CR and an LF
        {2, 0, "\n\r"},  // a\r\n\r\nb: two pairs
        {1, 2, ""},      // ab
        {1, 1, ""},      // a\nb
        {2, 1, ""},      // a\rb
        {0, 1, "\r"},    // \r\r\nb
        {3, 1, "\n"},    // a\r\n\n
        {1, 0, "\r"},    // a\r\r\nb
        {3, 0, "\r"},    // a\r\n\rb
    };
    for (const auto& e : edits) {
        LineEndCounts c = Counted(text);
        const char before = e.at ? text[e.at - 1] : 0;
        const char after = e.at + e.erase < text.size() ? text[e.at + e.erase] : 0;
        c.Erase(before, text.substr(e.at, e.erase), after);
        c.Insert(before, e.insert, after);
        std::string result = text;
        result.replace(e.at, e.erase, e.insert);
        const LineEndCounts fresh = Counted(result);
        EXPECT_EQ(c.CrLf(), fresh.CrLf()) << testing::PrintToString(result);
        EXPECT_EQ(c.Cr(), fresh.Cr()) << testing::PrintToString(result);
        EXPECT_EQ(c.Lf(), fresh.Lf()) << testing::PrintToString(result);
    }
}

TEST(LineEndCounts, ATextThatEndsALine) {
    for (const char* ended : {"a\r\n", "a\n", "a\r", "\n"}) EXPECT_TRUE(EndsWithLineEnd(ended));
    for (const char* open : {"", "a", "a\r\nb"}) EXPECT_FALSE(EndsWithLineEnd(open));
}

}  // namespace
}  // namespace tessary
