/*
 * Checks the three text transforms of Quorlin32: removing tags, turning line ends into CR LF, and
 * adding a string at the start of lines. Most tests compare small inputs with exact results, and
 * the tag removal is also compared with a plain reference loop on random text. A recording window
 * stands in for the progress display, to show the order of its calls: show, maximum, label,
 * values, end. The result limit is tested as a check made before that window opens.
 */
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "server/core/quorlin32.h"

namespace quorlin {
namespace {

// Records what the transforms tell their window.
class RecordingProgress : public ProgressWindow {
public:
    std::vector<std::string> events;
    std::int64_t maximum = -1;
    std::int64_t last = -1;
    // Once false it stays false, so one bad value anywhere in a run is still seen at the end.
    bool monotonic = true;
    void Show() override { events.push_back("show"); }
    void SetMaximum(std::int64_t m) override {
        maximum = m;
        events.push_back("max");
    }
    void SetLabel(std::string_view t) override { events.push_back("label:" + std::string(t)); }
    void SetValue(std::int64_t v) override {
        // Equal values in a row are allowed. As maximum starts at -1, a value of 0 or more sent
        // before SetMaximum also clears the flag.
        if (v < last || v > maximum) monotonic = false;
        last = v;
    }
    void EndThisForm() override { events.push_back("end"); }
};

struct Case {
    std::string in, out;
};

// A tag runs from < to the next >, whatever lies between, so a > inside a quoted attribute ends it
// too. A < with no > after it drops the rest of the text. In <<b>> the first < pairs with the
// first >, which leaves the last > as text.
TEST(QuorlinTransforms, RmvHtml) {
    const Case cases[] = {
        {"<b>bold</b> text", "bold text"},
        {"a < b", "a "},
        {"x<>", "x"},
        {"x<", "x"},
        {"a>b", "a>b"},
        {"", ""},
        {"<p>one</p>\r\n<p>two", "one\r\ntwo"},
        {"<a href=\"x>y\">z</a>", "y\">z"},
        {"<<b>>", ">"},
        {"no tags at all", "no tags at all"},
    };
    Quorlin32 q;
    for (const Case& c : cases) EXPECT_EQ(q.RmvHtml(c.in), c.out) << c.in;
}

// The rules as written: a character at a time.
std::string RemoveTagsAsWritten(const std::string& in) {
    std::string out;
    for (std::size_t i = 0; i < in.size(); ++i) {
        if (in[i] != '<') {
            out += in[i];
            continue;
        }
        // The search starts after the <, so for x<> it finds the > at index 2, and the loop goes
        // on behind it.
        const std::size_t gt = in.find('>', i + 1);
        if (gt == std::string::npos) break;
        i = gt;
    }
    return out;
}

TEST(QuorlinTransforms, RmvHtmlOfLongRandomTextsFollowsTheRules) {
    // The fixed seed gives the same texts on each run, so a failure can be repeated.
    std::mt19937 rng(7);
    // Both brackets appear twice to make tags and stray brackets frequent. The two bytes of the
    // last character are drawn separately, so the input is often not valid UTF-8.
    const char alphabet[] = "<<>>ab \r\n\xC3\xA9";
    Quorlin32 q;
    for (int round = 0; round < 300; ++round) {
        std::string in(rng() % 200, ' ');
        // The minus 1 leaves out the literal's closing NUL.
        for (char& c : in) c = alphabet[rng() % (sizeof alphabet - 1)];
        ASSERT_EQ(q.RmvHtml(in), RemoveTagsAsWritten(in)) << in;
    }
    std::string big;  // across the blocks the progress is told about
    while (big.size() < 300000) big += "<p>x</p> text >< a<b>c\n";
    EXPECT_EQ(q.RmvHtml(big), RemoveTagsAsWritten(big));
}

// A CR LF pair is kept, and a CR or LF on its own becomes CR LF. So CR CR LF LF is read as a lone
// CR, a pair and a lone LF, which gives three line ends.
TEST(QuorlinTransforms, CTextUnxToDos) {
    const Case cases[] = {
        {"a\nb", "a\r\nb"},
        {"a\rb", "a\r\nb"},
        {"a\r\n", "a\r\n"},
        {"\na", "\r\na"},
        {"a\r", "a\r\n"},
        {"\r", "\r\n"},
        {"\n\n", "\r\n\r\n"},
        {"\n\r", "\r\n\r\n"},
        {"\r\r\n\n", "\r\n\r\n\r\n"},
        {"x\r\ny\nz\rw", "x\r\ny\r\nz\r\nw"},
        {"", ""},
        {"plain", "plain"},
    };
    Quorlin32 q;
    for (const Case& c : cases) {
        const std::string once = q.CTextUnxToDos(c.in);
        EXPECT_EQ(once, c.out) << testing::PrintToString(c.in);
        EXPECT_EQ(q.CTextUnxToDos(once), once) << "a second run changes nothing";
    }
}

// Only CR LF starts a new line here; a lone CR or LF does not. The first line gets nothing, while
// an empty line after the last CR LF does. In the last case the string goes in after each of the
// two pairs, and the lone LF stays behind the first one.
TEST(QuorlinTransforms, CLAddtoBbgn) {
    struct AddCase {
        std::string in, add, out;
    } cases[] = {
        {"l1\r\nl2", "> ", "l1\r\n> l2"},
        {"l1\nl2", "> ", "l1\nl2"},
        {"l1\r\n", "> ", "l1\r\n> "},
        {"\r\n\r\n", "#", "\r\n#\r\n#"},
        {"\n", "#", "\n"},
        {"a\rb", "#", "a\rb"},
        {"", "> ", ""},
        {"a\r\nb", "", "a\r\nb"},
        {"a\r\n\nb\r\nc", "-", "a\r\n-\nb\r\n-c"},
    };
    Quorlin32 q;
    for (const AddCase& c : cases)
        EXPECT_EQ(q.CLAddtoBbgn(c.in, c.add), c.out) << testing::PrintToString(c.in);
}

TEST(QuorlinTransforms, AResultBeyondTheLimitIsRefusedBeforeItIsBuilt) {
    RecordingProgress p;
    Quorlin32 q(&p);
    q.SetResultLimit(std::size_t(64) << 20);
    // 2^20 line ends with 2^20 bytes after each: a terabyte, never asked of the allocator.
    std::string lines;
    for (int i = 0; i < (1 << 20); ++i) lines += "\r\n";
    const std::string add(std::size_t(1) << 20, '>');
    try {
        q.CLAddtoBbgn(lines, add);
        ADD_FAILURE();
    } catch (const QuorlinError& e) {
        EXPECT_EQ(e.kind(), QuorlinError::Kind::TooLarge);
        // The sum is 2^21 bytes of line ends plus 2^20 times 2^20 added bytes: 2097152 +
        // 1099511627776 = 1099513724928.
        EXPECT_EQ(std::string(e.what()),
                  "CLAddtoBbgn: the result would be 1099513724928 bytes long, more than the "
                  "67108864 bytes a text result can carry");
    }
    EXPECT_TRUE(p.events.empty()) << "refused before the progress window opened";
    EXPECT_EQ(q.CLAddtoBbgn("a\r\nb", "> "), "a\r\n> b") << "within the limit all is as before";
    q.SetResultLimit(4);
    EXPECT_THROW(q.CTextUnxToDos("a\nb\n"), QuorlinError) << "a\r\nb\r\n is six bytes";
    // The limit applies to the result, not the input: 11 bytes go in, and the 4 that come out just
    // meet the limit of 4.
    EXPECT_EQ(q.RmvHtml("<b>a\r\nb</b>"), "a\r\nb");
}

TEST(QuorlinTransforms, LeaveNonAsciiTextAlone) {
    Quorlin32 q;
    EXPECT_EQ(q.CTextUnxToDos("caf\xC3\xA9\n\xE2\x82\xAC"), "caf\xC3\xA9\r\n\xE2\x82\xAC");
    EXPECT_EQ(q.RmvHtml("<i>\xE2\x80\x9C\xE2\x80\x9D</i>"), "\xE2\x80\x9C\xE2\x80\x9D");
    // The lengths are passed because a NUL would otherwise end the literal. The text after the NUL
    // must still be converted.
    EXPECT_EQ(q.CTextUnxToDos(std::string("a\0\nb", 4)), std::string("a\0\r\nb", 5));
}

TEST(QuorlinTransforms, ShowTheirProgressWindow) {
    RecordingProgress p;
    Quorlin32 q(&p);
    EXPECT_EQ(q.CTextUnxToDos("a\nb"), "a\r\nb");
    EXPECT_EQ(p.events,
              (std::vector<std::string>{"show", "max", "label: Converting UNIX to DOS", "end"}));
    // Progress is counted in input bytes: 3 for this text, although the result has 4.
    EXPECT_EQ(p.maximum, 3);
    EXPECT_EQ(p.last, 3);

    p.events.clear();
    q.RmvHtml("<b>x</b>");
    EXPECT_EQ(p.events[2], "label: Remove HTML Codes");
    p.events.clear();
    q.CLAddtoBbgn("a\r\nb", "x");
    EXPECT_EQ(p.events[2], "label: Adding String To Beggining Of Line");

    // An empty text opens the window and closes it again at once.
    p.events.clear();
    EXPECT_EQ(q.RmvHtml(""), "");
    EXPECT_EQ(p.events, (std::vector<std::string>{"show", "end"}));
}

TEST(QuorlinTransforms, ProgressOnALargeTextIsSparseAndInOrder) {
    class Counting : public RecordingProgress {
    public:
        int values = 0;
        void SetValue(std::int64_t v) override {
            ++values;
            RecordingProgress::SetValue(v);
        }
    } p;
    std::string text;
    for (int i = 0; i < 200000; ++i) text += "line\n";
    Quorlin32 q(&p);
    const std::string out = q.CTextUnxToDos(text);
    // Each LF grows by one CR, so 1000000 bytes become 1200000.
    EXPECT_EQ(out.size(), text.size() + 200000);
    EXPECT_TRUE(p.monotonic);
    EXPECT_EQ(p.last, std::int64_t(text.size()));
    // The upper bound keeps progress from slowing the work; the lower one makes sure the bar still
    // moves along the way.
    EXPECT_LT(p.values, 100);  // not once per line
    EXPECT_GT(p.values, 5);
}

}  // namespace
}  // namespace quorlin
