// Replace, Replace All and the matcher under them, over a string target.
#include "core/documents/replace.h"

#include <gtest/gtest.h>

#include "fakes/fake_prompts.h"
#include "fakes/fake_text_target.h"

namespace tessary {
namespace {

using test::FakePrompts;
using test::FakeTextTarget;

// Sets only the two texts and leaves the options at their defaults, which search in any case and
// over the whole text. The helpers below each switch on one option.
ReplaceFields Plain(std::string what, std::string with) {
    ReplaceFields f;
    f.FindWhat = std::move(what);
    f.ReplaceWith = std::move(with);
    return f;
}
ReplaceFields Regex(std::string what, std::string with) {
    ReplaceFields f = Plain(std::move(what), std::move(with));
    f.RegularExpression = true;
    return f;
}
// Takes the fields by value and hands them back, so the helpers nest, as in
// WholeWord(Regex(\"ab|abc\", \"X\")).
ReplaceFields MatchCase(ReplaceFields f) {
    f.MatchCase = true;
    return f;
}
ReplaceFields WholeWord(ReplaceFields f) {
    f.WholeWord = true;
    return f;
}

struct AllCase {
    const char* name;
    std::string text;
    ReplaceFields fields;
    std::string result;  // the text afterwards
    std::string message;
};

// Empty matches are the hard part. In \"baaac\", a* matches empty before b, then \"aaa\", then
// empty before c and empty at the end: four matches, giving \"XbXXcX\". A matcher that did not
// step on after an empty match would stay in place, and one stepping by bytes would split CR LF or
// a UTF-8 character. For whole words, \"ab|abc\" on \"abc\" must reject ab, which c follows, and
// go on to abc. Error places count characters: in the bad quantifier the question mark is the
// fifth byte but the fourth character.
TEST(ReplaceAll, ReplacesEveryMatchInOneChangeAndSaysHowMany) {
    const AllCase cases[] = {
        {"plain, any case", "a cat, a Cat, a CAT", Plain("cat", "dog"), "a dog, a dog, a dog",
         "Replaced 3 occurrences."},
        {"plain, match case", "a cat, a Cat", MatchCase(Plain("cat", "dog")), "a dog, a Cat",
         "Replaced 1 occurrence."},
        {"replacement taken as typed", "a.b", Plain(".", "$1\\n"), "a$1\\nb",
         "Replaced 1 occurrence."},
        {"whole word", "cat catalog scat cat_ (cat)", WholeWord(Plain("cat", "dog")),
         "dog catalog scat cat_ (dog)", "Replaced 2 occurrences."},
        {"whole word: letters beyond ASCII are letters", "caf\xC3\xA9 caf",
         WholeWord(Plain("caf", "x")), "caf\xC3\xA9 x", "Replaced 1 occurrence."},
        {"whole word with punctuation at the ends", "a <b>, x<b>y", WholeWord(Plain("<b>", "B")),
         "a B, xBy", "Replaced 2 occurrences."},
        {"regex: \\1 and \\2", "John Smith", Regex("(\\w+) (\\w+)", "\\2, \\1"), "Smith, John",
         "Replaced 1 occurrence."},
        {"regex: $1, ${name} and $0", "<b>x</b>", Regex("<(?<slash>/?)b>", "[$0|${slash}$1]"),
         "[<b>|]x[</b>|//]", "Replaced 2 occurrences."},
        {"regex: an unset group is empty", "ab", Regex("(x)?b", "[$1]"), "a[]",
         "Replaced 1 occurrence."},
        {"regex: escapes in the replacement", "a,b", Regex(",", "\\t\\\\\\$\\r\\nC:\\path"),
         "a\t\\$\r\nC:\\pathb", "Replaced 1 occurrence."},
        {"regex: case ignored beyond ASCII",
         "\xC3\x89"
         "cole \xC3\xA9"
         "cole",
         Regex("\xC3\xA9"
               "cole",
               "x"),
         "x x", "Replaced 2 occurrences."},
        {"regex: whole word tries the alternatives", "abc ab", WholeWord(Regex("ab|abc", "X")),
         "X X", "Replaced 2 occurrences."},
        {"regex: whole word with a \\Q left open", "a+b a+bc", WholeWord(Regex("\\Qa+b", "X")),
         "X a+bc", "Replaced 1 occurrence."},
        {"regex: \".\" takes whole characters",
         "\xC3\xA9\xE2\x82\xAC"
         "x",
         Regex(".", "[$0]"), "[\xC3\xA9][\xE2\x82\xAC][x]", "Replaced 3 occurrences."},
        {"empty matches advance", "baaac", Regex("a*", "X"), "XbXXcX", "Replaced 4 occurrences."},
        {"empty matches at line starts keep CR LF whole", "a\r\nb\r\nc", Regex("^", "> "),
         "> a\r\n> b\r\n> c", "Replaced 3 occurrences."},
        {"line ends of every kind", "a\rb\nc\r\nd", Regex("$", ";"), "a;\rb;\nc;\r\nd;",
         "Replaced 4 occurrences."},
        {"a match across CR LF (regex)", "one\r\ntwo", Regex("e\\r\\nt", "E T"), "onE Two",
         "Replaced 1 occurrence."},
        {"line breaks joined", "a\r\n\r\nb\nc", Regex("\\R+", " "), "a b c",
         "Replaced 2 occurrences."},
        {"a match across CR LF (plain)", "one\r\ntwo", Plain("e\r\nt", "E T"), "onE Two",
         "Replaced 1 occurrence."},
        {"a byte that is not UTF-8 is left alone",
         "a\xFF"
         "b",
         Regex(".", "x"), "x\xFFx", "Replaced 2 occurrences."},
        {"nothing found", "abc", Plain("zzz", "y"), "abc", "Cannot find \"zzz\""},
        {"a bad pattern", "abc", Regex("a(b", "x"), "abc",
         "Error at the end of the regular expression: missing closing parenthesis."},
        {"a bad pattern, its place in characters", "abc", Regex("\xC3\xA9*+?", "x"), "abc",
         "Error at character 4 of the regular expression: quantifier does not follow a "
         "repeatable item."},
        {"a group the pattern lacks", "abc", Regex("(a)", "$2"), "abc",
         "The replacement refers to group 2 ($2), but the regular expression has only 1 "
         "group."},
        {"a name the pattern lacks", "abc", Regex("a", "${x}"), "abc",
         "The replacement refers to a group named \"x\", which the regular expression does not "
         "have."},
    };
    for (const AllCase& c : cases) {
        SCOPED_TRACE(c.name);
        FakeTextTarget t(c.text);
        FakePrompts prompts;
        // A fresh state for each case, so no case sees the search or the match of the one before.
        ReplaceState state;
        ReplaceAll(state, c.fields, t, prompts);
        EXPECT_EQ(t.text, c.result);
        EXPECT_EQ(prompts.LastMessage(), c.message);
        // However many matches are replaced, the target is changed once. A search that finds
        // nothing, or a pattern or replacement in error, must not touch it at all.
        EXPECT_EQ(t.changes, c.text == c.result ? 0 : 1);
    }
}

// The nested repeats can split the 40 letters in 2^39 ways, and the \"!\" after them makes each
// one fail at \"$\". Without a limit the search would in effect never end.
TEST(ReplaceAll, ARunawayPatternStopsWithAMessageAndChangesNothing) {
    for (bool jit : {true, false}) {
        SCOPED_TRACE(jit ? "compiled to machine code" : "interpreted");
        const std::string text = "<p>" + std::string(40, 'a') + "!</p>\r\nok";
        FakeTextTarget t(text);
        FakePrompts prompts;
        ReplaceState state;
        // As the dialog compiles it, but on either path of the library.
        ReplaceFields f = Regex("(a+)+$", "x");
        MatchOptions o = OptionsOf(f);
        o.AllowJit = jit;
        CompiledMatcher c = CompileMatcher(f.FindWhat, f.ReplaceWith, o);
        ASSERT_TRUE(c.matcher);
        Match m;
        // Stopped has to stay distinct from finding nothing, or the user would be told that the
        // text holds no match when the search merely gave up.
        EXPECT_EQ(c.matcher->Next(SearchText(text), 0, true, m), MatchResult::Stopped);
        // ReplaceAll compiles a matcher of its own and takes no choice of path, so running it in
        // both rounds would only repeat the same check.
        if (jit) {
            ReplaceAll(state, f, t, prompts);
            EXPECT_EQ(t.text, text);
            EXPECT_EQ(t.changes, 0);
            EXPECT_NE(prompts.LastMessage().find("backtracks"), std::string::npos);
            EXPECT_NE(prompts.LastMessage().find("line 1. Nothing was replaced."),
                      std::string::npos)
                << prompts.LastMessage();
        }
    }
}

// The five selected characters are \"aaa a\", so four letters are replaced and each adds one: the
// selection grows from 5 to 9 and still starts at 1. The letters on either side stay.
TEST(ReplaceAll, InSelectionReplacesOnlyThereAndKeepsItSelected) {
    FakeTextTarget t("aaaa aaaa");
    t.SetSelection(1, 5);
    FakePrompts prompts;
    ReplaceState state;
    ReplaceFields f = Plain("a", "bb");
    f.InSelection = true;
    EXPECT_EQ(ReplaceAll(state, f, t, prompts), 4);
    EXPECT_EQ(t.text, "abbbbbb bbaaa");
    EXPECT_EQ(t.selStart, 1);
    EXPECT_EQ(t.selLength, 9);
    // "$" at the selection's end is no line end when the line goes on.
    FakeTextTarget u("ab\r\ncd");
    u.SetSelection(0, 1);
    f = Regex("$", "!");
    f.InSelection = true;
    // The selection ends between a and b. The matcher must see the b beyond it, for if the text
    // were cut at the selection, \"$\" would match there.
    EXPECT_EQ(ReplaceAll(state, f, u, prompts), 0);
    u.SetSelection(0, 2);
    EXPECT_EQ(ReplaceAll(state, f, u, prompts), 1);
    EXPECT_EQ(u.text, "ab!\r\ncd");
    u.SetSelection(0, 0);
    EXPECT_EQ(ReplaceAll(state, f, u, prompts), 0);
    EXPECT_EQ(prompts.LastMessage(), "Nothing is selected to replace in.");
}

// Two matches lie before the caret at 4 and each grows by two characters, so it moves to 8 and
// still stands before the bracket. The third match comes after it and must not shift it.
TEST(ReplaceAll, TheCaretKeepsItsPlaceInTheText) {
    FakeTextTarget t("x x [caret] x");
    t.SetSelection(4, 0);
    FakePrompts prompts;
    ReplaceState state;
    ReplaceAll(state, Plain("x", "yyy"), t, prompts);
    EXPECT_EQ(t.text, "yyy yyy [caret] yyy");
    EXPECT_EQ(t.selStart, 8);
}

// The first t is followed by the stray byte E9, which \".\" cannot take. The accented letters do
// not count as \\w here, so the one match is the second t with the letter after it, bytes 7 to 10.
// Both settings of AllowJit must give it.
TEST(ReplaceAll, OnTheBytesOfAnInvalidTextWithoutMachineCode) {
    // A UTF-8 document may hold a stray byte; the interpreter then matches around it.
    const std::string text = "\xC3\xA9t\xE9 \xC3\xA9t\xC3\xA9";
    for (bool jit : {true, false}) {
        MatchOptions o;
        o.RegularExpression = true;
        o.AllowJit = jit;
        CompiledMatcher c = CompileMatcher("\\w.", "", o);
        ASSERT_TRUE(c.matcher);
        std::vector<std::string> found;
        Match m;
        SearchText s(text);
        // Going on from the end of the match is enough to move forward, since this pattern takes
        // two characters each time.
        for (Pos at = 0; c.matcher->Next(s, at, true, m) == MatchResult::Found; at = m.End)
            found.push_back(text.substr(std::size_t(m.Start), std::size_t(m.End - m.Start)));
        EXPECT_EQ(found, std::vector<std::string>{"t\xC3\xA9"}) << jit;
    }
}

struct StepCase {
    const char* name;
    std::string text;
    ReplaceFields fields;
    // Replace pressed again and again from the caret at 0: the text after each press.
    std::vector<std::string> presses;
};

// The first press only selects, so the text stays the same. Each later press replaces the selected
// match and looks for the next: \"cat cat\" becomes \"dog cat\", then \"dog dog\", and a further
// press changes nothing.
TEST(ReplaceOne, FindsFirstThenReplacesTheSelectedMatchAndFindsTheNext) {
    const StepCase cases[] = {
        {"plain", "cat cat", Plain("cat", "dog"), {"cat cat", "dog cat", "dog dog", "dog dog"}},
        {"groups", "ab ab", Regex("(a)(b)", "$2$1"), {"ab ab", "ba ab", "ba ba"}},
        {"empty matches, as Replace All",
         "ab",
         Regex("x*", "-"),
         {"ab", "-ab", "-a-b", "-a-b-", "-a-b-"}},
    };
    for (const StepCase& c : cases) {
        SCOPED_TRACE(c.name);
        FakeTextTarget t(c.text);
        FakePrompts prompts;
        // One state serves the whole row of presses, because an empty match leaves no selection to
        // see and a press could not otherwise tell it from a caret that just stands there.
        ReplaceState state;
        for (const std::string& after : c.presses) {
            ReplaceOne(state, c.fields, t, prompts);
            EXPECT_EQ(t.text, after);
        }
        EXPECT_EQ(prompts.LastMessage(), "Cannot find \"" + c.fields.FindWhat + "\"");
        FakeTextTarget all(c.text);
        ReplaceAll(state, c.fields, all, prompts);
        // Stepping to the end must give the same text as replacing in one go, so the two ways
        // cannot drift apart on empty matches or groups.
        EXPECT_EQ(all.text, c.presses.back());
    }
}

TEST(ReplaceFindNext, StepsFromMatchToMatchAndKeepsTheLastWhenThereIsNoOther) {
    FakeTextTarget t("x cat cat");
    FakePrompts prompts;
    ReplaceState state;
    const ReplaceFields f = Plain("cat", "");
    auto sel = [&] { return std::pair(t.selStart, t.selLength); };
    EXPECT_TRUE(ReplaceFindNext(state, f, t, prompts));
    EXPECT_EQ(sel(), (std::pair<Pos, Pos>(2, 3)));
    EXPECT_TRUE(ReplaceFindNext(state, f, t, prompts));
    EXPECT_EQ(sel(), (std::pair<Pos, Pos>(6, 3)));
    // Run twice because a failed search must leave the last match selected and must not start
    // again from the top, however often it is repeated.
    for (int i = 0; i < 2; ++i) {
        EXPECT_FALSE(ReplaceFindNext(state, f, t, prompts));
        EXPECT_EQ(sel(), (std::pair<Pos, Pos>(6, 3)));
        EXPECT_EQ(prompts.LastMessage(), "Cannot find \"cat\"");
    }
    // Selected by hand, a match is found where it stands.
    t.SetSelection(2, 3);
    // The match at 2 is not the one found last, so the search begins at the start of the selection
    // and not behind it. Going on from its end would skip to 6.
    EXPECT_TRUE(ReplaceFindNext(state, f, t, prompts));
    EXPECT_EQ(sel(), (std::pair<Pos, Pos>(2, 3)));
    // Empty matches are visited once each.
    FakeTextTarget e("ab");
    std::vector<Pos> at;
    const ReplaceFields empty = Regex("x*", "");
    while (ReplaceFindNext(state, empty, e, prompts)) at.push_back(e.selStart);
    // The places are before a, between the letters, and after b. An empty match found twice in one
    // place would keep the loop above from ending.
    EXPECT_EQ(at, (std::vector<Pos>{0, 1, 2}));
}

TEST(ReplaceStartText, IsTheSelectionOfOneLineElseTheLastSearch) {
    ReplaceState state;
    state.Last.FindWhat = "last";
    FakeTextTarget t("one\r\ntwo");
    EXPECT_EQ(ReplaceStartText(state, &t), "last");
    t.SetSelection(0, 3);
    EXPECT_EQ(ReplaceStartText(state, &t), "one");
    // Six characters reach over the CR LF into \"two\", and such a selection is not taken as the
    // text to search for. With no target at all, the last search is used as well.
    t.SetSelection(0, 6);
    EXPECT_EQ(ReplaceStartText(state, &t), "last");
    EXPECT_EQ(ReplaceStartText(state, nullptr), "last");
}

}  // namespace
}  // namespace tessary
