// The editing control and the toolbar take their colours from the desktop's palette, as drawn.
#include <Qsci/qsciscintilla.h>
#include <gtest/gtest.h>

#include <QAction>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>

#include "app/app_harness.h"
#include "app/insertion/wizard_frame.h"
#include "app/shell/commands.h"
#include "app/shell/picture_button.h"
#include "app/shell/qt_seams.h"
#include "core/analysis/quick_check.h"
#include "core/documents/text_colours.h"

namespace tessary {
namespace {

using test::AppHarness;

// These tests put a dark palette on the whole application, open the program's windows under it and
// measure what is drawn. Text, tags and toolbar pictures are judged from grabbed pixels, dialogs
// from the palettes their widgets carry. Colours go through one conversion to ColourRef, so that
// contrast ratios and equality compare like with like. The fixture sets the dark palette before a
// test body builds its harness and puts the old one back afterwards. The last test stands outside
// the fixture, because it must begin on the light palette and switch while a window is open.
ColourRef Ref(QColor c) {
    return app::ColourRefOf(c);
}

// A dark desktop theme's palette, as the GTK theme Adwaita:dark gives it.
QPalette DarkPalette() {
    // The bevel shades keep their usual order around the window colour: 0x50 and 0x45 lighter than
    // 0x35, then 0x2a, 0x1b and 0x00 darker.
    QPalette p;
    const QColor window(0x35, 0x35, 0x35), base(0x24, 0x24, 0x24), text(0xFF, 0xFF, 0xFF);
    // All three groups get the same colours, so a check does not depend on whether the window
    // under test is active or a widget is disabled.
    for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        p.setColor(g, QPalette::Window, window);
        p.setColor(g, QPalette::WindowText, text);
        p.setColor(g, QPalette::Base, base);
        p.setColor(g, QPalette::AlternateBase, window);
        p.setColor(g, QPalette::Text, text);
        p.setColor(g, QPalette::Button, window);
        p.setColor(g, QPalette::ButtonText, text);
        p.setColor(g, QPalette::Light, QColor(0x50, 0x50, 0x50));
        p.setColor(g, QPalette::Midlight, QColor(0x45, 0x45, 0x45));
        p.setColor(g, QPalette::Mid, QColor(0x2a, 0x2a, 0x2a));
        p.setColor(g, QPalette::Dark, QColor(0x1b, 0x1b, 0x1b));
        p.setColor(g, QPalette::Shadow, QColor(0x00, 0x00, 0x00));
        p.setColor(g, QPalette::Highlight, QColor(0x35, 0x84, 0xE4));
        p.setColor(g, QPalette::HighlightedText, text);
    }
    return p;
}

class PaletteColours : public testing::Test {
protected:
    void SetUp() override {
        // The palette belongs to the application, not to one window, so it is saved before it is
        // replaced. TearDown runs even when an ASSERT leaves the test early, and later tests get
        // the old colours back.
        old_ = QApplication::palette();
        QApplication::setPalette(DarkPalette());
    }
    void TearDown() override { QApplication::setPalette(old_); }

