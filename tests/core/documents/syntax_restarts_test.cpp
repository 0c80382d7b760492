// The colours of HTML from restart points: the state at any line, however far into the text and
// after whatever edits, is the one a styling from the start of the text gives, and a line in view
// is styled from a point a few lines before it.
#include "core/documents/syntax_restarts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "core/documents/long_line_pieces.h"

namespace tessary::syntax {
namespace {

// A text with the editing control's lines (LF, CR and CR LF each end one), counting what is read.
class TextLines : public DocumentLines {
public:
    explicit TextLines(std::string text) { Set(std::move(text)); }
    void Set(std::string text) {
        text_ = std::move(text);
        starts_.assign(1, 0);
        for (std::size_t i = 0; i < text_.size(); ++i) {
            if (text_[i] == '\r' && i + 1 < text_.size() && text_[i + 1] == '\n') continue;
            if (text_[i] == '\r' || text_[i] == '\n') starts_.push_back(Pos(i + 1));
        }
    }
    long Count() const override { return long(starts_.size()); }
    Pos Start(long line) const override {
        return line < Count() ? starts_[std::size_t(line)] : Pos(text_.size());
    }
    std::string_view Text(Pos from, Pos to) const override {
        read += std::size_t(to - from);
        return std::string_view(text_).substr(std::size_t(from), std::size_t(to - from));
    }
    const std::string& text() const { return text_; }
    long LineOf(Pos at) const {
        return long(std::upper_bound(starts_.begin(), starts_.end(), at) - starts_.begin()) - 1;
    }
    // A replace as the control makes it, and as the points are told of it: a delete, then an
    // insert, each at the line before its position.
    void Replace(RestartPoints& points, std::size_t at, std::size_t erase,
                 std::string_view insert) {
        const long line = LineOf(at > 0 ? Pos(at) - 1 : 0);
        for (int step = 0; step < 2; ++step) {
            if (step == 0 ? erase == 0 : insert.empty()) continue;
            std::string text = text_;
            if (step == 0)
                text.erase(at, erase);
            else
                text.insert(at, insert);
            const long count = Count();
            Set(std::move(text));
            points.Edited(line, Count() - count);
        }
    }
    mutable std::size_t read = 0;

private:
    std::string text_;
    std::vector<Pos> starts_;
};

// The state at the start of every line, styled a line at a time from the start of the text.
std::vector<SyntaxState> FromTheStart(const TextLines& lines) {
    std::vector<SyntaxState> states{kTextState};
    for (long line = 0; line + 1 < lines.Count(); ++line)
        states.push_back(StyleLines(lines, line, line + 1, states.back(), nullptr));
    return states;
}

void Settle(RestartPoints& points, const TextLines& lines) {
    while (points.Advance(lines, std::chrono::steady_clock::now())) {
    }
}

std::string Page(int paragraphs) {
    std::string s;
    for (int i = 0; i < paragraphs; ++i) {
        s += "<p class=\"a\">x &amp; y</p>\r\n";
        if (i % 97 == 5) s += "<!-- a\r\ncomment -->\n";
        if (i % 131 == 7) s += "<script>if (a<b)\r f();\r\n</script>\r\n";
    }
    return s;
}

TEST(RestartPoints, EveryLineTakesTheStateAStylingFromTheStartGives) {
    TextLines lines(Page(2000));
    RestartPoints points;
    // Before the frontier has moved, a line far in is a guess.
    EXPECT_FALSE(points.StateAt(lines, 1500).known);
    Settle(points, lines);
    EXPECT_TRUE(points.Done());
    const std::vector<SyntaxState> expected = FromTheStart(lines);
    for (long line = 0; line < lines.Count(); ++line) {
        const RestartPoints::Guess g = points.StateAt(lines, line);
        ASSERT_TRUE(g.known) << line;
        ASSERT_EQ(g.state, expected[std::size_t(line)]) << line;
    }
    // A line in view reads no more than the points' spacing of lines before it.
    lines.read = 0;
    points.StateAt(lines, lines.Count() - 3);
    EXPECT_LE(lines.read, std::size_t(RestartPoints::kLinesApart) * 40);
}

struct Edit {
    const char* what;
    std::size_t at;  // a byte offset into the text
    std::size_t erase;
    std::string insert;
};

TEST(RestartPoints, AfterEditsTheStatesAreThoseOfTheNewText) {
    const std::string page = Page(3000);
    const std::size_t mid = page.find("<p", page.size() / 2);
    // As many lines again, each now with a value left open until the next line's.
    std::string span = page.substr(100, page.size() / 2);
    for (std::size_t at = 0; (at = span.find("=\"a\"", at)) != std::string::npos; ++at)
        span[at + 1] = '\'';
    for (const Edit& e : std::initializer_list<Edit>{
             {"a comment opened near the start", 40, 0, "<!--"},
             {"lines inserted", mid, 0, "<b>\r\n<i>\r\n<u>\r\n"},
             {"lines removed", 200, 900, ""},
             {"a script opened over lines", mid, 40, "<script>\r\n\r\n"},
             {"a CR put before an LF", page.find('\n', mid), 0, "\r"},
             {"an LF put after a lone CR", page.find("\r f();"), 0, "\n"},
             {"a line made long", mid, 0, std::string(long_lines::kLongLine, 'x') + "<i"},
             {"many lines replaced by as many others", 100, span.size(), span},
             {"everything", 0, page.size(), "<p>new</p>\r\n<!--\r\n"},
         }) {
        SCOPED_TRACE(e.what);
        TextLines lines(page);
        RestartPoints points;
        Settle(points, lines);
        lines.Replace(points, e.at, e.erase, e.insert);
        Settle(points, lines);
        const std::vector<SyntaxState> expected = FromTheStart(lines);
        for (long line = 0; line < lines.Count(); ++line)
            ASSERT_EQ(points.StateAt(lines, line).state, expected[std::size_t(line)]) << line;
    }
}

TEST(RestartPoints, EditsBeyondTheFrontierAndASmallEditConverge) {
    TextLines lines(Page(3000));
    RestartPoints points;
    // Half-way there, two edits far on, one after the other.
    while (!points.Known(lines.Count() / 2))
        points.Advance(lines, std::chrono::steady_clock::now());
    lines.Replace(points, lines.text().find("<p", lines.text().size() * 3 / 4), 0, "<!--\r\n");
    lines.Replace(points, lines.text().find("<p", lines.text().size() * 7 / 8), 0, "-->\r\n<b\r\n");
    Settle(points, lines);
    const std::vector<SyntaxState> expected = FromTheStart(lines);
    for (long line = 0; line < lines.Count(); ++line)
        ASSERT_EQ(points.StateAt(lines, line).state, expected[std::size_t(line)]) << line;

    // A letter typed in a paragraph changes no state after it: the frontier is at the end again
    // after reading a few blocks, not the rest of the text.
    lines.Replace(points, lines.text().size() / 3, 0, "x");
    lines.read = 0;
    Settle(points, lines);
    EXPECT_LE(lines.read, std::size_t(RestartPoints::kLinesApart) * 40 * 3);
}

TEST(StyleLines, RunsOfShortLinesLeaveLongLinesOutAndPassTheirStateOn) {
    const std::string longLine(long_lines::kLongLine + 1, 'a');
    TextLines lines("<style>\r\n" + longLine + "\r\np{}</style>\r" + longLine + "\n<b>");
    std::vector<KindRun> runs;
    const SyntaxState end = StyleLines(lines, 0, lines.Count(), kTextState, &runs);
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(runs[0].from, 0);
    EXPECT_EQ(runs[0].kinds.size(), 9u);
    EXPECT_EQ(runs[1].from, Pos(9 + longLine.size() + 2));
    EXPECT_EQ(runs[1].kinds.size(), 12u);               // up to its lone CR
    EXPECT_EQ(runs[1].kinds[0], HtmlKind::StyleSheet);  // the long line passed the state on
    EXPECT_EQ(runs[2].from, Pos(lines.text().size() - 3));
    EXPECT_EQ(runs[2].kinds.size(), 3u);
    EXPECT_EQ(end, StyleLines(lines, 0, lines.Count(), kTextState, nullptr));
}

}  // namespace
}  // namespace tessary::syntax
