// Go To Line's forms: a line, line:column, a place out of range and text that is no place.
#include "core/documents/go_to_line.h"

#include <gtest/gtest.h>

#include "fakes/fake_prompts.h"
#include "fakes/fake_text_target.h"

namespace tessary {
namespace {

using test::FakePrompts;
using test::FakeTextTarget;

// No real offset is negative, so the sign of caret also says whether GoToLine should return true.
struct PlaceCase {
    const char* typed;
    Pos caret;  // -1: refused with the message
};

TEST(GoToLine, PutsTheCaretAtTheTypedPlace) {
    // Lines end in CR LF, LF and CR; "\xC3\xA9" is one character.
    const std::string text = "one\r\n\xC3\xA9t\xC3\xA9\nthree\rfour";
    const PlaceCase cases[] = {
        {"1", 0},    {"2", 5},         {" 3 ", 11},   {"4", 17},
        {"2:2", 7},  {"2:3", 8},       {"2 : 4", 10}, {"2:99", 10},
        {"1:4", 3},  {"4:5", 21},      {"99", 17},    {"99999999999999999999999:2", 18},
        {"0", 0},    {"3:0", 11},      {"", -1},      {"abc", -1},
        {"-1", -1},  {"2:", -1},       {":3", -1},    {"1:2:3", -1},
        {"1.5", -1}, {"\xD9\xA3", -1},
    };
    for (const PlaceCase& c : cases) {
        SCOPED_TRACE(c.typed);
        FakeTextTarget t(text);
        // Starting from a selection shows that a move collapses it and that a refusal leaves its
        // start at 2.
        t.SetSelection(2, 1);
        FakePrompts prompts;
        const bool moved = GoToLine(t, c.typed, prompts);
        EXPECT_EQ(moved, c.caret >= 0);
        if (moved) {
            EXPECT_EQ(t.selStart, c.caret);
            EXPECT_EQ(t.selLength, 0);
            EXPECT_TRUE(prompts.messages.empty());
        } else {
            EXPECT_EQ(t.selStart, 2);
            EXPECT_EQ(prompts.LastMessage(),
                      "\"" + std::string(c.typed) +
                          "\" is no line. Type a line number, or a line and a column as 12:5.");
        }
    }
}

TEST(GoToLine, ALineEndAtTheVeryEndStartsAnEmptyLastLine) {
    for (const char* text : {"a\r", "a\n", "a\r\n"}) {
        FakeTextTarget t(text);
        FakePrompts prompts;
        EXPECT_EQ(t.LineCount(), 2) << text;
        EXPECT_TRUE(GoToLine(t, "9", prompts));
        EXPECT_EQ(t.selStart, Pos(std::string(text).size())) << text;
    }
}

TEST(GoToLine, StartsWithTheCaretsLine) {
    FakeTextTarget t("a\r\nb\nc\rd");
    for (Pos caret : {0, 1, 3, 5, 7, 8}) {
        t.SetSelection(caret, 0);
        const std::string line = CaretLineText(&t);
        ASSERT_EQ(ParseLinePlace(line)->Line, caret < 3   ? 1
                                              : caret < 5 ? 2
                                              : caret < 7 ? 3
                                                          : 4)
            << caret;
        // The offered text leads to a place on the caret's line that is not after the caret.
        EXPECT_LE(OffsetOfPlace(t, *ParseLinePlace(line)), caret);
    }
    EXPECT_EQ(CaretLineText(nullptr), "1");
}

}  // namespace
}  // namespace tessary
