// The HTML5 tag commands and the named characters, over a fake editor.
#include <gtest/gtest.h>

#include <set>

#include "core/insertion/html5_tags.h"
#include "core/insertion/named_characters.h"
#include "fakes/fake_clock.h"
#include "fakes/fake_editor.h"

namespace tessary {
namespace {

using test::EditorHarness;
using test::FakeDocumentWindow;

// One document in a harness of its own, so that a case cannot see text or a selection left by an
// earlier one.
struct Doc {
    EditorHarness h;
    FakeDocumentWindow* w;
    // [ and ] in the text mark the selection.
    explicit Doc(std::string marked) {
        w = h.NewWindow();
        // Both places are taken while the brackets are still in the text, so close counts the "["
        // in front of it. Each mark must be there, "[" before "]": a missing one gives npos, and
        // erase throws on it.
        const auto open = marked.find('['), close = marked.find(']');
        // The later mark goes first. Erasing "[" first would shift the "]" one place to the left
        // and leave close pointing past it.
        marked.erase(close, 1);
        marked.erase(open, 1);
        w->text = test::FakeTextTarget(marked);
        // For "a[x]b", open is 1 and close is 3, so the clean text "axb" has its selection at 1
        // with length 3 - 1 - 1 = 1. The selection is set after the text, since assigning a new
        // text target replaces the old one's state.
        w->text.SetSelection(Pos(open), Pos(close - open - 1));
        w->Show();
    }
};

// A row's result shows where the selection lands between the two parts: the details element puts
// an empty summary in front of it, and the figure puts an empty caption behind it.
TEST(Html5Tags, WrapTheSelectionInLowerCaseElements) {
    const struct {
        const char* item;
        const char* text;
        const char* result;
    } cases[] = {
        {"sectionmnu", "a[x]b", "a<section>x</section>b"},
        {"sectionmnu", "a[]b", "a<section></section>b"},
        {"articlemnu", "[x]", "<article>x</article>"},
        {"navmnu", "[x]", "<nav>x</nav>"},
        {"headermnu", "[x]", "<header>x</header>"},
        {"footermnu", "[x]", "<footer>x</footer>"},
        {"mainmnu", "[x]", "<main>x</main>"},
        {"asidemnu", "[x]", "<aside>x</aside>"},
        {"detailsmnu", "[more\r\ntext]", "<details><summary></summary>more\r\ntext</details>"},
        {"markmnu", "[]", "<mark></mark>"},
        {"timemnu", "on [Saturday]!", "on <time datetime=\"2026-03-07\">Saturday</time>!"},
        {"figcaptionmnu", "[<img src=\"a.png\" alt=\"A\">]",
         "<figure><img src=\"a.png\" alt=\"A\"><figcaption></figcaption></figure>"},
    };
    for (const auto& c : cases) {
        // The command changes the text, so each row builds its own document.
        Doc d(c.text);
        // The date in the "timemnu" row comes from the clock passed here, not from the selected
        // word "Saturday", which stays as the element's content.
        EXPECT_TRUE(RunHtml5TagCommand(*d.h.editor, c.item, test::FakeClock())) << c.item;
        EXPECT_EQ(d.w->text.text, c.result) << c.item;
        // The caret stands after the inserted text, nothing selected.
        EXPECT_EQ(d.w->text.SelLength(), 0) << c.item;
        // The character after the caret must be the one that followed "]" in the marked text: "b"
        // for "a[x]b". Where "]" ends the text, both calls to substr start exactly at the end,
        // which is allowed and gives an empty string.
        EXPECT_EQ(d.w->text.text.substr(std::size_t(d.w->text.SelStart()), 1),
                  std::string(c.text).substr(std::string(c.text).find(']') + 1, 1))
            << c.item;
    }
    // This is the size of the list, not the number of names accepted: the rows above run eleven
    // different names.
    EXPECT_EQ(Html5TagCommands().size(), 10u);
    // A name that belongs to the older tag commands is refused here. The temporary Doc lives until
    // the statement ends, so the editor reference stays valid through the call.
    EXPECT_FALSE(RunHtml5TagCommand(*Doc("[]").h.editor, "boldmnu", test::FakeClock()));
}

TEST(Html5Tags, IsoDatePadsMonthAndDay) {
    std::tm t{};
    // std::tm counts years from 1900 and months from 0, so 131, 0 and 2 stand for 2 January 2031,
    // and both the month and the day need a leading zero.
    t.tm_year = 2031 - 1900;
    t.tm_mon = 0;
    t.tm_mday = 2;
    EXPECT_EQ(IsoDate(t), "2031-01-02");
    EXPECT_EQ(TimeStartTag(t), "<time datetime=\"2031-01-02\">");
}

TEST(NamedCharacters, TheStandardsWholeList) {
    const auto all = NamedCharacters();
    // A wrong size ends the test at once, as the counts below would mean little.
    ASSERT_EQ(all.size(), 2231u);
    // The set holds views, not copies, so the names must outlive it; all stays in scope for the
    // whole test.
    std::set<std::string_view> names;
    int legacy = 0;
    for (const NamedCharacter& c : all) {
        names.insert(c.Name);
        if (!c.Name.ends_with(';')) ++legacy;
    }
    // A set drops duplicates, so equal sizes prove that no name occurs twice.
    EXPECT_EQ(names.size(), all.size());
    EXPECT_EQ(legacy, 106);
    // Every legacy name has its ";" twin, which the search offers in its place.
    for (const NamedCharacter& c : all) {
        if (!c.Name.ends_with(';')) {
            // The joined name is a temporary string that lives only until the lookup is over,
            // which is long enough for count.
            EXPECT_TRUE(names.count(std::string(c.Name) + ";")) << c.Name;
        }
    }
    // An empty query offers the whole list without the legacy names: 2231 - 106 = 2125.
    EXPECT_EQ(SearchNamedCharacters("").size(), 2231u - 106u);
}

// Gives the first n names in the order of the search, or fewer if the search finds fewer.
std::vector<std::string> Names(std::string_view query, std::size_t n = 3) {
    std::vector<std::string> out;
    for (const NamedCharacter* c : SearchNamedCharacters(query)) {
        // Tested before the push, so that n is never exceeded and an n of 0 gives an empty list.
        if (out.size() == n) break;
        out.push_back(std::string(c->Name));
    }
    return out;
}

using V = std::vector<std::string>;

TEST(NamedCharacters, SearchByNameAndByCharacterBestFirst) {
    const struct {
        const char* query;
        V first;
    } cases[] = {
        {"not", {"not;", "Not;", "notin;"}},  // the name itself, in either case, then longer ones
        {"&not;", {"not;"}},                  // as written in a page: that one only
        {"notin", {"notin;", "notinE;", "notindot;"}},
        {"amp", {"amp;", "AMP;"}},  // the legacy "amp" only as "amp;"
        {"AMP", {"AMP;", "amp;"}},
        {"Delta", {"Delta;", "delta;"}},
        {"\xC2\xAC", {"not;"}},  // ¬
        {"\xC3\xA9", {"eacute;"}},
        {"u+00e9", {"eacute;"}},
        {"U+1D56B", {"zopf;"}},
        {"\xE2\x89\x82\xCC\xB8", {"nesim;", "NotEqualTilde;"}},   // two code points
        {"\xE2\x88\x89", {"notin;", "notinva;", "NotElement;"}},  // one character, three names
        {"U+2209", {"notin;", "notinva;", "NotElement;"}},
        {"arr", {"darr;", "harr;", "larr;"}},  // held inside: the short names, exact case first
        {"xyzzy", {}},
    };
    for (const auto& c : cases) {
        // Asks for as many names as the row lists, so a row checks the head of the result and not
        // its full length. The minimum of 1 is for "xyzzy": with 0, Names would return nothing
        // whatever the search found, and the row could not fail.
        EXPECT_EQ(Names(c.query, std::max<std::size_t>(c.first.size(), 1)), c.first) << c.query;
    }
    // A name holding the query is found after those beginning with it.
    const V ring = Names("ring", 200);
    // The limit of 200 leaves room for the names that only hold "ring", which the usual three
    // would cut off.
    EXPECT_EQ(ring.front(), "ring;");
    EXPECT_NE(std::find(ring.begin(), ring.end(), "aring;"), ring.end());
}

TEST(NamedCharacters, ReferenceOrCharacterAsTheDocumentHoldsIt) {
    // Matches the name exactly, case and ";" included. A miss records a failure and returns an
    // empty record, so the test goes on; an ASSERT cannot be used in a function that returns a
    // value.
    const auto find = [](std::string_view name) {
        for (const NamedCharacter& c : NamedCharacters())
            if (c.Name == name) return c;
        ADD_FAILURE() << name;
        return NamedCharacter{};
    };
    // The expected text is UTF-8 in every row, even under kWindows1252: the euro sign is three
    // bytes here. The encoding decides only whether the character can stand as itself or must
    // become a reference.
    const struct {
        const char* name;
        CharacterForm form;
        DocumentEncoding encoding;
        const char* text;
    } cases[] = {
        {"not;", CharacterForm::Reference, kUtf8, "&not;"},
        {"not", CharacterForm::Reference, kWindows1252, "&not;"},  // legacy name: the ";" form
        {"notin;", CharacterForm::Reference, kUtf8, "&notin;"},
        {"not;", CharacterForm::Character, kUtf8, "\xC2\xAC"},
        {"not;", CharacterForm::Character, kWindows1252, "\xC2\xAC"},   // the code page holds it
        {"notin;", CharacterForm::Character, kWindows1252, "&notin;"},  // it does not hold this
        {"notin;", CharacterForm::Character, kUtf8WithBom, "\xE2\x88\x89"},
        {"euro;", CharacterForm::Character, kWindows1252, "\xE2\x82\xAC"},
        {"zopf;", CharacterForm::Character, kUtf8, "\xF0\x9D\x95\xAB"},
        {"lt;", CharacterForm::Character, kUtf8, "&lt;"},  // bare, it would start a tag
        {"amp;", CharacterForm::Character, kUtf8, "&amp;"},
        {"quot;", CharacterForm::Character, kUtf8, "&quot;"},
        {"Tab;", CharacterForm::Character, kUtf8, "&Tab;"},
        {"nvlt;", CharacterForm::Character, kUtf8, "&nvlt;"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NamedCharacterText(find(c.name), c.form, c.encoding), c.text)
            << c.name << " " << EncodingName(c.encoding);
    // Code points are written with at least four digits and joined by a space when the character
    // has two.
    EXPECT_EQ(CodePoints(find("NotEqualTilde;")), "U+2242 U+0338");
    EXPECT_EQ(CodePoints(find("not;")), "U+00AC");
}

TEST(NamedCharacters, InsertedAtTheSelectionOfTheActiveDocument) {
    Doc d("a[b]c");
    // This code page has no U+2209, so the first insertion falls back to the reference although
    // the character was asked for.
    d.w->document.SetEncoding(kWindows1252);
    const NamedCharacter notin = *SearchNamedCharacters("notin").front();
    EXPECT_TRUE(InsertNamedCharacter(*d.h.editor, notin, CharacterForm::Character));
    EXPECT_EQ(d.w->text.text, "a&notin;c");
    d.w->document.SetEncoding(kUtf8);
    // The first insertion left the caret behind "&notin;" with nothing selected, so the second one
    // lands there and replaces nothing.
    EXPECT_TRUE(InsertNamedCharacter(*d.h.editor, notin, CharacterForm::Character));
    // The literal is split because "c" is a hex digit: written straight after \x89 it would be
    // read as part of that escape.
    EXPECT_EQ(d.w->text.text,
              "a&notin;\xE2\x88\x89"
              "c");

    // A harness without a window has no document to insert into, and the call reports that by
    // returning false.
    EditorHarness none;
    EXPECT_FALSE(InsertNamedCharacter(*none.editor, notin, CharacterForm::Reference));
}

}  // namespace
}  // namespace tessary
