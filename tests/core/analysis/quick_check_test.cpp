// QuickCheck's colours and selection, as fixtures with one colour letter per character, and the
// one-pass colouring against the two passes of searches it replaces.
#include "core/analysis/quick_check.h"

#include <gtest/gtest.h>

#include <random>

#include "core/analysis/colour_letters.h"
#include "core/documents/text_search.h"
#include "fakes/fake_editor.h"
#include "fakes/fake_text_target.h"

namespace tessary {
namespace {

using test::FakeTextTarget;
using test::FromLetters;
using test::Letters;

// The check as a sequence of searches over the control: every bracket red, then every span from a
// "<" to the next ">" in the order of the "<", each searched and coloured on its own.
void QuickCheckBySearches(FakeTextTarget& t) {
    auto find = [&](std::string_view what, Pos from) {
        const Pos at = TextSearch(what).Next(t.Text(), from);
        if (at >= 0) t.SetSelection(at, Pos(what.size()));
        return at;
    };
    for (const char* bracket : {"<", ">"}) {
        Pos at = 0;
        for (Pos found; (found = find(bracket, at)) != -1; at = found + 1)
            t.SetColour(t.SelStart(), t.SelLength(), analysis::kBracketColour);
    }
    Pos at = 0;
    for (Pos found; (found = find("<", at)) != -1; at = found + 1) {
        const std::size_t stop = t.text.find('>', std::size_t(t.SelStart()) + 1);
        const Pos end = stop == std::string::npos ? Pos(t.text.size()) : Pos(stop);
        t.SetSelection(t.SelStart(), end - t.SelStart());
        t.SetSelection(t.SelStart(), t.SelLength() + 1);
        const std::string span = t.SelText();
        bool broken = false;
        for (std::size_t i = 1; i + 1 < span.size(); ++i)
            if (span[i] == '<' || span[i] == '>') broken = true;
        t.SetColour(t.SelStart(), t.SelLength(),
                    broken ? analysis::kBracketColour : analysis::kTagColour);
    }
}

struct Case {
    const char* text;
    const char* before;  // colours before the check; empty: all black
    const char* after;
    Pos selStart, selLength;  // the selection left; -1: as it was
};

TEST(QuickCheck, ColoursEveryCharacterAsTheFixtureShows) {
    const Case cases[] = {
        {"no tags here", "", "kkkkkkkkkkkk", -1, 0},
        {"<p>Text</p>", "", "bbbkkkkbbbb", 7, 4},
        {"a > b", "", "kkrkk", 2, 1},
        {">>", "", "rr", 1, 1},
        {"<b <i>x", "", "rrrbbbk", 3, 3},
        {"x<a b", "", "kbbbb", 1, 4},
        {"<a <b c", "", "rrrbbbb", 3, 4},
        // The last character of a span is not looked at: a final "<" leaves it blue.
        {"<a<", "", "bbb", 2, 1},
        {"<<>", "", "rbb", 1, 2},
        {"<>", "", "bb", 0, 2},
        {"a<b>c>d<", "", "kbbbkrkb", 7, 1},
        {"<a\r\nhref=x>", "", "bbbbbbbbbbb", 0, 11},
        // Text outside every tag keeps its colour; the brackets and tags are recoloured.
        {"a<b>c>d", "ggggggg", "gbbbgrg", 1, 3},
        {"plain", "gggkk", "gggkk", -1, 0},
        // A byte of UTF-8 each: the letters count bytes.
        {"\xC3\xA9<b>", "", "kkbbb", 2, 3},
    };
    for (const Case& c : cases) {
        FakeTextTarget t(c.text);
        if (*c.before) t.colours = FromLetters(c.before);
        t.SetSelection(1, 1);
        analysis::QuickCheck(t);
        EXPECT_EQ(Letters(t.colours), c.after) << c.text;
        EXPECT_EQ(t.text, c.text);
        EXPECT_EQ(t.changes, 0);
        if (c.selStart < 0) {
            EXPECT_EQ(t.SelStart(), 1) << c.text;
            EXPECT_EQ(t.SelLength(), 1) << c.text;
        } else {
            EXPECT_EQ(t.SelStart(), c.selStart) << c.text;
            EXPECT_EQ(t.SelLength(), c.selLength) << c.text;
        }
    }
}

TEST(QuickCheck, RunningTwiceGivesTheColoursOfOneRun) {
    for (const char* text : {"<b <i>x a > b <p>", "<a href=x>y</a> <<< >", "x<a b"}) {
        FakeTextTarget once(text), twice(text);
        analysis::QuickCheck(once);
        analysis::QuickCheck(twice);
        analysis::QuickCheck(twice);
        EXPECT_EQ(Letters(twice.colours), Letters(once.colours)) << text;
    }
}

TEST(QuickCheck, OnePassGivesTheColoursAndSelectionOfTheSearches) {
    std::mt19937 rng(20240607);
    const char alphabet[] = {'<', '>', 'a', ' ', '<', '>', 'b', '\n'};
    for (int round = 0; round < 3000; ++round) {
        const int length = int(rng() % 40);
        std::string text;
        for (int i = 0; i < length; ++i) text += alphabet[rng() % sizeof alphabet];
        FakeTextTarget fast(text), slow(text);
        // Earlier colours, so that what the check must keep is visible too.
        for (std::size_t i = 0; i < text.size(); ++i)
            if (rng() % 3 == 0) fast.colours[i] = slow.colours[i] = test::kGreen;
        fast.SetSelection(0, 0);
        slow.SetSelection(0, 0);
        analysis::QuickCheck(fast);
        QuickCheckBySearches(slow);
        ASSERT_EQ(Letters(fast.colours), Letters(slow.colours)) << '"' << text << '"';
        ASSERT_EQ(fast.SelStart(), slow.SelStart()) << '"' << text << '"';
        ASSERT_EQ(fast.SelLength(), slow.SelLength()) << '"' << text << '"';
    }
}

// A big page is coloured a batch of runs at a time; the batches join without a seam.
TEST(QuickCheck, ABigDocumentColouredInBatchesGivesTheColoursOfTheSearches) {
    std::mt19937 rng(7);
    const char alphabet[] = {'<', '>', 'a', ' ', 'p', '>', '<', 'b'};
    std::string text;
    for (int i = 0; i < 400000; ++i) text += alphabet[rng() % sizeof alphabet];
    FakeTextTarget fast(text), slow(text);
    for (std::size_t i = 0; i < text.size(); i += 3)
        fast.colours[i] = slow.colours[i] = test::kGreen;
    analysis::QuickCheck(fast);
    QuickCheckBySearches(slow);
    ASSERT_GT(analysis::ComputeTagColours(text).runs.size(), 2 * 65536u);
    ASSERT_EQ(Letters(fast.colours), Letters(slow.colours));
    EXPECT_EQ(fast.SelStart(), slow.SelStart());
    EXPECT_EQ(fast.SelLength(), slow.SelLength());
}

// The last two "<" are whole tags: neither holds a further bracket before its last character.
TEST(QuickCheck, ALongUnclosedTextIsOneRedRunAndTwoBlueTags) {
    const std::string text(100000, '<');
    const analysis::TagColouring c = analysis::ComputeTagColours(text);
    ASSERT_EQ(c.runs.size(), 2u);
    EXPECT_EQ(c.runs[0].length, 99998);
    EXPECT_EQ(c.runs[0].colour, analysis::kBracketColour);
    EXPECT_EQ(c.runs[1].colour, analysis::kTagColour);
    EXPECT_EQ(c.selStart, 99999);
}

TEST(QuickCheck, ColoursTheActiveDocumentAndDoesNothingWithoutOne) {
    test::EditorHarness h;
    analysis::QuickCheckActiveDocument(*h.editor);  // no document: nothing happens
    auto* w = h.NewWindow();
    w->Show();
    w->text.SetText("<p>");
    analysis::QuickCheckActiveDocument(*h.editor);
    EXPECT_EQ(Letters(w->text.colours), "bbb");
}

}  // namespace
}  // namespace tessary
