// The colours of HTML while typing, in the real control: each kind of HTML in its style as the
// control shows it, kept up as the user types, giving way to QuickCheck's colours until the next
// edit, plain when switched off (and remembered so), plain on lines of many kilobytes.
#include "app/documents/syntax_colours.h"

#include <Qsci/qsciscintilla.h>
#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QTest>
#include <fstream>
#include <functional>

#include "app/app_harness.h"
#include "app/documents/document_comforts.h"
#include "core/analysis/quick_check.h"
#include "core/documents/file_io.h"
#include "core/documents/long_line_pieces.h"
#include "core/documents/text_colours.h"

namespace tessary {
namespace {

using syntax::HtmlKind;
using test::AppHarness;
using B = QsciScintillaBase;

// One letter per byte as the control shows it: . text, t tag, n attribute name, v value,
// c comment, e entity, d doctype, s script, y style sheet.
std::string Shown(frmNotePad* w) {
    QsciScintilla* sci = w->text1();
    // The control asks for the styles of what it paints, and a hidden window paints nothing.
    app::App::Instance().mainWindow().show();
    w->Show();
    QCoreApplication::processEvents();
    sci->viewport()->repaint();
    app::SyntaxColours& colours = app::DocumentComforts::Of(*w)->colours();
    std::string out;
    for (Pos p = 0; p < w->target().Length(); ++p) out += ".tnvcedsy"[int(colours.KindAt(p))];
    return out;
}

void Type(frmNotePad* w, Pos at, const char* text) {
    w->target().SetSelection(at, 0);
    QTest::keyClicks(w->text1(), text);
}

const std::string kPage =
    "<!DOCTYPE html>\r\n"
    "<p class=\"a\" id=b>x &amp; y</p>\r\n"
    "<!-- a<b -->\r\n"
    "<script>if (a<b) f();</script>\r\n"
    "<style>p{}</style>";
const std::string kPageKinds =
    "ddddddddddddddd.."
    "tttnnnnntvvvtnntvt..eeeee..tttt.."
    "cccccccccccc.."
    "ttttttttsssssssssssssttttttttt.."
    "tttttttyyytttttttt";

TEST(SyntaxColours, EachKindShowsInItsStyleAndFollowsTyping) {
    AppHarness h;
    frmNotePad* w = h.active();
    w->text1()->resize(700, 400);
    w->target().SetText(kPage);
    ASSERT_EQ(kPage.size(), kPageKinds.size());
    EXPECT_EQ(Shown(w), kPageKinds);
    // Each kind has a colour of its own in the control.
    for (int k = 1; k < syntax::kHtmlKinds; ++k)
        EXPECT_EQ(
            w->text1()->SendScintilla(B::SCI_STYLEGETFORE, app::SyntaxColours::kFirstStyle + k),
            long(syntax::KindColour(HtmlKind(k))));

    // On a dark theme each still reads, on the palette's background.
    QPalette dark = w->text1()->palette();
    dark.setColor(QPalette::Base, QColor(0x24, 0x24, 0x24));
    dark.setColor(QPalette::Text, QColor(0xEE, 0xEE, 0xEE));
    w->text1()->setPalette(dark);
    for (int k = 1; k < syntax::kHtmlKinds; ++k) {
        const int style = app::SyntaxColours::kFirstStyle + k;
        EXPECT_EQ(w->text1()->SendScintilla(B::SCI_STYLEGETBACK, style), 0x242424);
        EXPECT_GE(ContrastRatio(ColourRef(w->text1()->SendScintilla(B::SCI_STYLEGETFORE, style)),
                                0x242424),
                  kReadableContrast)
            << k;
    }

    // Typed into, the line and the lines after it change as the text now says.
    Type(w, 0, "<!--");
    EXPECT_EQ(Shown(w).substr(0, 48), std::string(48, 'c'));
    EXPECT_TRUE(w->document().Changed());
    w->target().SetSelection(0, 4);
    w->target().ReplaceSelection("");
    EXPECT_EQ(Shown(w), kPageKinds);
    Type(w, 0, "<b>");
    EXPECT_EQ(Shown(w), "ttt" + kPageKinds);
}

TEST(SyntaxColours, TheLinesBetweenTwoLinesOfMegabytesAreColouredOnceTheDrawnPartMoved) {
    AppHarness h;
    frmNotePad* w = h.active();
    QsciScintilla* sci = w->text1();
    sci->resize(700, 400);
    std::string shortLines;
    for (int i = 0; i < 300; ++i) shortLines += "<p>x</p>\r\n";
    const std::string longLine(std::size_t(2) << 20, 'a');
    w->target().SetText(longLine + "\r\n" + shortLines + longLine);
    app::App::Instance().mainWindow().show();
    w->Show();
    AppHarness::Settle();
    sci->viewport()->repaint();
    // Along the first long line, which moves the drawn part of the last one, below the view.
    sci->SendScintilla(B::SCI_GOTOPOS, long(3 << 19));
    AppHarness::Settle();
    sci->viewport()->repaint();
    // Down to short lines not yet shown: they are coloured as they come into view.
    const Pos tag = Pos(longLine.size()) + 2 + 200 * 10;
    sci->SendScintilla(B::SCI_GOTOPOS, long(tag));
    AppHarness::Settle();
    sci->viewport()->repaint();
    app::SyntaxColours& colours = app::DocumentComforts::Of(*w)->colours();
    EXPECT_EQ(colours.KindAt(tag), HtmlKind::Tag);
    EXPECT_EQ(colours.KindAt(tag + 3), HtmlKind::Text);
}

TEST(SyntaxColours, QuickChecksColoursWinUntilTheNextEditOrClear) {
    AppHarness h;
    frmNotePad* w = h.active();
    w->text1()->resize(700, 400);
    w->target().SetText("<p>a &amp; b</p> x > y");
    Shown(w);
    w->action("TestColorSelectmnu")->trigger();
    auto colours = [&] {
        w->text1()->viewport()->repaint();
        std::string out;
        for (Pos p = 0; p < w->target().Length(); ++p) {
            const ColourRef c = w->target().ColourAt(p);
            out += c == analysis::kTagColour ? 'B' : c == analysis::kBracketColour ? 'R' : '-';
        }
        return out;
    };
    // Exactly as QuickCheck gives them, also after a repaint: the entity outside the tags keeps
    // the colour it had.
    const std::string quick = "BBB---------BBBB---R--";
    EXPECT_EQ(colours(), quick);
    EXPECT_EQ(Shown(w), ".....eeeee............");  // QuickCheck's styles are no kind
    EXPECT_EQ(w->text1()->SendScintilla(B::SCI_GETSTYLEAT, 0L),
              w->text1()->SendScintilla(B::SCI_GETSTYLEAT, 1L));

    // The next edit brings the colours of HTML back, everywhere.
    Type(w, w->target().Length(), "z");
    EXPECT_EQ(colours(), std::string(23, '-'));
    EXPECT_EQ(Shown(w), "ttt..eeeee..tttt.......");

    // So does the command that clears them, and it leaves the text as it was.
    w->action("TestColorSelectmnu")->trigger();
    EXPECT_EQ(colours(), quick + "-");
    w->action("clearquickcheckmnu")->trigger();
    EXPECT_EQ(colours(), std::string(23, '-'));
    EXPECT_EQ(Shown(w), "ttt..eeeee..tttt.......");
    EXPECT_EQ(w->target().Text(), "<p>a &amp; b</p> x > yz");
}

TEST(SyntaxColours, SwitchedOffTheTextIsPlainAndTheChoiceIsRemembered) {
    const std::string text = "<p class=a>x</p>";
    std::string file;
    {
        AppHarness h;
        frmNotePad* w = h.active();
        w->target().SetText(text);
        EXPECT_EQ(Shown(w), "tttnnnnntvt.tttt");
        QAction* item = w->action("viewcoloursmnu");
        ASSERT_TRUE(item);
        EXPECT_EQ(item->text(), "&Colours While Typing");
        w->menu("viewmnu")->popup({0, 0});  // its check follows the choice as it opens
        EXPECT_TRUE(item->isChecked());
        w->menu("viewmnu")->hide();
        item->trigger();
        EXPECT_EQ(Shown(w), std::string(text.size(), '.'));
        Type(w, 0, "<b>");
        EXPECT_EQ(Shown(w), std::string(text.size() + 3, '.'));
        file = app::App::Instance().comforts().File();
        EXPECT_NE(ReadWholeFile(file).bytes.find("syntax-colours=off\n"), std::string::npos);
        w->menu("viewmnu")->popup({0, 0});
        EXPECT_FALSE(item->isChecked());
        w->menu("viewmnu")->hide();
    }
    // The next run reads the choice; switched on again, the text takes its colours.
    std::ofstream(file) << "syntax-colours=off\n";
    AppHarness h;
    std::ofstream(h.Path("bin/comforts.conf")) << "syntax-colours=off\n";
    h.app->comforts().Load();
    frmNotePad* w = static_cast<frmNotePad*>(h.editor().NewDocument());
    w->target().SetText(text);
    EXPECT_EQ(Shown(w), std::string(text.size(), '.'));
    w->action("viewcoloursmnu")->trigger();
    EXPECT_EQ(Shown(w), "tttnnnnntvt.tttt");
}

TEST(SyntaxColours, ALongLineStaysPlainWithItsPiecesAndPassesTheStateOn) {
    AppHarness h;
    frmNotePad* w = h.active();
    w->text1()->resize(700, 400);
    std::string longLine;
    while (longLine.size() < 3 * long_lines::kLongLine) longLine += "<b>word</b> ";
    const std::string text = "<style>\r\n" + longLine + "\r\np{}</style><i>";
    w->target().SetText(text);
    const std::string shown = Shown(w);
    EXPECT_EQ(shown.substr(0, 9), "tttttttyy");
    EXPECT_EQ(shown.substr(9, longLine.size()), std::string(longLine.size(), '.'));
    // Its line end is plain with it; the next line goes on in the style sheet.
    EXPECT_EQ(shown.substr(9 + longLine.size()), "..yyyttttttttttt");
    // Its twin pieces are there, as without colours.
    auto plainWithTwins = [&] {
        bool twins = false;
        for (Pos p = 9; p < Pos(9 + longLine.size()); ++p) {
            const long style = w->text1()->SendScintilla(B::SCI_GETSTYLEAT, long(p));
            if ((style & long(long_lines::kColourBits)) != 0) return false;
            twins |= style != 0;
        }
        return twins;
    };
    EXPECT_TRUE(plainWithTwins());
    // QuickCheck colours it; the next edit makes it plain again, pieces and all.
    w->action("TestColorSelectmnu")->trigger();
    EXPECT_EQ(w->target().ColourAt(9), analysis::kTagColour);
    EXPECT_FALSE(plainWithTwins());
    w->target().SetSelection(0, 0);
    w->target().ReplaceSelection(" ");
    w->target().SetSelection(0, 1);
    w->target().ReplaceSelection("");
    AppHarness::Settle();
    EXPECT_EQ(Shown(w), shown);
    EXPECT_TRUE(plainWithTwins());
}

// Typing and pasting make a coloured line long: it goes plain as long lines are, and back to its
// colours when it is short again.
TEST(SyntaxColours, ALineGrownLongGoesPlainAndShortAgainTakesItsColours) {
    AppHarness h;
    frmNotePad* w = h.active();
    w->text1()->resize(700, 400);
    std::string line;
    while (line.size() < long_lines::kLongLine - 8) line += "<b>x</b> ";
    line.resize(long_lines::kLongLine - 8);
    w->target().SetText("<p>\r\n" + line + "\r\n<i>");
    const Pos start = 5, end = start + Pos(line.size());
    auto lineShown = [&] { return Shown(w).substr(std::size_t(start), std::size_t(end - start)); };
    const std::string coloured = lineShown();
    ASSERT_EQ(coloured.substr(0, 5), "ttt.t");
    auto plain = [&] {
        for (Pos p = start; p < end; ++p)
            if ((w->text1()->SendScintilla(B::SCI_GETSTYLEAT, long(p)) &
                 long(long_lines::kColourBits)) != 0)
                return false;
        return true;
    };
    struct Case {
        const char* how;
        std::function<void()> grow;
    };
    for (const Case& c : std::initializer_list<Case>{
             {"typed", [&] { Type(w, start, "<i>abc</i>"); }},
             {"pasted over lines",
              [&] {
                  w->target().SetSelection(end, 0);
                  w->target().ReplaceSelection("<u>" + std::string(20, 'y') + "\r\nz");
              }},
         }) {
        SCOPED_TRACE(c.how);
        c.grow();
        AppHarness::Settle();
        Shown(w);
        EXPECT_TRUE(plain());
        EXPECT_EQ(Shown(w).substr(0, 5), "ttt..");  // the line before keeps its colours
        w->text1()->undo();
        AppHarness::Settle();
        EXPECT_EQ(lineShown(), coloured);
    }
}

// The kinds a styling from the start gives, a line at a time (the fixture has no long lines).
std::string FromTheStart(std::string_view text) {
    std::vector<HtmlKind> kinds(text.size());
    syntax::SyntaxState state = syntax::kTextState;
    for (std::size_t at = 0; at < text.size();) {
        std::size_t end = text.find_first_of("\r\n", at);
        end = end == std::string_view::npos ? text.size() : end + 1;
        state = syntax::StyleHtml(text.substr(at, end - at), state, kinds.data() + at);
        at = end;
    }
    std::string out;
    for (HtmlKind k : kinds) out += ".tnvcedsy"[int(k)];
    return out;
}

// Only the lines in view are styled, from restart points made in idle time: once they are made,
// what the view shows is what a styling from the start of the text gives, wherever the view is
// and whatever was edited before it or in it.
TEST(SyntaxColours, FarIntoALargeDocumentTheViewShowsTheColoursOfAStylingFromTheStart) {
    AppHarness h;
    frmNotePad* w = h.active();
    QsciScintilla* sci = w->text1();
    sci->resize(700, 400);
    // Comments and scripts over lines near the start only, so that an edit there changes the
    // state of every line after it.
    std::string text = "<!-- a\r\ncomment -->\n<script>if (a<b)\r f();\r\n</script>\r\n";
    for (int i = 0; i < 20000; ++i) text += "<p class=\"a\">x &amp; y</p>\r\n";
    w->target().SetText(text);
    app::App::Instance().mainWindow().show();
    w->Show();
    app::SyntaxColours& colours = app::DocumentComforts::Of(*w)->colours();
    auto settle = [&] {
        for (int i = 0; i < 10000 && !colours.Settled(); ++i) QCoreApplication::processEvents();
        AppHarness::Settle();
        sci->viewport()->repaint();
        EXPECT_TRUE(colours.Settled());
    };
    auto lineStart = [&](long line) {
        return Pos(sci->SendScintilla(B::SCI_POSITIONFROMLINE, line));
    };
    // The styles of the lines in view, and those a styling from the start gives them.
    auto inView = [&] {
        const long top = sci->SendScintilla(B::SCI_GETFIRSTVISIBLELINE);
        const Pos from = lineStart(top);
        const Pos to = lineStart(top + sci->SendScintilla(B::SCI_LINESONSCREEN));
        std::string shown;
        for (Pos p = from; p < to; ++p) shown += ".tnvcedsy"[int(colours.KindAt(p))];
        const std::string all = FromTheStart(w->target().Text());
        return std::make_pair(shown, all.substr(std::size_t(from), std::size_t(to - from)));
    };
    // Edits that leave the view where it is.
    auto insert = [&](Pos at, const std::string& s) {
        sci->SendScintilla(B::SCI_INSERTTEXT, long(at), s.c_str());
    };
    auto erase = [&](Pos at, Pos length) {
        sci->SendScintilla(B::SCI_DELETERANGE, long(at), long(length));
    };
    struct Case {
        const char* what;
        std::function<void()> act;
        char kindInView;  // a kind the view must hold then, so that the case shows something
    };
    const long lines = sci->SendScintilla(B::SCI_GETLINECOUNT);
    for (const Case& c : std::initializer_list<Case>{
             {"a jump to the end",
              [&] { sci->SendScintilla(B::SCI_GOTOPOS, sci->SendScintilla(B::SCI_GETLENGTH)); },
              'v'},
             {"a comment opened before the view", [&] { insert(lineStart(300), "<!--"); }, 'c'},
             {"lines removed before the view, the comment's start with them",
              [&] { erase(lineStart(299), lineStart(310) - lineStart(299)); }, 'v'},
             {"a jump to the middle, then a script opened in the view",
              [&] {
                  sci->SendScintilla(B::SCI_GOTOLINE, lines / 2);
                  sci->viewport()->repaint();
                  insert(lineStart(sci->SendScintilla(B::SCI_GETFIRSTVISIBLELINE) + 3),
                         "<script>\r\n");
              },
              's'},
             {"an attribute value left open over lines in the view, typed",
              [&] {
                  Type(w, lineStart(sci->SendScintilla(B::SCI_GETFIRSTVISIBLELINE) + 1) + 9, "\"");
              },
              'v'},
             {"a jump to the start", [&] { sci->SendScintilla(B::SCI_GOTOPOS, 0L); }, 't'},
         }) {
        SCOPED_TRACE(c.what);
        c.act();
        settle();
        const auto [shown, expected] = inView();
        EXPECT_EQ(shown, expected);
        EXPECT_NE(shown.find(c.kindInView), std::string::npos) << shown;
    }
}

}  // namespace
}  // namespace tessary
