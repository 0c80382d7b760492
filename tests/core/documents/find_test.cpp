// Find and Find Next on the active document, over fakes.
#include "core/documents/find.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "core/shell/editor_commands.h"
#include "fakes/fake_editor.h"

namespace tessary {
namespace {

using test::EditorHarness;
using test::FakeTextTarget;

// Offsets and lengths count bytes, not characters: a match on \xC3\xA9 has length 2. The defaulted
// comparison lets a test check start and length in one expectation.
struct Selection {
    Pos start, length;
    bool operator==(const Selection&) const = default;
};
// As a step it stands for a search that shows the message and leaves the selection where it was.
constexpr std::optional<Selection> kNotFound = std::nullopt;

// One document, one search and the selections expected from it, step by step. A case whose steps
// end in a match says nothing about what a further repeat would do.
struct FindCase {
    const char* name;
    std::string text;
    Pos caret;
    std::string what;
    bool matchCase;
    bool down;
    // After the fresh search, then after each repeat without moving the caret.
    std::vector<std::optional<Selection>> steps;
};

class FindTest : public ::testing::Test {
protected:
    void SetUp() override {
        h.editor->StartUp("");
        // Start-up may have left messages of its own; the tests count only those that searching
        // adds.
        h.prompts.messages.clear();
    }
    // Fills the active document and puts an empty selection at caret. The document must be open,
    // as h.Active() is used without a check. The reference is to the fake the editor itself works
    // on, so tests read the result of a search from it.
    FakeTextTarget& Doc(const std::string& text, Pos caret = 0) {
        FakeTextTarget& t = h.Active()->text;
        t.SetText(text);
        t.SetSelection(caret, 0);
        return t;
    }
    // Plays the Find dialog: the command opens it, the fields are typed in, then the first search
    // runs. The command has to come first, because it marks the search as fresh and may offer the
    // selected text; what the test wants to find is filled in after that.
    void Search(const std::string& what, bool matchCase = false, bool down = true) {
        FindState& f = h.editor->Find();
        BeginFindCommand(*h.editor);
        f.FindString = what;
        f.MatchCase = matchCase;
        f.SearchDown = down;
        FindNextMatch(*h.editor);
    }
    EditorHarness h;
};

// Downwards a match may begin at the caret itself, but a fresh search up starts two characters
// back. With the caret at 9 in "abcabcabc" the "c" at 8 is passed over and the one at 5 is found,
// then the one at 2. Characters are what is stepped over: from 11 in the text with three-byte
// characters, two steps back pass four bytes and land on the "a" at 7.
TEST_F(FindTest, FreshSearchesAndRepeatsWithoutMovingTheCaret) {
    // Long enough to put matches past 32767, the largest signed 16-bit offset. Downwards the
    // second match starts at 40000 + 3 + 40000 = 80003.
    const std::string far(40000, 'x');
    // clang-format off
    const std::vector<FindCase> cases = {
        {"down from the start, then on, then not found", "xabcxabc", 0, "abc", false, true,
         {Selection{1, 3}, Selection{5, 3}, kNotFound}},
        {"down finds a match beginning exactly at the caret", "abcabc", 3, "abc", false, true,
         {Selection{3, 3}, kNotFound}},
        {"fresh up skips the match directly before the caret", "abcabcabc", 9, "c", false, false,
         {Selection{5, 1}, Selection{2, 1}, kNotFound}},
        {"fresh up from the start finds nothing", "abcabc", 0, "a", false, false, {kNotFound}},
        {"up needs two characters before the caret", "abc", 2, "a", false, false,
         {Selection{0, 1}}},
        {"up with one character before the caret", "abc", 1, "a", false, false, {kNotFound}},
        {"case ignored", "xxabc", 0, "ABC", false, true, {Selection{2, 3}}},
        {"case ignored upwards", "abcxx", 5, "ABC", false, false, {Selection{0, 3}}},
        {"match case refuses the other case", "xxabc", 0, "ABC", true, true, {kNotFound}},
        {"match case takes the same case", "abcABCabc", 0, "ABC", true, true,
         {Selection{3, 3}, kNotFound}},
        {"match case upwards", "ABCabcABCabc", 12, "ABC", true, false,
         {Selection{6, 3}, Selection{0, 3}, kNotFound}},
        {"beyond 32767 characters down", far + "abc" + far + "abc", 0, "abc", false, true,
         {Selection{40000, 3}, Selection{80003, 3}, kNotFound}},
        {"beyond 32767 characters up", "abc" + far + "abc" + far, 80006, "ABC", false, false,
         {Selection{40003, 3}, Selection{0, 3}, kNotFound}},
        {"a two-byte character steps as one", "\xC3\xA9\xC3\xA9\xC3\xA9", 0, "\xC3\xA9", false,
         true, {Selection{0, 2}, Selection{2, 2}, Selection{4, 2}, kNotFound}},
        {"up counts characters, not bytes", "a\xC3\xA9", 3, "\xC3\xA9", false, false,
         {kNotFound}},
        {"up over multi-byte characters", "\xE2\x82\xAC" "a\xE2\x82\xAC" "a\xE2\x82\xAC", 11, "a",
         false, false, {Selection{7, 1}, Selection{3, 1}, kNotFound}},
    };
    // clang-format on
    for (const FindCase& c : cases) {
        SCOPED_TRACE(c.name);
        FakeTextTarget& t = Doc(c.text, c.caret);
        h.prompts.messages.clear();
        Search(c.what, c.matchCase, c.down);
        // What a failed step must leave behind: the bare caret until something is found, then the
        // latest match.
        Selection before{c.caret, 0};
        int notFound = 0;
        for (std::size_t i = 0; i < c.steps.size(); ++i) {
            SCOPED_TRACE("step " + std::to_string(i));
            // Step 0 is the search already made by Search, so only later steps repeat it.
            if (i > 0) FindNextCommand(*h.editor);
            if (c.steps[i]) {
                EXPECT_EQ((Selection{t.selStart, t.selLength}), *c.steps[i]);
                before = *c.steps[i];
            } else {
                ++notFound;
                EXPECT_EQ((Selection{t.selStart, t.selLength}), before) << "selection stays";
            }
        }
        // One message for each step that failed, and none for a step that found something.
        EXPECT_EQ(h.prompts.messages.size(), std::size_t(notFound));
        EXPECT_EQ(t.text, c.text);
    }
}

TEST_F(FindTest, NotFoundNamesTheTextAsTypedInDoubleQuotes) {
    FakeTextTarget& t = Doc("hello world", 0);
    // A selection that is not empty shows that a failed search keeps its length as well as its
    // start.
    t.SetSelection(2, 3);
    Search("WoRLDs");
    ASSERT_EQ(h.prompts.messages.size(), 1u);
    // The message keeps the capitals as typed, although this search ignores case.
    EXPECT_EQ(h.prompts.messages[0].text, "Cannot find \"WoRLDs\"");
    EXPECT_EQ(h.prompts.messages[0].title, "Tessary");
    EXPECT_EQ(h.prompts.messages[0].buttons, MsgButtons::Ok);
    EXPECT_EQ((Selection{t.selStart, t.selLength}), (Selection{2, 3}));
    // A failed search still records where the selection stands and is no longer fresh, so the next
    // Find Next counts as a repeat.
    EXPECT_EQ(h.editor->Find().LastFoundStart, 2);
    EXPECT_FALSE(h.editor->Find().FreshSearch);
}

TEST_F(FindTest, AfterTheCaretMovesTheSearchStartsAtTheCaretAgain) {
    FakeTextTarget& t = Doc("abcabcabc", 0);
    Search("abc");
    EXPECT_EQ(t.selStart, 0);
    t.SetSelection(3, 0);  // the user clicks in front of the second match
    // The match at 3 begins at the caret and has to be taken; stepping on from the caret first
    // would jump to the one at 6.
    FindNextCommand(*h.editor);
    EXPECT_EQ((Selection{t.selStart, t.selLength}), (Selection{3, 3}));
    FindNextCommand(*h.editor);
    EXPECT_EQ((Selection{t.selStart, t.selLength}), (Selection{6, 3}));
    EXPECT_TRUE(h.prompts.messages.empty());
}

TEST_F(FindTest, FindCommandTakesTheSelectionOrTheLastSearchText) {
    FakeTextTarget& t = Doc("one two three", 0);
    h.editor->Find().FindString = "three";
    // Nothing is selected, so the last search text is offered.
    EXPECT_EQ(BeginFindCommand(*h.editor), "three");
    EXPECT_TRUE(h.editor->Find().FreshSearch);
    t.SetSelection(4, 3);
    EXPECT_EQ(BeginFindCommand(*h.editor), "two");
}

TEST_F(FindTest, FindNextWithoutSearchTextAsksForTheDialogAndSearchesNothing) {
    FakeTextTarget& t = Doc("abc", 0);
    EXPECT_TRUE(h.editor->Find().SearchDown);  // set at start-up
    // False tells the caller that there is no text to search for yet.
    EXPECT_FALSE(FindNextCommand(*h.editor));
    EXPECT_EQ((Selection{t.selStart, t.selLength}), (Selection{0, 0}));
    EXPECT_TRUE(h.prompts.messages.empty());
}

TEST_F(FindTest, WithoutADocumentNothingHappens) {
    for (auto* w : h.ui.Open()) w->Discard();
    ASSERT_EQ(h.editor->ActiveTarget(), nullptr);
    h.editor->Find().FindString = "abc";
    // Search text is set, so the missing document alone decides here. The result is true, unlike
    // with empty search text, so no dialog is asked for.
    EXPECT_TRUE(FindNextCommand(*h.editor));
    EXPECT_EQ(BeginFindCommand(*h.editor), "abc");
    EXPECT_TRUE(h.prompts.messages.empty());
}

}  // namespace
}  // namespace tessary
