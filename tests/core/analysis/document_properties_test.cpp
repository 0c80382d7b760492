// The Document Properties scan: the items each button lists, their offsets, the selection a scan
// leaves, and choosing an item in whichever document is active.
#include "core/analysis/document_properties.h"

#include <gtest/gtest.h>

#include "core/analysis/scan_steps.h"
#include "core/documents/text_search.h"
#include "fakes/fake_editor.h"
#include "fakes/fake_text_target.h"

namespace tessary {
namespace {

using analysis::PropertyButton;
using analysis::PropertyOutline;
using test::FakeTextTarget;

// One document, the button pressed on it and the outline expected. A negative selected stands for
// a third outcome: just the five characters of the body tag's opening are left selected.
struct Case {
    PropertyButton button;
    std::string text;
    std::vector<std::string> items;  // after the heading, in the order listed
    int selected;                    // index of the item left selected; 0: as before the scan
};

// Scans with an outline that already holds two stale entries, so each caller also checks that the
// scan replaces old contents rather than adding to them.
PropertyOutline Scan(FakeTextTarget& t, PropertyButton button) {
    PropertyOutline outline;
    outline.items = {{"old", 0}, {"old child", 1}};
    outline.positions = {1, 5};
    analysis::ScanDocument(t, *analysis::CategoryOf(button), outline);
    return outline;
}

// The expected items are spelled as they stand in the text, since matching ignores case but
// listing does not change it. Offsets are not written in the table; they are looked up from the
// item's text.
TEST(DocumentProperties, EachButtonListsItsSpansAsTheDocumentHoldsThem) {
    const Case cases[] = {
        {PropertyButton::Links, "<p>no links</p>", {}, 0},
        // Case is ignored, but the keyword's one blank is not.
        {PropertyButton::Links,
         "<A HREF=a.html>x</A> <a  href=b.html> <a href =c.html>",
         {"<A HREF=a.html>"},
         1},
        {PropertyButton::Links,
         "<p><a href=\"a.htm\">A</a> <a href=b.htm>B</a></p>",
         {"<a href=\"a.htm\">", "<a href=b.htm>"},
         2},
        {PropertyButton::Links, "<a href=x.htm\r\ntitle=y>t</a>", {"<a href=x.htm\r\ntitle=y>"}, 1},
        {PropertyButton::Sources,
         "<img src=\"a.gif\" alt=x><img\r\nsrc=b.gif><script src=s.js>",
         {" src=\"a.gif\" alt=x>", " src=s.js>"},
         2},
        // Every meta tag first, then the title elements, under one heading.
        {PropertyButton::Head,
         "<meta name=a><title>Home</title><META content=b>",
         {"<meta name=a>", "<META content=b>", "<title>Home</title>"},
         3},
        {PropertyButton::Head, "<title>a/b</title>", {"<title>a/b</tit"}, 1},
        {PropertyButton::Head, "<title>x", {"<title>x"}, 1},
        // The rule order, not the order of the tag; the body tag itself stays selected when the
        // last rule finds nothing.
        {PropertyButton::Body,
         "<BODY TEXT=#000000 bgcolor=#FFFFFF>",
         {"bgcolor=#FFFFFF>", "TEXT=#000000 "},
         -1},
        {PropertyButton::Body,
         "<body alink=\"#FF0000\" link=\"#0000FF\" vlink=#00FF00>",
         {"alink=\"#FF0000", "vlink=#00FF00>", " link=\"#0000FF"},
         -1},
        // One item per rule, however many body tags and matches follow; eight characters at most.
        {PropertyButton::Body,
         "<body bgcolor=red><p><body bgcolor=blue text=abc>",
         {"bgcolor=red><p><", "text=abc>"},
         -1},
        {PropertyButton::Body, "<html text=before><body><p text=after12>", {"text=after12>"}, -1},
        {PropertyButton::Body,
         "<body background=img.gif text=x>",
         {"text=x>", "background=img.gif "},
         2},
        {PropertyButton::Body, "<body background=\"a b.gif\">", {"background=\"a "}, 1},
        {PropertyButton::Body, "<html bgcolor=#FFFFFF>", {}, 0},
        // Characters, not bytes, after the keyword.
        {PropertyButton::Body,
         "<body bgcolor=\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9>",
         {"bgcolor=\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9"},
         -1},
        // A tag without its closing ">" runs to the end of the document.
        {PropertyButton::Font,
         "<font color=red>a</font><FONT size=2",
         {"<font color=red>", "<FONT size=2"},
         2},
    };
    for (const Case& c : cases) {
        FakeTextTarget t(c.text);
        // One character at offset 1 is selected as a marker, by which a scan that finds nothing
        // can be seen to leave the earlier selection in place.
        t.SetSelection(1, 1);
        const PropertyOutline outline = Scan(t, c.button);
        SCOPED_TRACE(c.text);
        // The heading takes index 0, so there is one entry more than the case lists and item i
        // stands at i + 1.
        ASSERT_EQ(outline.items.size(), c.items.size() + 1);
        ASSERT_EQ(outline.positions.size(), outline.items.size());
        EXPECT_EQ(outline.items[0].text, analysis::CategoryOf(c.button)->heading);
        EXPECT_EQ(outline.items[0].level, 0);
        // The heading has no place in the text; its position is 1, which is where a search for its
        // words starts when it is chosen.
        EXPECT_EQ(outline.positions[0], 1);
        for (std::size_t i = 0; i < c.items.size(); ++i) {
            EXPECT_EQ(outline.items[i + 1].text, c.items[i]);
            EXPECT_EQ(outline.items[i + 1].level, 1);
            // This finds the first occurrence, so a case's items must differ from one another and
            // first occur where the scan should find them.
            EXPECT_EQ(outline.positions[i + 1], Pos(c.text.find(c.items[i])));
        }
        // selected counts from 1, so it needs one taken off for the case's own list but fits
        // positions as it is, where the heading fills index 0.
        if (c.selected > 0) {
            EXPECT_EQ(t.SelText(), c.items[std::size_t(c.selected - 1)]);
            EXPECT_EQ(t.SelStart(), outline.positions[std::size_t(c.selected)]);
        } else if (c.selected < 0) {
            // The tag is looked up without regard to case, as <BODY in the table needs. In the
            // text that begins with <html text=before> the expected start is 18, just after that
            // tag.
            EXPECT_EQ(t.SelStart(), TextSearch("<body").Next(c.text, 0));
            EXPECT_EQ(t.SelLength(), 5);
        } else {
            EXPECT_EQ(t.SelStart(), 1);
            EXPECT_EQ(t.SelLength(), 1);
        }
        // A scan may move the selection but must not edit the document.
        EXPECT_EQ(t.changes, 0);
    }
}

// Without a limit each unclosed tag would run to the end of the text. With 20,000 tags of 11 bytes
// that is about 110,000 bytes an item on average, or some 2 GB for the list.
TEST(DocumentProperties, ManyUnclosedTagsAreListedByTheirFirstKilobyte) {
    std::string text;
    for (int i = 0; i < 20000; ++i) text += "<a href=x\u00e9";  // no ">" anywhere
    FakeTextTarget t(text);
    PropertyOutline outline = Scan(t, PropertyButton::Links);
    ASSERT_EQ(outline.items.size(), 20001u);
    for (std::size_t i = 1; i < outline.items.size(); ++i) {
        const std::string& item = outline.items[i].text;
        ASSERT_LE(item.size(), analysis::kMaxItemBytes);
        // A shortened item must still be an exact piece of the document at its position, or
        // choosing it could not find it again.
        EXPECT_EQ(item, text.substr(std::size_t(outline.positions[i]), item.size()));
    }
    EXPECT_EQ(outline.items.back().text, "<a href=x\u00e9");  // the last one is whole
    analysis::ChooseItem(t, outline, 5);
    // The same text repeats every 11 bytes, so only a search that starts at the item's own offset,
    // 44, selects this item and not the first one.
    EXPECT_EQ(t.selStart, outline.positions[5]);
    // The limit may fall between the two bytes of the accented letter. Dropping that character
    // whole costs one byte, hence the allowance of 1.
    EXPECT_GE(outline.items[5].text.size(), analysis::kMaxItemBytes - 1);
}

// The first link lies past 32,767, the signed 16-bit limit, and the second past 65,535, so a
// narrower offset anywhere between scan and selection would give a wrong place.
TEST(DocumentProperties, OffsetsBeyondSixteenBitsAreKeptAndFoundAgain) {
    FakeTextTarget t(std::string(40000, ' ') + "<a href=far>" + std::string(40000, ' ') +
                     "<a href=further>");
    const PropertyOutline outline = Scan(t, PropertyButton::Links);
    ASSERT_EQ(outline.positions.size(), 3u);
    EXPECT_EQ(outline.positions[1], 40000);
    // 40,000 blanks, the 12 characters of the first link and 40,000 blanks more.
    EXPECT_EQ(outline.positions[2], 80012);
    // The scan has left the last link selected; moving away from it shows that choosing sets the
    // selection itself.
    t.SetSelection(0, 0);
    EXPECT_TRUE(analysis::ChooseItem(t, outline, 1));
    EXPECT_EQ(t.SelStart(), 40000);
    EXPECT_EQ(t.SelText(), "<a href=far>");
}

// An editor with two windows, for tests where it matters which document is active. The windows
// come from the harness and are not deleted here.
struct TwoDocuments {
    TwoDocuments() {
        a = h.NewWindow();
        b = h.NewWindow();
        // Showing a window makes it the active one, so the tests begin with a active although b
        // was made later.
        a->Show();
    }
    test::EditorHarness h;
    test::FakeDocumentWindow* a;
    test::FakeDocumentWindow* b;
};

TEST(DocumentProperties, ChoosingAnItemSearchesOnFromItsOffsetInTheActiveDocument) {
    TwoDocuments d;
    // The second and third links are alike on purpose: they start at 18 and 36, so the offset of
    // the selection tells which was found.
    d.a->text.SetText("<a href=one>1</a> <a href=two>2</a> <a href=two>3</a>");
    PropertyOutline outline;
    analysis::PressPropertyButton(*d.h.editor, d.h.prompts, PropertyButton::Links, outline);
    ASSERT_EQ(outline.items.size(), 4u);
    EXPECT_EQ(outline.positions[2], 18);

    // Text inserted before the item: it is found further on.
    d.a->text.SetSelection(0, 0);
    // Three characters go in at the start while the outline keeps its old offset 18; the search
    // from there meets the link at 21.
    d.a->text.ReplaceSelection("XYZ");
    analysis::ChooseOutlineItem(*d.h.editor, outline, 2);
    EXPECT_EQ(d.a->text.SelStart(), 21);
    EXPECT_EQ(d.a->text.SelText(), "<a href=two>");

    // The item's own text deleted: the next occurrence; none left: the selection stays.
    d.a->text.SetText("<a href=one>1</a> <a href=tw>2</a> <a href=two>3</a>");
    // The second link is now one character shorter and no longer matches, so the search passes it
    // and stops at the third, which has moved from 36 to 35.
    analysis::ChooseOutlineItem(*d.h.editor, outline, 2);
    EXPECT_EQ(d.a->text.SelStart(), 35);
    d.a->text.SetText("<a href=one>1</a>");
    // A selection unlike any link, so that leaving it alone can be told from setting it.
    d.a->text.SetSelection(3, 2);
    analysis::ChooseOutlineItem(*d.h.editor, outline, 2);
    EXPECT_EQ(d.a->text.SelStart(), 3);
    EXPECT_EQ(d.a->text.SelLength(), 2);

    // Another window active: its text is searched, not the scanned one's.
    d.b->text.SetText("xx <A HREF=one>");
    d.b->Show();
    // The outline still comes from the first window. Its item is found here at 3, though the case
    // of the letters differs.
    analysis::ChooseOutlineItem(*d.h.editor, outline, 1);
    EXPECT_EQ(d.b->text.SelStart(), 3);
    EXPECT_EQ(d.b->text.SelText(), "<A HREF=one>");
    EXPECT_EQ(d.a->text.SelStart(), 3);
}

// The search starts at offset 1 and so misses the word at 0. It finds the second one at 15, after
// 10 letters and the 5 characters of " and ", again ignoring case.
TEST(DocumentProperties, ChoosingTheHeadingSearchesItsWordsFromOffsetOne) {
    TwoDocuments d;
    d.a->text.SetText("HyperLinks and hyperlinks");
    PropertyOutline outline;
    analysis::PressPropertyButton(*d.h.editor, d.h.prompts, PropertyButton::Links, outline);
    analysis::ChooseOutlineItem(*d.h.editor, outline, 0);
    EXPECT_EQ(d.a->text.SelStart(), 15);
    EXPECT_EQ(d.a->text.SelLength(), 10);
}

// These two buttons must leave both the outline and the selection as they were, though the
// document holds a link that a scan would list.
TEST(DocumentProperties, PlaceholderButtonsOnlyShowTheirMessages) {
    TwoDocuments d;
    d.a->text.SetText("<a href=x>");
    d.a->text.SetSelection(2, 1);
    PropertyOutline outline;
    outline.items = {{"HyperLinks", 0}};
    outline.positions = {1};
    analysis::PressPropertyButton(*d.h.editor, d.h.prompts, PropertyButton::Table, outline);
    analysis::PressPropertyButton(*d.h.editor, d.h.prompts, PropertyButton::Headers, outline);
    ASSERT_EQ(d.h.prompts.messages.size(), 2u);
    EXPECT_EQ(d.h.prompts.messages[0].text, "This feature to be added in version 2.01");
    // The second text differs from the first by its leading blank.
    EXPECT_EQ(d.h.prompts.messages[1].text, " This feature to be added in version 2.01");
    for (const auto& m : d.h.prompts.messages) {
        EXPECT_EQ(m.title, "Tessary");
        EXPECT_EQ(m.buttons, MsgButtons::Ok);
    }
    EXPECT_EQ(outline.items.size(), 1u);
    EXPECT_EQ(d.a->text.SelStart(), 2);
    EXPECT_EQ(d.a->text.SelLength(), 1);
}

// With no window open there is nothing to scan or search. The outline must keep its two entries
// instead of being emptied, and no message may appear.
TEST(DocumentProperties, WithoutADocumentButtonsAndChoosingDoNothing) {
    test::EditorHarness h;
    PropertyOutline outline;
    outline.items = {{"HyperLinks", 0}, {"<a href=x>", 1}};
    outline.positions = {1, 0};
    for (PropertyButton b : {PropertyButton::Links, PropertyButton::Body, PropertyButton::Head})
        analysis::PressPropertyButton(*h.editor, h.prompts, b, outline);
    analysis::ChooseOutlineItem(*h.editor, outline, 1);
    EXPECT_EQ(outline.items.size(), 2u);
    EXPECT_TRUE(h.prompts.messages.empty());
}

}  // namespace
}  // namespace tessary
