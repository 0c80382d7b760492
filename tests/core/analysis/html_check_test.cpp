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
    HtmlCheckOptions o;
    o.StyleWarnings = style;
    std::vector<std::string> out;
    for (const CheckRow& r : CheckHtml(text, o).Rows)
        out.push_back(std::to_string(r.Line) + ":" + std::to_string(r.Column) + " " +
                      std::string(SeverityName(r.Severity)) + " " + r.Kind + " [" +
                      text.substr(std::size_t(r.Offset), std::size_t(r.Length)) + "]");
    return out;
}

const std::string kHead = "<!DOCTYPE html>\n<html><head><title>t</title></head><body>\n";
const std::string kTail = "\n</body></html>\n";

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
        EXPECT_EQ(Rows(kHead + g.body + kTail), g.rows);
    }
}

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
        if (!c.listed) continue;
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
    EXPECT_EQ(Rows(text), std::vector<std::string>{});
    const std::vector<std::string> style = Rows(text, true);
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
    EXPECT_EQ(CheckHtml(kHead + "<p><foo>y</foo></p>" + kTail).Summary,
              "Check HTML: 1 errors, 2 warnings.");
}

TEST(CheckHtml, ACancelledCheckStopsAndSaysSo) {
    CheckProgress progress;
    progress.Cancel = true;
    std::string big = kHead;
    for (int i = 0; i < 20000; ++i) big += "<p><foo>x</foo></p>\n";
    const CheckReport r = CheckHtml(big + kTail, {}, &progress);
    EXPECT_TRUE(r.Cancelled);
    EXPECT_LT(r.Rows.size(), 100u);
    EXPECT_EQ(r.Summary.rfind("Check HTML was cancelled", 0), 0u);
}

TEST(LineColumnMap, FindsCharactersOnEveryKindOfLine) {
    const std::string text = "ab\r\ncd\re\tf\n\xc3\xa9g";
    LineColumnMap map(text);
    EXPECT_EQ(map.OffsetOf(1, 2), 1);
    EXPECT_EQ(map.OffsetOf(2, 1), 4);
    EXPECT_EQ(map.OffsetOf(3, 3), 9);   // after the tab
    EXPECT_EQ(map.OffsetOf(4, 2), 13);  // after the two bytes of the e acute
    EXPECT_EQ(map.OffsetOf(3, 1), 7);   // back to an earlier place
    EXPECT_EQ(map.OffsetOf(1, 99), 2);  // past the line end: its end
    EXPECT_EQ(map.OffsetOf(9, 1), Pos(text.size()));
}

}  // namespace
}  // namespace tessary::analysis
