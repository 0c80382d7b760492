// The colours of HTML while typing: the kind of each byte of small fixtures, and that a text styled
// a line at a time, each line from the state the one before left, comes out as styled whole.
#include "core/documents/html_syntax.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace tessary::syntax {
namespace {

// One letter per byte: . text, t tag, n attribute name, v value, c comment, e entity, d doctype,
// s script, y style sheet.
std::string Letters(const std::vector<HtmlKind>& kinds) {
    static constexpr char kLetter[] = ".tnvcedsy";
    std::string out;
    for (HtmlKind k : kinds) out += kLetter[int(k)];
    return out;
}

std::string StyleLines(std::string_view text) {
    std::vector<HtmlKind> kinds(text.size());
    SyntaxState state = kTextState;
    for (std::size_t at = 0; at < text.size();) {
        std::size_t end = text.find_first_of("\r\n", at);
        end = end == std::string_view::npos ? text.size() : end + 1;
        if (text[end - 1] == '\r' && end < text.size() && text[end] == '\n') ++end;
        state = StyleHtml(text.substr(at, end - at), state, kinds.data() + at);
        at = end;
    }
    return Letters(kinds);
}

std::string StyleWhole(std::string_view text) {
    std::vector<HtmlKind> kinds(text.size());
    StyleHtml(text, kTextState, kinds.data());
    return Letters(kinds);
}

// The state alone, as the text before the view is read, is the state the styling reaches, at
// every cut of the text.
void ExpectTheSameStates(std::string_view text) {
    std::vector<HtmlKind> kinds(text.size());
    for (std::size_t cut = 0; cut <= text.size(); ++cut)
        ASSERT_EQ(HtmlStateAfter(text.substr(0, cut), kTextState),
                  StyleHtml(text.substr(0, cut), kTextState, kinds.data()))
            << text << " cut at " << cut;
}

TEST(HtmlSyntax, EachKindOfHtmlHasItsOwnStyle) {
    struct Case {
        std::string text, kinds;
    } cases[] = {
        {"<!DOCTYPE html>", "ddddddddddddddd"},
        {"<?xml version=\"1.0\"?>x", "ddddddddddddddddddddd."},
        {"<p class=\"a\">x &amp; y</p>", "tttnnnnntvvvt..eeeee..tttt"},
        {"<img src=x.gif alt='a b'/>", "tttttnnntvvvvvtnnntvvvvvtt"},
        {"<a\thref = \"x\" hidden>", "tttnnnntttvvvtnnnnnnt"},
        {"<!-- a<b -->z", "cccccccccccc."},
        {"<!-->x<!--->y", "ccccc.cccccc."},
        {"a < b && c <3 </ p>", "..................."},
        {"&#169;&#x20AC;&copy &#; &x", "eeeeeeeeeeeeee............"},
        {"<script>if (a<b) x=\"</p>\";</script>!", "ttttttttssssssssssssssssssttttttttt."},
        {"<SCRIPT src=x/>a</Script >", "ttttttttnnntvvtstttttttttt"},
        {"<style>p{}</STYLE>&lt;", "tttttttyyytttttttteeee"},
        {"<scripts>a</scripts>", "ttttttttt.tttttttttt"},
        {"<style>a</styles></style>", "tttttttyyyyyyyyyytttttttt"},
        {"</script>a", "ttttttttt."},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(c.text.size(), c.kinds.size()) << c.text;
        EXPECT_EQ(StyleWhole(c.text), c.kinds) << c.text;
        ExpectTheSameStates(c.text);
    }
}

TEST(HtmlSyntax, StateCarriesFromLineToLine) {
    struct Case {
        std::string text, kinds;
    } cases[] = {
        {"<!-- a\r\nb -->\r\nc", "ccccccccccccc..."},
        {"<a\nhref=\"x\ny\"\n>t", "tttnnnntvvvvvtt."},
        {"<script>\nx<y\n</script>\n", "ttttttttsssssttttttttt."},
        {"<style\r\n>\rp{}\r</style>", "tttttttttyyyyytttttttt"},
        {"<!DOCTYPE\nhtml>\n", "ddddddddddddddd."},
        {"<p\n>", "tttt"},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(c.text.size(), c.kinds.size()) << c.text;
        EXPECT_EQ(StyleLines(c.text), c.kinds) << c.text;
        EXPECT_EQ(StyleWhole(c.text), c.kinds) << c.text;
        ExpectTheSameStates(c.text);
    }
}

TEST(HtmlSyntax, EveryKindHasItsOwnColourThatReadsOnWhite) {
    std::vector<ColourRef> seen;
    for (int k = 0; k < kHtmlKinds; ++k) {
        const ColourRef c = KindColour(HtmlKind(k));
        for (ColourRef other : seen) EXPECT_NE(c, other) << k;
        seen.push_back(c);
        // Relative luminance low enough for 4.5:1 on white: (1.05) / (L + 0.05) >= 4.5.
        auto lin = [](unsigned v) {
            const double s = v / 255.0;
            return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
        };
        const double l =
            0.2126 * lin(c & 0xFF) + 0.7152 * lin((c >> 8) & 0xFF) + 0.0722 * lin((c >> 16) & 0xFF);
        EXPECT_GE(1.05 / (l + 0.05), 4.5) << k;
    }
}

}  // namespace
}  // namespace tessary::syntax