    // The document's first line as drawn: its background, and of the pixels of its letters the
    // one that stands out most from it.
    static std::pair<ColourRef, ColourRef> Drawn(frmNotePad* w) {
        // Letters only: no selection, no caret.
        w->target().SetSelection(w->target().Length(), 0);
        w->text1()->SendScintilla(QsciScintillaBase::SCI_SETCARETWIDTH, 0L);
        w->text1()->viewport()->repaint();
        const QImage image = w->text1()->viewport()->grab().toImage();
        // Two pixels in from the bottom right corner, far from a short first line, so this is bare
        // background. The document must stay short enough not to reach there.
        const QColor back = image.pixelColor(image.width() - 2, image.height() - 2);
        // Ink starts equal to the background, so a line that draws nothing visible gives back two
        // equal colours and fails the contrast check.
        QColor ink = back;
        const int lineHeight =
            int(w->text1()->SendScintilla(QsciScintillaBase::SCI_TEXTHEIGHT, 0L));
        // The text only, right of the line numbers' margin.
        int margins = 0;
        // Scintilla numbers its margins 0 to 4 by default; their widths add up to the x where the
        // text begins.
        for (int m = 0; m < 5; ++m)
            margins += int(w->text1()->SendScintilla(QsciScintillaBase::SCI_GETMARGINWIDTHN, m));
        for (int y = 0; y < lineHeight; ++y)
            for (int x = margins; x < image.width() / 2; ++x) {
                const QColor c = image.pixelColor(x, y);
                // Letter edges are smoothed into blends of ink and background, so the pixel with
                // the highest contrast comes nearest to the true text colour.
                if (ContrastRatio(Ref(c), Ref(back)) > ContrastRatio(Ref(ink), Ref(back))) ink = c;
            }
        return {Ref(back), Ref(ink)};
    }

    QPalette old_;
};

TEST_F(PaletteColours, OnADarkPaletteTheTextAndQuickChecksTagsReadOnTheBackground) {
    AppHarness h;
    h.main().show();
    frmNotePad* w = h.active();
    w->Show();
    // The upright strokes of a row of H's give pixels close to the full text colour, where thin or
    // slanted letters might give only blends.
    w->target().SetText("HHHHHHHHHHHH plain text");
    AppHarness::Settle();
    auto [back, ink] = Drawn(w);
    EXPECT_EQ(back, Ref(DarkPalette().color(QPalette::Base)));
    EXPECT_GE(ContrastRatio(ink, back), kReadableContrast)
        << std::hex << "text " << ink << " on " << back;

    // QuickCheck's dark blue is drawn lighter, still blue, and reads.
    w->target().SetText("<pppppppppppppppppppp>");
    w->action("TestColorSelectmnu")->trigger();
    // The document still holds the original tag colour; only the colour drawn on screen is
    // adapted. Both are checked, because storing the lightened colour would change the document
    // itself.
    EXPECT_EQ(w->target().ColourAt(3), analysis::kTagColour);
    AppHarness::Settle();
    std::tie(back, ink) = Drawn(w);
    EXPECT_GE(ContrastRatio(ink, back), kReadableContrast)
        << std::hex << "tag " << ink << " on " << back;
    // ColourRef keeps red in the lowest byte and blue in the third. Plain white would pass the
    // contrast check, but fails below, as its blue of 255 is not above 255 + 32.
    const int red = ink & 0xFF, green = (ink >> 8) & 0xFF, blue = (ink >> 16) & 0xFF;
    EXPECT_GT(blue, red + 32);
    EXPECT_GT(blue, green + 32);
}

TEST_F(PaletteColours, ToolbarPicturesAreDrawnInTheStylesButtonColours) {
    AppHarness h;
    const QColor button = DarkPalette().color(QPalette::Button);
    for (const char* name :
         {"imgFileNewButton", "imgCutButton", "imgCopyButton", "imgPasteButton"}) {
        auto* b = h.main().findChild<app::PictureButton*>(name);
        ASSERT_NE(b, nullptr) << name;
        const QImage raised = b->pixmap().toImage();
        // Column 2 lies left of the square searched below, which starts at 4, so this pixel shows
        // the button's face and not its picture.
        EXPECT_EQ(raised.pixelColor(2, 12), button) << name;
        // And the picture on it shows.
        double most = 1;
        // Looks through pixels 4 to 19 both ways for the strongest contrast with the face. One
        // readable pixel is enough; a picture in nearly the face's own colour would leave the
        // ratio too low.
        for (int y = 4; y < 20; ++y)
            for (int x = 4; x < 20; ++x)
                most = std::max(most, ContrastRatio(Ref(raised.pixelColor(x, y)), Ref(button)));
        EXPECT_GE(most, kReadableContrast) << name;
    }
}

// Dialogs with a ground of the program's own colour (grey, yellow), and the grey relative fields,
// write on it in a colour that reads, whatever the desktop's text colour is.
TEST_F(PaletteColours, TextOnTheProgramsOwnGroundsReads) {
    AppHarness h;
    for (const char* command : {"Hyperlinkmnu", "attribmnu", "vbsctbmnu"}) {
        ASSERT_TRUE(app::RunCommand(command, h.active())) << command;
    }
    AppHarness::Settle();
    // Counts the dialogs whose ground differs from the palette's window colour. Without the count
    // the test would also pass if no dialog were found and no label checked.
    int grounds = 0;
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (!qobject_cast<app::WizardForm*>(top) || !top->isVisible()) continue;
        if (top->palette().color(QPalette::Window) != DarkPalette().color(QPalette::Window))
            ++grounds;
        for (QLabel* l : top->findChildren<QLabel*>()) {
            // Labels hidden inside their dialog are skipped, since nobody has to read them.
            if (!l->isVisibleTo(top)) continue;
            const QPalette& p = l->palette();
            EXPECT_GE(
                ContrastRatio(Ref(p.color(QPalette::WindowText)), Ref(p.color(QPalette::Window))),
                kReadableContrast)
                << top->objectName().toStdString() << ": " << l->text().toStdString();
        }
        for (QLineEdit* e : top->findChildren<QLineEdit*>("relative")) {
            const QPalette& p = e->palette();
            EXPECT_EQ(p.color(QPalette::Base), QColor(0xC0, 0xC0, 0xC0));
            EXPECT_GE(ContrastRatio(Ref(p.color(QPalette::Text)), Ref(p.color(QPalette::Base))),
                      kReadableContrast);
        }
    }
    EXPECT_EQ(grounds, 3);
}

