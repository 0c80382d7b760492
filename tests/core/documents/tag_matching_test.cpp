// Matching tags: for a table of documents and caret places ("|" marks the caret), the tag the
// caret is in and its partner, the element Select Element takes, and what is open at the caret.
#include "core/documents/tag_matching.h"

#include <gtest/gtest.h>

namespace tessary::tags {
namespace {

struct Placed {
    std::string text;
    Pos caret;
};
Placed Place(std::string marked) {
    const std::size_t at = marked.find('|');
    marked.erase(at, 1);
    return {marked, Pos(at)};
}

// The text of the caret's tag and of its partner ("" for none).
std::pair<std::string, std::string> Match(const std::string& marked) {
    const Placed p = Place(marked);
    const TagPairs pairs = PairTags(p.text, 0, syntax::kTextState, p.caret);
    if (pairs.atCaret < 0) return {"", ""};
    const Tag& t = pairs.tags[std::size_t(pairs.atCaret)];
    const std::string tag = p.text.substr(std::size_t(t.start), std::size_t(t.end - t.start));
    const long partner = pairs.partner[std::size_t(pairs.atCaret)];
    if (partner < 0) return {tag, ""};
    const Tag& o = pairs.tags[std::size_t(partner)];
    // The partner's place, shown by the text around it.
    return {tag, p.text.substr(std::size_t(o.start), std::size_t(o.end - o.start)) + "@" +
                     std::to_string(o.start)};
}

TEST(TagMatching, PartnersForATableOfDocuments) {
    struct Case {
        std::string marked, tag, partner;
    } cases[] = {
        {"|<b>x</b>", "<b>", "</b>@4"},
        {"<b>x</|b>", "</b>", "<b>@0"},
        {"<B cl|ass=\"a\">x</b>", "<B class=\"a\">", "</b>@14"},
        {"x| <b>y</b>", "", ""},  // not in a tag
        {"<b>x</b>|", "", ""},    // after a tag's ">" is outside it
        // Nesting: the partner of the same name at the same depth.
        {"|<div><div>a</div></div>", "<div>", "</div>@17"},
        {"<div><div>a</div></di|v>", "</div>", "<div>@0"},
        {"<div>|<div>a</div></div>", "<div>", "</div>@11"},
        // Void elements and self-closing tags close nothing and need no end tag.
        {"<p>a<|br>b</p>", "<br>", ""},
        {"<p>|<img src=x>b</p>", "<img src=x>", ""},
        {"<p>a<BR/>b</|p>", "</p>", "<p>@0"},
        {"<x|/>a</x>", "<x/>", ""},
        {"<input>a</|input>", "</input>", ""},
        // Unclosed elements get no false partner.
        {"|<p>a<p>b</p>", "<p>", ""},
        {"<p>a|<p>b</p>", "<p>", "</p>@8"},
        {"<ul><|li>a<li>b</ul>", "<li>", ""},
        {"<ul><|li>a<li>b</li></ul>", "<li>", ""},
        {"<ul><li>a<|li>b</li></ul>", "<li>", "</li>@14"},
        {"<ul><li>a<li>b</u|l>", "</ul>", "<ul>@0"},
        {"|<div><p>a</div>", "<div>", "</div>@9"},
        {"<div>|<p>a</div>", "<p>", ""},
        {"|<b>never closed", "<b>", ""},
        {"a</|b>", "</b>", ""},            // a stray end tag
        {"<b><i>x</b></|i>", "</i>", ""},  // misnested: the </b> closed the i
        // Comments, declarations and the content of SCRIPT and STYLE hold no tags.
        {"|<p><!-- </p> --></p>", "<p>", "</p>@16"},
        {"<!-- <|b> --><b></b>", "", ""},
        {"|<script>if (a<b) x='</div>';</script>", "<script>", "</script>@28"},
        {"<div><script>x='<|/div>'</script></div>", "", ""},
        {"|<div><style>p>a{}</style></div>", "<div>", "</div>@25"},
        {"|<p title=\"a>b</p>\">x</p>", "<p title=\"a>b</p>\">", "</p>@20"},
        {"<!DOCTYPE html>|<html></html>", "<html>", "</html>@21"},
    };
    for (const Case& c : cases) {
        const auto [tag, partner] = Match(c.marked);
        EXPECT_EQ(tag, c.tag) << c.marked;
        EXPECT_EQ(partner, c.partner) << c.marked;
    }
}

TEST(TagMatching, ATagWhosePartnerMayLieBeyondTheWindowSaysSo) {
    struct Case {
        std::string marked;
        bool further;
    } cases[] = {
        {"|<div><p>a", true},        // still open where the window ends
        {"a</|div>", true},          // closes nothing within it
        {"|<p>a<p>b", false},        // ended by the next P
        {"<ul>|<li>a</ul>", false},  // ended with its list
        {"|<br>", false},           {"|<b>x</b>", false}, {"x|", false},
    };
    for (const Case& c : cases) {
        const Placed p = Place(c.marked);
        EXPECT_EQ(PairTags(p.text, 0, syntax::kTextState, p.caret).mayReachFurther, c.further)
            << c.marked;
    }
}

// Text that does not hold the partner's name in any case needs no reading as HTML; any text
// that might hold the partner does.
TEST(TagMatching, OnlyTextHoldingThePartnersNameMayHoldThePartner) {
    struct Case {
        const char* text;
        const char* name;
        bool endTag, may;
    } cases[] = {
        {"x</BODY>", "body", false, true},
        {"x</body", "body", false, true},
        {"<body>x<body>", "body", false, false},  // start tags are no partner of a start tag
        {"</bod", "body", false, false},
        {"< /body>", "body", false, false},
        {"<Body class=a>", "body", true, true},
        {"</body>", "body", true, false},
        {"", "b", false, false},
        {"<", "b", true, false},
    };
    for (const Case& c : cases) {
        Tag t;
        t.name = c.name;
        t.endTag = c.endTag;
        EXPECT_EQ(MayHoldPartner(c.text, t), c.may) << c.text << " " << c.name;
    }
}

TEST(TagMatching, ThePartnerIsFoundFromEitherSide) {
    const std::string text = "<html><body><ul><li>a<li><b>b</b></ul><p>c<br></body></html>";
    const TagPairs pairs = PairTags(text, 0, syntax::kTextState, 0);
    for (std::size_t k = 0; k < pairs.tags.size(); ++k) {
        const long o = pairs.partner[k];
        if (o >= 0) {
            EXPECT_EQ(pairs.partner[std::size_t(o)], long(k)) << pairs.tags[k].name;
        }
    }
}

TEST(TagMatching, AWindowFromTheMiddleOfTheTextKeepsItsPlaces) {
    const std::string text = "<div>" + std::string(1000, 'x') + "<b>y</b></div>";
    const Pos from = 900;
    const TagPairs pairs = PairTags(std::string_view(text).substr(900), from, 0, 1006);
    ASSERT_GE(pairs.atCaret, 0);
    EXPECT_EQ(pairs.tags[std::size_t(pairs.atCaret)].start, 1005);
    EXPECT_EQ(pairs.tags[std::size_t(pairs.partner[std::size_t(pairs.atCaret)])].start, 1009);
    // The DIV began before the window: its end tag has no partner within reach.
    EXPECT_EQ(pairs.partner.back(), -1);
    // A window starting inside a comment, as the colours' state says.
    syntax::SyntaxState inComment = 0;
    std::vector<syntax::HtmlKind> kinds(5);
    inComment = syntax::StyleHtml("<!-- ", 0, kinds.data());
    const TagPairs quoted = PairTags("<b></b> --><i></i>", 0, inComment, 12);
    ASSERT_EQ(quoted.tags.size(), 2u);
    EXPECT_EQ(quoted.tags[0].name, "i");
}

TEST(TagMatching, SelectElementTakesTheElementAroundAndThenTheOneAroundThat) {
    struct Case {
        std::string marked;
        Pos selectionLength;
        std::string element;
    } cases[] = {
        {"<p>a<b>x|y</b>c</p>", 0, "<b>xy</b>"},
        {"<p>a|<b>xy</b>c</p>", 0, "<b>xy</b>"},  // in a start tag: its element
        {"<p>a<b>xy</|b>c</p>", 0, "<b>xy</b>"},
        {"<p>a|<b>xy</b>c</p>", 9, "<p>a<b>xy</b>c</p>"},    // the element selected: the one around
        {"<ul><li>a|<li>b</ul>", 0, "<ul><li>a<li>b</ul>"},  // unclosed LIs are no elements
        {"<p>a|<br>b</p>", 0, "<p>a<br>b</p>"},
        {"|plain", 0, ""},
    };
    for (const Case& c : cases) {
        const Placed p = Place(c.marked);
        const TagPairs pairs = PairTags(p.text, 0, syntax::kTextState, p.caret);
        Range r;
        const bool found = ElementAround(pairs, p.caret, p.caret + c.selectionLength, r);
        EXPECT_EQ(found ? p.text.substr(std::size_t(r.start), std::size_t(r.end - r.start)) : "",
                  c.element)
            << c.marked;
    }
}

TEST(TagMatching, TheInnermostOpenElementIsTheOneToClose) {
    struct Case {
        std::string marked, innermost;
    } cases[] = {
        {"<html><body><ul><li>a|", "li"},
        {"<ul><li>a<li>b</li>|", "ul"},  // the second LI ended the first
        {"<div><p>a<table><tr><td>x<tr>|", "tr"},
        {"<div><p>a</p>|", "div"},
        {"<div><br><img src=x>|", "div"},
        {"<div><!-- <span> -->|", "div"},
        {"<script>var a = 1;|", "script"},
        {"|", ""},
    };
    for (const Case& c : cases) {
        const Placed p = Place(c.marked);
        const TagPairs pairs = PairTags(p.text, 0, syntax::kTextState, p.caret);
        EXPECT_EQ(
            pairs.openAtCaret.empty() ? "" : pairs.tags[std::size_t(pairs.openAtCaret.back())].name,
            c.innermost)
            << c.marked;
    }
}

}  // namespace
}  // namespace tessary::tags
