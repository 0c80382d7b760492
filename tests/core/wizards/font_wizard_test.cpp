/*
 * Covers colour conversion and the text of the FONT and BASEFONT wizards. A chosen colour is first
 * written as plain hex text, then padded and reordered to the red-first form used in markup, and
 * ApplyChosenColour stores that form in the fields from which ComposeFont builds the tag. The
 * chooser's last confirmed colour stays in the fields, so the order of calls matters when a later
 * choice is cancelled.
 */
#include "core/wizards/font_wizard.h"

#include <gtest/gtest.h>

#include <functional>

#include "core/wizards/html_colour.h"

namespace tessary {
namespace {

// Input is padded on the left to six digits, then the first and last pairs trade places. ABC
// becomes 000ABC and so BC0A00; 12345678 is cut to 123456 and gives 563412.
TEST(ColorToHtmlHex, PadsAndSwapsRedAndBlue) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"0", "000000"},
        {"FF", "FF0000"},
        {"FF00", "00FF00"},
        {"FF0000", "0000FF"},
        {"8040C0", "C04080"},
        {"C0C0C0", "C0C0C0"},
        {"80FFFF", "FFFF80"},
        {"1", "010000"},
        {"ABC", "BC0A00"},
        // Only the first six characters count.
        {"12345678", "563412"},
    };
    for (const auto& c : cases) EXPECT_EQ(ColorToHtmlHex(c.in), c.out) << c.in;
}

// The missing zeros are why the conversion has to pad: red is 0x0000FF, its text is just FF, and
// only padding to 0000FF lets the swap yield FF0000.
TEST(ColorToHtmlHex, SystemHexTextHasNoLeadingZeros) {
    EXPECT_EQ(ColourHexText(0), "0");
    EXPECT_EQ(ColourHexText(0xFF), "FF");
    EXPECT_EQ(ColourHexText(0x00FF00), "FF00");
    EXPECT_EQ(ColourHexText(0x8040C0), "8040C0");
    EXPECT_EQ(ColorToHtmlHex(ColourHexText(0x0000FF)), "FF0000");
}

struct FontCase {
    const char* what;
    std::function<void(FontWizardFields&)> set;
    const char* expected;
};

// Sets the colour through the chooser path, so the composed tag also depends on the conversion to
// FF0000.
void Red(FontWizardFields& f) {
    ApplyChosenColour(f, ColourRef(0x0000FF));
}

TEST(FontWizard, Composition) {
    const FontCase cases[] = {
        {"nothing entered", [](FontWizardFields&) {}, "<FONT>sel</FONT>"},
        {"size, REL+, red and Arial",
         [](FontWizardFields& f) {
             // The relation only supplies the sign: REL+ with 2 gives +2.
             f.Size = "2";
             f.Relation = "REL+";
             Red(f);
             f.Face = "Arial";
         },
         "<FONT SIZE=\"+2\" COLOR=\"#FF0000\" FACE=\"Arial\">sel</FONT>"},
        {"REL- signs the size",
         [](FontWizardFields& f) {
             f.Size = "2";
             f.Relation = "REL-";
         },
         "<FONT SIZE=\"-2\">sel</FONT>"},
        {"ABS adds no sign",
         [](FontWizardFields& f) {
             f.Size = "2";
             f.Relation = "ABS";
         },
         "<FONT SIZE=\"2\">sel</FONT>"},
        {"no relation adds no sign", [](FontWizardFields& f) { f.Size = "2"; },
         "<FONT SIZE=\"2\">sel</FONT>"},
        {"a typed sign stays as typed",
         [](FontWizardFields& f) {
             // ABS neither adds a sign nor strips one that was typed.
             f.Size = "+1";
             f.Relation = "ABS";
         },
         "<FONT SIZE=\"+1\">sel</FONT>"},
        {"a relation without a size writes nothing",
         [](FontWizardFields& f) { f.Relation = "REL+"; }, "<FONT>sel</FONT>"},
        {"the chooser cancelled the first time gives black",
         [](FontWizardFields& f) { ApplyChosenColour(f, std::nullopt); },
         "<FONT COLOR=\"#000000\">sel</FONT>"},
        {"cancelling later keeps the colour once confirmed",
         [](FontWizardFields& f) {
             ApplyChosenColour(f, ColourRef(0x8040C0));
             // The cancel reuses the colour confirmed on the line before; without that call the
             // result would be 000000.
             ApplyChosenColour(f, std::nullopt);
         },
         "<FONT COLOR=\"#C04080\">sel</FONT>"},
        {"face alone", [](FontWizardFields& f) { f.Face = "Times New Roman"; },
         "<FONT FACE=\"Times New Roman\">sel</FONT>"},
        {"a blank size is written", [](FontWizardFields& f) { f.Size = " "; },
         "<FONT SIZE=\" \">sel</FONT>"},
    };
    for (const FontCase& c : cases) {
        FontWizardFields f;
        c.set(f);
        EXPECT_EQ(ComposeFont(f, "sel"), c.expected) << c.what;
    }
}

// Green reads the same in both byte orders, so field and swatch carry equal digits here. The
// cancel at the end must leave text and remembered colour alone.
TEST(FontWizard, ChosenColourFillsFieldAndSwatch) {
    FontWizardFields f;
    EXPECT_TRUE(f.Colour.empty());
    EXPECT_EQ(f.Swatch, kBlack);
    ApplyChosenColour(f, ColourRef(0x00FF00));
    EXPECT_EQ(f.Colour, "00FF00");
    EXPECT_EQ(f.Swatch, 0x00FF00u);
    ApplyChosenColour(f, std::nullopt);
    EXPECT_EQ(f.Colour, "00FF00");
    EXPECT_EQ(f.ChooserColour, 0x00FF00u);
}

// The size goes out unquoted and untrimmed, so " 3" gives SIZE= 3. An empty size yields nullopt,
// no text at all, even when there is a selection.
TEST(BaseFontWizard, Composition) {
    const struct {
        const char* size;
        const char* selection;
        std::optional<std::string> expected;
    } cases[] = {
        {"4", "x", "<BASEFONT SIZE=4>x"},
        {"9", "", "<BASEFONT SIZE=9>"},
        {" 3", "a\r\nb", "<BASEFONT SIZE= 3>a\r\nb"},
        {"", "x", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ComposeBaseFont({c.size}, c.selection), c.expected) << c.size;
    EXPECT_EQ(BaseFontFields{}.Size, "4");
}

}  // namespace
}  // namespace tessary
