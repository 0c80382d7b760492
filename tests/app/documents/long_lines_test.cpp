// A line of a megabyte in the real control, offscreen: the caret, scrolling, typing and colours
// work on it, and QuickCheck colours hostile text as it does in the plain target.
#include <Qsci/qsciscintilla.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <QImage>
#include <QScrollBar>
#include <QTest>
#include <algorithm>
#include <cstdio>
#include <fstream>

#include "app/app_harness.h"
#include "core/analysis/colour_letters.h"
#include "core/analysis/quick_check.h"
#include "core/documents/long_line_pieces.h"
#include "fakes/fake_text_target.h"

namespace tessary {
namespace {

using test::AppHarness;
using B = QsciScintillaBase;

std::string Repeat(const std::string& piece, std::size_t size) {
    std::string s;
    while (s.size() < size) s += piece;
    s.resize(size);
    return s;
}

std::string RandomLetters(std::size_t size) {
    static const char kLetters[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string s;
    std::uint32_t x = 2463534242u;
    while (s.size() < size) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        s += kLetters[x % 64];
    }
    return s;
}

std::string ControlLetters(frmNotePad* w) {
    std::string out;
    for (Pos i = 0; i < w->target().Length(); ++i)
        out += test::ColourLetter(w->target().ColourAt(i));
    return out;
}

TEST(LongLines, CaretScrollingTypingAndColoursWorkOnAMegabyteLine) {
    AppHarness h;
    const std::string para = "<P>Some  <B>bold</B> text with a <A HREF=\"page.htm\">link</A>.</P>";
    const std::string line = Repeat(para, 1 << 20);
    const std::string text = para + "\r\n" + line + "\r\nend";
    const long lineStart = long(para.size()) + 2;
    const std::string path = h.Path("long.htm");
    std::ofstream(path, std::ios::binary) << text;
    auto* w = static_cast<frmNotePad*>(h.editor().OpenDocumentFile(path));
    ASSERT_NE(w, nullptr);
    QsciScintilla* sci = w->text1();
    sci->resize(600, 300);
    sci->viewport()->repaint();
    EXPECT_EQ(w->target().Text(), text);
    // The long line is drawn as the same text on a short line is, blanks included.
    for (long i = 0; i <= long(para.size()); ++i)
        ASSERT_NEAR(sci->SendScintilla(B::SCI_POINTXFROMPOSITION, 0L, lineStart + i),
                    sci->SendScintilla(B::SCI_POINTXFROMPOSITION, 0L, i), 1)
            << para.substr(0, std::size_t(i));
    const long period = sci->SendScintilla(B::SCI_GETCARETPERIOD);

    // Into the middle of the long line: the view follows the caret sideways.
    const long mid = lineStart + (1 << 19);
    sci->setFocus();
    sci->SendScintilla(B::SCI_GOTOPOS, mid);
    sci->viewport()->repaint();
    QCoreApplication::processEvents();
    EXPECT_GT(sci->horizontalScrollBar()->value(), 0);
    const long x = sci->SendScintilla(B::SCI_POINTXFROMPOSITION, 0L, mid);
    EXPECT_GE(x, 0);
    EXPECT_LT(x, sci->viewport()->width());
    EXPECT_EQ(sci->SendScintilla(B::SCI_GETCARETPERIOD), 0) << "the caret stays lit on the line";

    QTest::keyClicks(sci, "xyz");
    QTest::keyClick(sci, Qt::Key_Right);
    QTest::keyClicks(sci, "!");
    sci->viewport()->repaint();
    std::string expected = text;
    expected.insert(std::size_t(mid), "xyz");
    expected.insert(std::size_t(mid) + 4, "!");
    EXPECT_EQ(w->target().Text(), expected);
    EXPECT_TRUE(w->document().Changed());

    // End jumps to the end of the line, Down to the last line.
    QTest::keyClick(sci, Qt::Key_End);
    EXPECT_EQ(sci->SendScintilla(B::SCI_GETCURRENTPOS), long(lineStart + long(line.size()) + 4));
    QTest::keyClick(sci, Qt::Key_Down);
    sci->viewport()->repaint();
    QCoreApplication::processEvents();
    EXPECT_EQ(sci->SendScintilla(B::SCI_LINEFROMPOSITION, sci->SendScintilla(B::SCI_GETCURRENTPOS)),
              2);
    EXPECT_EQ(sci->SendScintilla(B::SCI_GETCARETPERIOD), period) << "a short line blinks again";

    // A colour set on a stretch of the line covers every character of it, and nothing else.
    w->target().SetColour(100, 300000, test::kGreen);
    EXPECT_EQ(w->target().ColourAt(99), kBlack);
    for (Pos i = 100; i < 300100; i += 997) ASSERT_EQ(w->target().ColourAt(i), test::kGreen) << i;
    EXPECT_EQ(w->target().ColourAt(300099), test::kGreen);
    EXPECT_EQ(w->target().ColourAt(300100), kBlack);
    // A styler that styles as the control asks still has the text from where it stopped to style.
    w->target().SetStylesOnDemand(true);
    sci->SendScintilla(B::SCI_STARTSTYLING, 0L, 0L);
    w->target().SetColour(100, 10, test::kGreen);
    EXPECT_EQ(sci->SendScintilla(B::SCI_GETENDSTYLED), 0);
    w->target().SetStylesOnDemand(false);

    // Text the control inserts on its own, and the text an undo brings back, keep the colours
    // around them.
    const std::string dropped = Repeat("<I>dropped</I> ", 100000);
    sci->SendScintilla(B::SCI_INSERTTEXT, 200000L, dropped.c_str());
    QCoreApplication::processEvents();
    sci->SendScintilla(B::SCI_DELETERANGE, 150000L, long(dropped.size()));
    sci->SendScintilla(B::SCI_UNDO);
    QCoreApplication::processEvents();
    sci->viewport()->repaint();
    expected.insert(200000, dropped);
    EXPECT_EQ(w->target().Text(), expected);
    for (Pos i = 100; i < 150000; i += 997) ASSERT_EQ(w->target().ColourAt(i), test::kGreen) << i;
    // What the undo brought back has no colour, as in any document.
    const Pos after = 200000 + Pos(dropped.size());
    for (Pos i = 150000; i < after; i += 997) ASSERT_EQ(w->target().ColourAt(i), kBlack) << i;
    for (Pos i = after; i < after + 100100; i += 997)
        ASSERT_EQ(w->target().ColourAt(i), test::kGreen) << i;
    EXPECT_EQ(w->target().ColourAt(after + 100099), test::kGreen);
    EXPECT_EQ(w->target().ColourAt(after + 100100), kBlack);

    // Text a command writes into the coloured stretch has the plain colour, the colours on either
    // side stay, and the control still reports every change.
    const long mask = sci->SendScintilla(B::SCI_GETMODEVENTMASK);
    const std::string written = Repeat("<TD>cell</TD> ", 60000);
    w->target().SetSelection(120, 0);
    w->target().ReplaceSelection(written);
    sci->viewport()->repaint();
    expected.insert(120, written);
    EXPECT_EQ(w->target().Text(), expected);
    EXPECT_EQ(w->target().ColourAt(119), test::kGreen);
    for (Pos i = 120; i < 120 + Pos(written.size()); i += 997)
        ASSERT_EQ(w->target().ColourAt(i), kBlack) << i;
    EXPECT_EQ(w->target().ColourAt(120 + Pos(written.size()) - 1), kBlack);
    EXPECT_EQ(w->target().ColourAt(120 + Pos(written.size())), test::kGreen);
    EXPECT_EQ(sci->SendScintilla(B::SCI_GETMODEVENTMASK), mask);
    EXPECT_TRUE(sci->viewport()->updatesEnabled());
}

TEST(LongLines, QuickCheckColoursHostileTextInTheControlAsInThePlainTarget) {
    const std::string cases[] = {
        Repeat("<a ", 210000),     // no ">" at all: one line of open tags
        Repeat("<a> x ", 400000),  // tags and text, more runs than one batch
        Repeat("<b <i>x a > b ", 150000) + "\r\n" + Repeat("<", 70000) + "\r\nx > <p",
        // letters that never recur in the same order, split a character at a time
        "<IMG SRC=\"data:image/gif;base64," + RandomLetters(300000) + "\"> <b>x</b>",
        // control bytes between tags
        Repeat(std::string("<b>\x01\x02x\0</b> \x1F<i", 16), 600000),
    };
    for (const std::string& text : cases) {
        AppHarness h;
        frmNotePad* w = h.active();
        w->target().SetText(text);
        test::FakeTextTarget plain(text);
        // Earlier colours that the check keeps outside its tags.
        w->target().SetColour(5, 20000, test::kGreen);
        plain.SetColour(5, 20000, test::kGreen);
        analysis::QuickCheck(w->target());
        analysis::QuickCheck(plain);
        w->text1()->viewport()->repaint();
        EXPECT_EQ(w->target().Text(), text);
        ASSERT_EQ(ControlLetters(w), test::Letters(plain.colours)) << text.substr(0, 20);
        EXPECT_EQ(w->target().SelStart(), plain.SelStart());
        EXPECT_EQ(w->target().SelLength(), plain.SelLength());
    }
}

// The pixels of [from, to) of the caret's line as drawn, from the position's left edge.
QImage DrawnText(QsciScintilla* sci, long from, long to) {
    // The stretch into view, a little in from the left edge.
    const long x0 = sci->SendScintilla(B::SCI_POINTXFROMPOSITION, 0L, from);
    const long offset = sci->SendScintilla(B::SCI_GETXOFFSET);
    sci->SendScintilla(B::SCI_SETXOFFSET, std::max(0L, offset + x0 - 10));
    sci->viewport()->repaint();
    const int left = int(sci->SendScintilla(B::SCI_POINTXFROMPOSITION, 0L, from));
    const int right = int(sci->SendScintilla(B::SCI_POINTXFROMPOSITION, 0L, to));
    const int top = int(sci->SendScintilla(B::SCI_POINTYFROMPOSITION, 0L, from));
    const int height = int(sci->SendScintilla(B::SCI_TEXTHEIGHT, 0L));
    return sci->viewport()
        ->grab(QRect(left, top, right - left, height))
        .toImage()
        .convertToFormat(QImage::Format_Grayscale8);
}

// How far two drawings of a text differ: the ink out of place, as a share of all the ink, for the
// best alignment within a pixel.
double InkOutOfPlace(const QImage& a, const QImage& b) {
    double best = 1;
    for (int shift = -1; shift <= 1; ++shift) {
        double differ = 0, ink = 0;
        for (int y = 0; y < std::min(a.height(), b.height()); ++y)
            for (int x = 1; x + 1 < std::min(a.width(), b.width()); ++x) {
                const int pa = 255 - a.pixelColor(x, y).value();
                const int pb = 255 - b.pixelColor(x + shift, y).value();
                differ += std::abs(pa - pb);
                ink += pa + pb;
            }
        if (ink > 0) best = std::min(best, differ / ink);
    }
    return best;
}

// The styles the control asks for during one repaint with nothing changed: each request has it
// compare every line shown with its layout, a line of megabytes byte by byte.
int StyleRequestsInARepaint(QsciScintilla* sci) {
    int asked = 0;
    const auto counting = QObject::connect(sci, &B::SCN_STYLENEEDED, [&asked](int) { ++asked; });
    sci->viewport()->repaint();
    QObject::disconnect(counting);
    return asked;
}

TEST(LongLines, TheEndOfALineOfTenMegabytesIsDrawnAsTheSameTextOnAShortLine) {
    AppHarness h;
    // The short line as plain as the long one: lines of many kilobytes take no colours of HTML.
    Comforts plain = h.app->comforts().Get();
    plain.SyntaxColours = false;
    h.app->comforts().Set(plain);
    frmNotePad* w = h.active();
    QsciScintilla* sci = w->text1();
    sci->resize(700, 300);
    const std::string para =
        "<P>The quick brown fox <B>jumps</B> over <A HREF=\"lazy.htm\">the lazy dog</A>.</P>";
    const std::string line = Repeat(para, 10 << 20);
    const std::size_t k = 48;
    const std::string tail = line.substr(line.size() - k);
    w->target().SetText(tail + "\r\n" + line);
    sci->setFocus();
    sci->viewport()->repaint();
    const long lineStart = long(k) + 2;
    const long lineEnd = lineStart + long(line.size());

    QTest::keyClick(sci, Qt::Key_End, Qt::ControlModifier);
    AppHarness::Settle();
    ASSERT_EQ(sci->SendScintilla(B::SCI_GETCURRENTPOS), lineEnd);
    // Moving the drawn part, or typing, leaves nothing for later paints to restyle.
    EXPECT_EQ(StyleRequestsInARepaint(sci), 0);
    sci->SendScintilla(B::SCI_GOTOPOS, lineEnd - 1000);
    QTest::keyClick(sci, Qt::Key_X);
    QTest::keyClick(sci, Qt::Key_Backspace);
    AppHarness::Settle();
    EXPECT_EQ(StyleRequestsInARepaint(sci), 0);
    const QImage atEnd = DrawnText(sci, lineEnd - long(k), lineEnd);
    QTest::keyClick(sci, Qt::Key_Home, Qt::ControlModifier);
    AppHarness::Settle();
    const QImage shortLine = DrawnText(sci, 0, long(k));
    EXPECT_NEAR(atEnd.width(), shortLine.width(), 1);
    // Drawn from positions a float holds to a quarter pixel the glyphs' edges still differ (0.17
    // of the ink); to 4 pixels, as the control kept them, letters overlap and gaps open (0.27).
    EXPECT_LT(InkOutOfPlace(atEnd, shortLine), 0.2);
    // The note under the line says which part of it is drawn.
    QByteArray note(200, '\0');
    note.resize(int(sci->SendScintilla(B::SCI_ANNOTATIONGETTEXT, 1L, note.data())));
    EXPECT_EQ(note.toStdString(),
              "Shown in part: characters 9437185 to 10485760 of 10485760. The caret, "
              "Home, End and Find move along the line.");
    EXPECT_EQ(w->target().Text(), tail + "\r\n" + line);
    // QuickCheck's colours leave the rest of the line undrawn: the line stays as wide as its part.
    analysis::QuickCheck(w->target());
    sci->viewport()->repaint();
    EXPECT_EQ(w->target().ColourAt(lineStart + 1), analysis::kTagColour);
    EXPECT_EQ(StyleRequestsInARepaint(sci), 0);
    EXPECT_LT(sci->SendScintilla(B::SCI_POINTXFROMPOSITION, 0L, lineEnd) -
                  sci->SendScintilla(B::SCI_POINTXFROMPOSITION, 0L, lineStart),
              1L << 23);
}

// Each character of line `line` as drawn ('1') or hidden ('0'), and as its note says it should be.
// The note's count of characters may be behind the edits: what is drawn starts and ends where the
// note says.
std::pair<std::string, std::string> DrawnAndNoted(QsciScintilla* sci, long line) {
    const long from = sci->SendScintilla(B::SCI_POSITIONFROMLINE, line);
    const long to = sci->SendScintilla(B::SCI_GETLINEENDPOSITION, line);
    std::string styled(std::size_t(2 * (to - from) + 2), '\0');
    sci->SendScintilla(B::SCI_GETSTYLEDTEXT, from, to, styled.data());
    std::string drawn(std::size_t(to - from), '1');
    for (std::size_t i = 0; i < drawn.size(); ++i)
        if (long_lines::IsHidden(static_cast<unsigned char>(styled[2 * i + 1]))) drawn[i] = '0';
    QByteArray note(200, '\0');
    note.resize(int(sci->SendScintilla(B::SCI_ANNOTATIONGETTEXT, line, note.data())));
    std::size_t first = 0, last = 0, of = 0;
    if (std::sscanf(note.constData(), "Shown in part: characters %zu to %zu of %zu", &first, &last,
                    &of) != 3 ||
        first < 1 || last > drawn.size())
        return {drawn, "the note: " + note.toStdString()};
    std::string noted(drawn.size(), '0');
    std::fill(noted.begin() + std::ptrdiff_t(first - 1), noted.begin() + std::ptrdiff_t(last), '1');
    return {drawn, noted};
}

TEST(LongLines, AfterEditsTheDrawnPartMovesWithTheCaretAndNothingElseIsDrawn) {
    AppHarness h;
    frmNotePad* w = h.active();
    QsciScintilla* sci = w->text1();
    sci->resize(700, 300);
    const std::string para = "<P>Some  <B>bold</B> text with a <A HREF=\"page.htm\">link</A>.</P>";
    std::string text = Repeat(para, 3 << 20) + "\r\n" + Repeat(para, 3 << 20);
    w->target().SetText(text);
    sci->setFocus();
    AppHarness::Settle();
    const auto expectDrawnAsNoted = [&](const char* when) {
        for (long line = 0; line < 2; ++line) {
            const auto [drawn, noted] = DrawnAndNoted(sci, line);
            // The first character out of place, rather than megabytes of both.
            const auto off = std::mismatch(drawn.begin(), drawn.end(), noted.begin()).first;
            EXPECT_TRUE(off == drawn.end()) << when << ", line " << line << ": character "
                                            << (off - drawn.begin()) << " of " << drawn.size();
        }
    };
    // Into the middle of the first line; there a paste, and a cut, shift what follows them along
    // the line while its drawn part stays.
    const long mid = 3 << 19;
    sci->SendScintilla(B::SCI_GOTOPOS, mid);
    AppHarness::Settle();
    expectDrawnAsNoted("in the middle");
    const std::string pasted = Repeat("<I>pasted</I> ", 5000);
    sci->SendScintilla(B::SCI_ADDTEXT, long(pasted.size()), pasted.c_str());
    text.insert(std::size_t(mid), pasted);
    AppHarness::Settle();
    sci->SendScintilla(B::SCI_DELETERANGE, long(mid - 20000), 3000L);
    text.erase(std::size_t(mid - 20000), 3000);
    AppHarness::Settle();
    // To the start, where what the edits pushed out of the drawn part is neither where it was nor
    // where it goes; then to the far end of both lines.
    QTest::keyClick(sci, Qt::Key_Home, Qt::ControlModifier);
    AppHarness::Settle();
    expectDrawnAsNoted("at the start");
    QTest::keyClick(sci, Qt::Key_End, Qt::ControlModifier);
    AppHarness::Settle();
    expectDrawnAsNoted("at the end");
    EXPECT_EQ(w->target().Text(), text);
}

TEST(LongLines, ADocumentTheMemoryLeftCannotHoldIsRefusedAndTheEditorGoesOn) {
    AppHarness h;
    const std::size_t windows = h.windows().size();
    // A sparse gigabyte of NUL bytes, with the process given half a gigabyte more to map.
    const std::string path = h.Path("zeros.htm");
    const int fd = ::open(path.c_str(), O_CREAT | O_WRONLY, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::ftruncate(fd, off_t(1) << 30), 0);
    ::close(fd);
    std::ifstream status("/proc/self/status");
    std::uint64_t vmSize = 0;
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmSize:", 0) == 0) vmSize = std::stoull(line.substr(7)) * 1024;
    rlimit old{};
    ASSERT_EQ(getrlimit(RLIMIT_AS, &old), 0);
    rlimit limited = old;
    limited.rlim_cur = vmSize + (std::uint64_t(512) << 20);
    ASSERT_EQ(setrlimit(RLIMIT_AS, &limited), 0);
    DocumentWindow* w = h.editor().OpenDocumentFile(path);
    setrlimit(RLIMIT_AS, &old);
    EXPECT_EQ(w, nullptr);
    EXPECT_EQ(h.windows().size(), windows);
    // What is left to give varies; the rest of the message does not.
    const std::string shown = h.prompts.LastMessage();
    const std::string prefix = "Can't open file: " + path +
                               ": it would take about 3104 MB of memory to open, more than the ";
    ASSERT_EQ(shown.substr(0, prefix.size()), prefix);
    const std::string rest = shown.substr(prefix.size());
    EXPECT_LE(std::stoull(rest), 512u);
    EXPECT_EQ(rest.substr(rest.find(' ')), " MB this computer can give now.");
}

}  // namespace
}  // namespace tessary
