// Check HTML: golden documents with each kind of problem and the rows they give, at exact places
// also after tabs, CR-only and mixed line ends and characters outside ASCII.
#include "core/analysis/html_check.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace tessary::analysis {
namespace {

// "line:column Severity KIND [marked text]" for each row.
std::vector<std::string> Rows(const std::string& text, bool style = false) {
    // Style warnings are off unless the caller asks, so the golden rows hold structural problems
    // only.
    HtmlCheckOptions o;
    o.StyleWarnings = style;
    std::vector<std::string> out;
    // The marked text is cut out by byte offset and length while line and column are printed
    // beside it, so one string checks both ways of giving the place.
    for (const CheckRow& r : CheckHtml(text, o).Rows)
        out.push_back(std::to_string(r.Line) + ":" + std::to_string(r.Column) + " " +
                      std::string(SeverityName(r.Severity)) + " " + r.Kind + " [" +
                      text.substr(std::size_t(r.Offset), std::size_t(r.Length)) + "]");
    return out;
}

const std::string kHead = "<!DOCTYPE html>\n<html><head><title>t</title></head><body>\n";
const std::string kTail = "\n</body></html>\n";

// The body alone is given here; the test puts the common head and tail around it.
struct Golden {
    const char* name;
    std::string body;
    std::vector<std::string> rows;
};

TEST(CheckHtml, GoldenDocumentsGiveTheirRowsAtTheRightCharacters) {
    const std::vector<Golden> cases = {
        {"unclosed", "<p><span>a</p>", {"3:4 Warning MISSING_ENDTAG_BEFORE [<span>]"}},
        {"misnested", "<p><b><i>x</b></i></p>", {"3:7 Warning NON_MATCHING_ENDTAG [<i>]"}},
        {"unexpected end", "<p>x</div></p>", {"3:5 Warning DISCARDING_UNEXPECTED [</div>]"}},
        {"unknown element",
         "<p><foo>y</foo></p>",
         {"3:4 Error UNKNOWN_ELEMENT [<foo>]", "3:4 Warning DISCARDING_UNEXPECTED [<foo>]",
          "3:10 Warning DISCARDING_UNEXPECTED [</foo>]"}},
        {"unknown attribute",
         "<p foo=\"1\">x</p>",
         {"3:1 Warning PROPRIETARY_ATTRIBUTE [<p foo=\"1\">]"}},
        {"duplicate attribute",
         "<p title=\"a\" title=\"b\">x</p>",
         {"3:1 Warning REPEATED_ATTRIBUTE [<p title=\"a\" title=\"b\">]"}},
        {"ampersand",
         "<p>a &bogus; b &amp c</p>",
         {"3:6 Warning UNKNOWN_ENTITY [&bogus;]", "3:16 Warning MISSING_SEMICOLON [&amp]"}},
        {"less than",
         "<p>a<b</p>",
         {"3:5 Warning MISSING_ATTR_VALUE [<]", "3:5 Warning MISSING_ENDTAG_BEFORE [<]"}},
        {"tabs",
         "<p>\t\tx<foo></p>",
         {"3:7 Error UNKNOWN_ELEMENT [<foo>]", "3:7 Warning DISCARDING_UNEXPECTED [<foo>]"}},
        {"cr only",
         "<p>\r\r\rx<foo></p>",
         {"6:2 Error UNKNOWN_ELEMENT [<foo>]", "6:2 Warning DISCARDING_UNEXPECTED [<foo>]"}},
        {"mixed line ends",
         "<p>\r\n\n\r\r\nab<foo></p>",
         {"7:3 Error UNKNOWN_ELEMENT [<foo>]", "7:3 Warning DISCARDING_UNEXPECTED [<foo>]"}},
        {"non-ascii",
         "<p>é€“x”<foo></p>",
         {"3:9 Error UNKNOWN_ELEMENT [<foo>]", "3:9 Warning DISCARDING_UNEXPECTED [<foo>]"}},
    };
    for (const Golden& g : cases) {
        SCOPED_TRACE(g.name);
        // Whole lists are compared, so an extra row or another order fails too.
        EXPECT_EQ(Rows(kHead + g.body + kTail), g.rows);
    }
}

// The mark is not part of the page, but its three bytes still count in the offsets: <foo> starts
// at byte 6, after the mark and <p>.
TEST(CheckHtml, AByteOrderMarkDoesNotMoveThePlaces) {
    const std::string text = "\xEF\xBB\xBF<p><foo>x</foo></p>";
    const CheckReport r = CheckHtml(text);
    ASSERT_FALSE(r.Rows.empty());
    EXPECT_EQ(text.substr(std::size_t(r.Rows[0].Offset), std::size_t(r.Rows[0].Length)), "<foo>");
}

// Listed at the declared label when the document is saved in another encoding.
TEST(CheckHtml, ADeclaredCharsetThatDiffersFromTheEncodingIsListed) {
    const std::string text =
        "<!DOCTYPE html>\n<html><head><meta http-equiv=\"Content-Type\" "
        "content=\"text/html; charset= ISO-8859-1\"><title>t</title></head>"
        "<body>\n<p>\u00E9</p>\n</body></html>\n";
    // Without an encoding there is nothing to compare the label with, so no row is expected. Both
    // UTF-8 forms differ from the declared label, while Windows-1252 is accepted for it.
    const struct {
        std::optional<DocumentEncoding> encoding;
        bool listed;
    } cases[] = {{kUtf8, true}, {kUtf8WithBom, true}, {kWindows1252, false}, {std::nullopt, false}};
    for (const auto& c : cases) {
        HtmlCheckOptions o;
        o.Encoding = c.encoding;
        const CheckReport report = CheckHtml(text, o);
        const auto row = std::find_if(report.Rows.begin(), report.Rows.end(),
                                      [](const CheckRow& r) { return r.Kind == kCharsetMismatch; });
        ASSERT_EQ(row != report.Rows.end(), c.listed);
        // Past this point row refers to a real entry; in the unlisted cases it is the end iterator
        // and must not be read.
        if (!c.listed) continue;
        // The blank between "charset=" and the label is left out of the marked text.
        EXPECT_EQ(text.substr(std::size_t(row->Offset), std::size_t(row->Length)), "ISO-8859-1");
        EXPECT_EQ(row->Line, 2);
        EXPECT_EQ(row->Severity, CheckSeverity::Warning);
        EXPECT_EQ(row->Message,
                  "The document declares the charset \"ISO-8859-1\" but is saved as " +
                      std::string(EncodingName(*c.encoding)) + ".");
    }
}

TEST(CheckHtml, StyleWarningsAreReportedOnlyWhenAskedFor) {
    // No doctype, no title, an image without alt text, an obsolete element: style, not structure.
    const std::string text = "<html><body>\n<img src=\"a.png\"><center>x</center>\n</body></html>";
    // With the option off, none of these faults gives a row, not even the missing doctype.
    EXPECT_EQ(Rows(text), std::vector<std::string>{});
    const std::vector<std::string> style = Rows(text, true);
    // The row for a missing doctype has no tag of its own to mark and is placed at <html>. Single
    // rows are looked for, since other style rows may stand among them.
    EXPECT_NE(std::find(style.begin(), style.end(), "1:1 Warning MISSING_DOCTYPE [<html>]"),
              style.end());
    EXPECT_NE(std::find(style.begin(), style.end(),
                        "2:1 Warning MISSING_ATTRIBUTE [<img src=\"a.png\">]"),
              style.end());
}

TEST(CheckHtml, CleanDocumentHasNoRowsAndSaysSo) {
    const CheckReport r = CheckHtml(kHead + "<p>Fine</p>" + kTail);
    EXPECT_TRUE(r.Rows.empty());
    EXPECT_EQ(r.Summary, "Check HTML: no problems found.");
    // The same body gives three rows in the golden cases, one error and two warnings. The summary
    // keeps the plural for a count of one.
    EXPECT_EQ(CheckHtml(kHead + "<p><foo>y</foo></p>" + kTail).Summary,
              "Check HTML: 1 errors, 2 warnings.");
}

TEST(CheckHtml, ACancelledCheckStopsAndSaysSo) {
    CheckProgress progress;
    // The flag is set before the check begins, so it must be noticed early and not just at the
    // end.
    progress.Cancel = true;
    std::string big = kHead;
    // Each line would give three rows, 60,000 in all, so fewer than 100 shows that the check
    // really stopped.
    for (int i = 0; i < 20000; ++i) big += "<p><foo>x</foo></p>\n";
    const CheckReport r = CheckHtml(big + kTail, {}, &progress);
    EXPECT_TRUE(r.Cancelled);
    EXPECT_LT(r.Rows.size(), 100u);
    // rfind with position 0 tests for a prefix only; the rest of the summary is left open.
    EXPECT_EQ(r.Summary.rfind("Check HTML was cancelled", 0), 0u);
}

// Reserves the full size first, so that building texts of 100,000 units does not copy them again
// and again.
std::string Repeat(const std::string& unit, int n) {
    std::string s;
    s.reserve(unit.size() * std::size_t(n));
    for (int i = 0; i < n; ++i) s += unit;
    return s;
}

// Hostile texts end in rows, never in a crash: nesting past the limit is cut at the tag that goes
// past it, with one row there; the stack the checker used stays within what it was sized for.
TEST(CheckHtml, HostileTextsGiveRowsAndStayWithinTheCheckersStack) {
    struct Case {
        const char* name;
        std::string text;
        Pos cutLine;  // 0: not cut
    };
    // The length is passed because a string made from the bare literal would end at its first NUL,
    // after "<p>a".
    const std::string nul("<p>a\0b<b>c\0</b>\0</p>\0", 20);
    const std::vector<Case> cases = {
        {"div nested 100,000 deep",
         kHead + Repeat("<div>\n", 100000) + "x" + Repeat("</div>", 100000) + kTail,
         3 + Pos(kMaxNesting) - 2},  // html and body are open too
        {"div unclosed 100,000 times", kHead + Repeat("<div>x", 100000), 0},
        {"b unclosed 100,000 times", Repeat("<b>x", 100000), 0},
        {"table cells unclosed", Repeat("<table><tr><td>\n", 100000), 0},
        {"fonts reopened in nested blocks", Repeat("<font><center>", 100000), 0},
        {"list items holding definitions", "<ul>" + Repeat("<li><dd>x", 100000), 0},
        {"p unclosed 100,000 times", kHead + Repeat("<p>x\n", 100000) + kTail, -1},
        {"huge attribute", "<p title=\"" + std::string(8 << 20, 'a') + "\">x</p>", -1},
        {"unclosed quote", "<p title=\"" + Repeat("<div>", 50000), 0},
        {"NUL bytes", Repeat(nul, 20000), -1},
        {"script in MathML", Repeat("<math><style><legend>", 20000), 0},
        {"style in a select", "<!DOCTYPE html>" + Repeat("<optgroup><style>", 20000), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Filled in by the check with the nesting it reached and the stack it used, which the rows
        // alone do not show.
        HtmlCheckDepth depth;
        const CheckReport r = CheckHtml(c.text, {}, nullptr, &depth);
        // Stack use is allowed a fixed 64 KiB and a set amount for each counted level. A change
        // that makes the checker's recursion use more per level fails here before it can overflow
        // a thread's stack.
        EXPECT_LE(depth.StackBytes, 64 * 1024 + depth.Nesting * kStackPerCountedLevel);
        EXPECT_LE(depth.Nesting, kMaxNesting);
        const auto cut = std::find_if(r.Rows.begin(), r.Rows.end(), [](const CheckRow& row) {
            return row.Kind == kNestedTooDeeply;
        });
        // A negative cutLine wants no such row, 0 wants one on whatever line, and a positive
        // number wants it on exactly that line.
        if (c.cutLine < 0) {
            EXPECT_EQ(cut, r.Rows.end());
            continue;
        }
        ASSERT_NE(cut, r.Rows.end());
        if (c.cutLine > 0) {
            EXPECT_EQ(cut->Line, c.cutLine);
        }
        EXPECT_EQ(cut->Message,
                  "nested too deeply to check past line " + std::to_string(cut->Line));
        EXPECT_EQ(cut->Severity, CheckSeverity::Error);
        // The row must start at the opening bracket of a tag, not somewhere inside it.
        EXPECT_EQ(c.text[std::size_t(cut->Offset)], '<');
    }
}

// What lies before the cut is checked as ever; the elements still open there are not reported as
// missing their end tags, since their ends lie past it.
TEST(CheckHtml, RowsBeforeTheCutStayAndTheOpenElementsAreNotMissingTheirEnds) {
    const std::string text = kHead + "<p><foo>x</foo></p>\n<section>\n" +
                             Repeat("<div>", int(kMaxNesting) - 3) + "\n<div>y" +
                             Repeat("</div>", int(kMaxNesting) - 2) + "\n</section>" + kTail;
    // The section and the divs have no rows although they are open at the cut; the three rows for
    // <foo> show that the text before it was checked.
    EXPECT_EQ(Rows(text), (std::vector<std::string>{
                              "3:4 Error UNKNOWN_ELEMENT [<foo>]",
                              "3:4 Warning DISCARDING_UNEXPECTED [<foo>]",
                              "3:10 Warning DISCARDING_UNEXPECTED [</foo>]",
                              "6:1 Error NESTED_TOO_DEEPLY [<div>]",
                          }));
    // One is added to step over the line break in the searched text, giving the offset of the
    // div's own bracket.
    EXPECT_EQ(ScanNesting(text).Cut, text.find("\n<div>y") + 1);
}

// Nesting is counted as Tidy keeps elements open: implied ends, void elements and raw text do not
// add up, while what Tidy nests deeper never counts less.
TEST(ScanNesting, CountsWhatTidyKeepsOpen) {
    const struct {
        std::string text;
        // The largest number of elements open at once. Each <p> ends the one before it, so 1,000
        // of them give 1; the select and its current option give 2; a div written inside a script
        // is plain text, which gives 0.
        std::size_t deepest;
    } cases[] = {
        {Repeat("<p>x", 1000), 1},
        {"<ul>" + Repeat("<li><p><b>x", 1000) + "</ul>", 6},
        {"<dl>" + Repeat("<dt>a<dd><p>b", 1000) + "</dl>", 3},
        {"<table>" + Repeat("<tr><td>a<th><span>b", 1000) + "</table>", 6},
        {"<table>" + Repeat("<tbody><tr><td><p>x", 1000), 5},
        {"<select>" + Repeat("<option>x", 1000) + "</select>", 2},
        {Repeat("<div><br><img src=x><hr/><input></div>", 1000), 1},
        {Repeat("<div><b><i>x</div>", 1000), 5},  // b and i reopened in each div
        {Repeat("<script>if (a<b) x = '<div>';</script>", 1000), 0},
        {Repeat("<p><font>x", 1000), 1001},  // every font reopened in the last p
        {Repeat("<b><i>x</b>", 1000), 2000},
        {Repeat("<div><table><tr><td></div>", 1000), 4000},
        {Repeat("<select><optgroup>x", 1000), 3998},
        {Repeat("<math><style><div>", 1000), 8997},
        {Repeat("<!x <div>", 1000), 1000},
        {Repeat("<a <div>", 1000), 3000},
    };
    for (const auto& c : cases) {
        // The limit lies far above the largest count in the table, 8,997, so nothing is cut and
        // Deepest covers the whole text.
        const NestingScan s = ScanNesting(c.text, 1000000);
        EXPECT_EQ(s.Deepest, c.deepest) << c.text.substr(0, 60);
        EXPECT_EQ(s.Cut, std::string::npos);
    }
    const NestingScan cut = ScanNesting(Repeat("<div>", 10), 4);
    // Each tag is five bytes long. Four may be open, at 0, 5, 10 and 15, and the fifth, at 20,
    // goes past the limit.
    EXPECT_EQ(cut.Cut, 20u);
    EXPECT_EQ(cut.OpenAtCut, (std::vector<std::size_t>{0, 5, 10, 15}));
}

// A page declaring the HTML5 doctype is checked by HTML5 rules: today's elements and attributes,
// custom elements and slots give no rows; its real faults still do.
TEST(CheckHtml, AnHtml5PageIsCheckedByHtml5Rules) {
    const std::string head =
        "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
        "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
        "<title>Modern</title>\n"
        "<link rel=\"preload\" as=\"image\" href=\"h.png\" imagesrcset=\"h.png 1x, h2.png 2x\" "
        "fetchpriority=\"high\">\n"
        "<script type=\"module\" src=\"m.js\" nonce=\"n\"></script>\n</head>\n<body>\n";
    const std::string valid =
        head +
        "<header><nav><a href=\"#main\" ping=\"p\">Skip</a></nav></header>\n"
        "<main id=\"main\"><article><section><h1>Heading</h1>\n"
        "<p>Text with <mark>mark</mark>, <time datetime=\"2026-01-01\">a date</time>, "
        "<data value=\"1\">one</data> and <my-icon name=\"star\"></my-icon>.</p>\n"
        "<my-card class=\"c\"><div><slot name=\"s\">Fallback</slot></div></my-card>\n"
        "<figure><img src=\"a.png\" srcset=\"a.png 1x, a2.png 2x\" alt=\"A\" loading=\"lazy\" "
        "decoding=\"async\" width=\"10\" height=\"10\"><figcaption>Cap</figcaption></figure>\n"
        "<picture><source srcset=\"b.webp\" type=\"image/webp\" width=\"8\" height=\"8\">"
        "<img src=\"b.png\" alt=\"B\"></picture>\n"
        "<video controls muted playsinline poster=\"p.jpg\"><source src=\"v.mp4\" "
        "type=\"video/mp4\"><track src=\"c.vtt\" kind=\"captions\" srclang=\"en\"></video>\n"
        "<details name=\"faq\"><summary>More</summary><p>Hidden</p></details>\n"
        "<search><form><input name=\"q\" inputmode=\"search\" enterkeyhint=\"search\" "
        "minlength=\"2\"></form></search>\n"
        "<div popover id=\"pop\" inert>x</div><button popovertarget=\"pop\">P</button>\n"
        "<iframe src=\"f.html\" loading=\"lazy\" allow=\"fullscreen\" title=\"f\"></iframe>\n"
        "</section></article></main>\n<footer><p>&copy; 2026</p></footer>\n</body>\n</html>\n";
    // The page must give no rows with style warnings on either, which is the stricter half of this
    // check.
    for (bool style : {false, true}) {
        HtmlCheckOptions o;
        o.StyleWarnings = style;
        const CheckReport r = CheckHtml(valid, o);
        // Every unexpected row is reported as a failure of its own with its line and message, so
        // one run names them all.
        for (const CheckRow& row : r.Rows) ADD_FAILURE() << row.Line << ": " << row.Message;
    }
    EXPECT_EQ(Rows(head + "<section><p>a <my-el>b</p></my-el>\n<video mutd src=\"v.mp4\">"
                          "</video><foo>x</foo></section>\n</body></html>\n"),
              (std::vector<std::string>{
                  "12:1 Warning PROPRIETARY_ATTRIBUTE [<video mutd src=\"v.mp4\">]",
                  "12:33 Error UNKNOWN_ELEMENT [<foo>]",
                  "12:33 Warning DISCARDING_UNEXPECTED [<foo>]",
                  "12:39 Warning DISCARDING_UNEXPECTED [</foo>]",
              }));
}

// An older doctype, or none, keeps the older rules: the same page's HTML5 parts are reported.
TEST(CheckHtml, PagesWithOlderDoctypesKeepTheirRows) {
    // No doctype is included, so the same body can be checked bare and after each of the two
    // doctypes.
    const std::string body =
        "<html><head><title>t</title></head><body>\n"
        "<p><img src=\"a.png\" alt=\"a\" loading=\"lazy\"> <my-icon></my-icon></p>\n"
        "</body></html>\n";
    const std::vector<std::string> older = {
        "2:4 Warning PROPRIETARY_ATTRIBUTE [<img src=\"a.png\" alt=\"a\" loading=\"lazy\">]",
        "2:45 Error UNKNOWN_ELEMENT [<my-icon>]",
        "2:45 Warning DISCARDING_UNEXPECTED [<my-icon>]",
        "2:54 Warning DISCARDING_UNEXPECTED [</my-icon>]",
    };
    EXPECT_EQ(Rows(body), older);
    const std::string html4 =
        "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\" "
        "\"http://www.w3.org/TR/html4/loose.dtd\">\n";
    // The HTML 4 doctype takes one line, which moves each row down by one: "2:4" becomes "3:4".
    // Only the first character is converted, so this works for line numbers of a single digit.
    std::vector<std::string> shifted;
    for (std::string row : older)
        shifted.push_back(std::to_string(row[0] - '0' + 1) + row.substr(1));
    EXPECT_EQ(Rows(html4 + body), shifted);
    // The legacy-compat form counts as HTML5, also in lower case and with single quotes, so all
    // four rows disappear.
    EXPECT_TRUE(Rows("<!doctype HTML SYSTEM 'about:legacy-compat'>\n" + body).empty());
}

TEST(IsHtml5Document, KnowsTheDoctypeInEachSpelling) {
    EXPECT_TRUE(IsHtml5Document("<!DOCTYPE html>"));
    // A byte order mark, blank space and comments may come before the doctype, and its letters may
    // be in either case.
    EXPECT_TRUE(IsHtml5Document("\xEF\xBB\xBF \r\n<!-- c --><!doctype  HTML >"));
    EXPECT_TRUE(IsHtml5Document("<!DOCTYPE html SYSTEM \"about:legacy-compat\">"));
    // The name html alone does not decide it: a public identifier makes this an older document
    // type.
    EXPECT_FALSE(IsHtml5Document("<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Strict//EN\">"));
    EXPECT_FALSE(IsHtml5Document("<!DOCTYPE htmlx>"));
    // A tag before the doctype means that the document does not begin with one.
    EXPECT_FALSE(IsHtml5Document("<p><!DOCTYPE html>"));
    // The comment never closes, so the doctype is part of it.
    EXPECT_FALSE(IsHtml5Document("<!-- unclosed <!DOCTYPE html>"));
    EXPECT_FALSE(IsHtml5Document(""));
}

TEST(LineColumnMap, FindsCharactersOnEveryKindOfLine) {
    // The lines start at offsets 0, 4, 7 and 11, after a CR LF, a lone CR and a lone LF. The last
    // line begins with a character of two bytes.
    const std::string text = "ab\r\ncd\re\tf\n\xc3\xa9g";
    LineColumnMap map(text);
    EXPECT_EQ(map.OffsetOf(1, 2), 1);
    EXPECT_EQ(map.OffsetOf(2, 1), 4);
    EXPECT_EQ(map.OffsetOf(3, 3), 9);   // after the tab
    EXPECT_EQ(map.OffsetOf(4, 2), 13);  // after the two bytes of the e acute
    // The questions before this one ran forward through the text; an earlier place must still be
    // answered correctly after them.
    EXPECT_EQ(map.OffsetOf(3, 1), 7);   // back to an earlier place
    EXPECT_EQ(map.OffsetOf(1, 99), 2);  // past the line end: its end
    // A line past the last one gives the end of the text, 14, rather than an offset outside it.
    EXPECT_EQ(map.OffsetOf(9, 1), Pos(text.size()));
}

}  // namespace
}  // namespace tessary::analysis