// The program's own colours stay exactly as they are on a light palette, and an open window
// follows when the desktop's theme turns dark.
TEST(PaletteColoursLight, QuickChecksColoursAreDrawnAsGivenOnALightPaletteAndFollowAThemeChange) {
    // With no fixture here, the windows open on the palette the application already has.
    AppHarness h;
    frmNotePad* w = h.active();
    // Positions count from 0: the p at 1 lies in a tag, the space at 3 is plain text, and the > at
    // 4 closes nothing, so it takes the bracket colour.
    w->target().SetText("<p> >");
    w->action("TestColorSelectmnu")->trigger();
    // Finds the style number of the character in the low six bits of its style byte, then asks for
    // that style's foreground. This reads the control's settings and not pixels, so the exact
    // colour can be compared.
    auto fore = [w](Pos at) {
        const long style = w->text1()->SendScintilla(QsciScintillaBase::SCI_GETSTYLEAT, long(at));
        return ColourRef(
            w->text1()->SendScintilla(QsciScintillaBase::SCI_STYLEGETFORE, style & 0x3F));
    };
    EXPECT_EQ(fore(1), analysis::kTagColour);
    EXPECT_EQ(fore(4), analysis::kBracketColour);
    EXPECT_EQ(fore(3), Ref(QApplication::palette().color(QPalette::Text)));

    const QPalette light = QApplication::palette();
    QApplication::setPalette(DarkPalette());
    AppHarness::Settle();
    const ColourRef base = Ref(DarkPalette().color(QPalette::Base));
    // White is the dark palette's text colour, and reads the same in either byte order.
    EXPECT_EQ(fore(3), 0xFFFFFFu);
    EXPECT_GE(ContrastRatio(fore(1), base), kReadableContrast);
    EXPECT_GE(ContrastRatio(fore(4), base), kReadableContrast);
    auto* cut = h.main().findChild<app::PictureButton*>("imgCutButton");
    EXPECT_EQ(cut->pixmap().toImage().pixelColor(2, 12), DarkPalette().color(QPalette::Button));
    // A failed EXPECT does not leave the test, so this line is still reached and the palette does
    // not leak into later tests.
    QApplication::setPalette(light);
}

}  // namespace
}  // namespace tessary
