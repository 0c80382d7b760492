/*
 * Checks the text composed for a BODY start tag and the colour rows behind it. Each case in the
 * composition table starts from default fields, lets a callback change some of them and compares
 * the whole text, so attribute order, quoting and line ends all count. The other tests tie hex
 * text to swatch values: the rows as loaded, the reordering that paints a swatch, and the chooser,
 * whose last confirmed colour is shared between rows.
 */
#include "core/wizards/body_attrib_wizard.h"

#include <gtest/gtest.h>

#include <functional>

namespace tessary {
namespace {

// What untouched fields give, in the order of the Colours rows: 0 is bgcolor, 1 text, 2 alink, 3
// vlink, 4 link. The leading blank lets it follow <BODY or an image attribute directly.
constexpr char kColours[] =
    " bgcolor=\"#C0C0C0\" text=\"#000000\" alink=\"#FF0000\" vlink=\"#FFFF00\" link=\"#008000\"";

struct BodyCase {
    const char* what;
    std::function<void(BodyAttribFields&)> set;
    // Holds its own leading blank, because the loop joins it straight to <BODY.
    std::string expected;  // the start tag's attributes
};

void Image(BodyAttribFields& f, const char* path, const char* relative, bool useRelative = true) {
    f.Image = {path, relative, useRelative};
}

TEST(BodyAttribWizard, Composition) {
    const BodyCase cases[] = {
        {"as loaded", [](BodyAttribFields&) {}, kColours},
        {"an emptied hex box leaves its attribute out",
         [](BodyAttribFields& f) {
             // Rows 0 and 4 are the first and last attribute, so both ends of the list must close
             // up without a stray blank.
             f.Colours[0].Hex = "";
             f.Colours[4].Hex = "";
         },
         " text=\"#000000\" alink=\"#FF0000\" vlink=\"#FFFF00\""},
        {"hex boxes as typed", [](BodyAttribFields& f) { f.Colours[1].Hex = "zz 1"; },
         " bgcolor=\"#C0C0C0\" text=\"#zz 1\" alink=\"#FF0000\" vlink=\"#FFFF00\" "
         "link=\"#008000\""},
        {"a relative image, fixed, with margins",
         [](BodyAttribFields& f) {
             Image(f, "/w/img/b.gif", "img/b.gif");
             f.FixedBackground = true;
             f.LeftMargin = "10";
             f.TopMargin = "20";
         },
         std::string(" background=\"img/b.gif\" bgproperties=\"fixed\" leftmargin=\"10\" "
                     "topmargin=\"20\"") +
             kColours},
        {"margins without the fixed background are not written",
         [](BodyAttribFields& f) {
             // An image alone does not release the margins: 10 and 20 are dropped while
             // FixedBackground is off.
             Image(f, "/w/b.gif", "b.gif");
             f.LeftMargin = "10";
             f.TopMargin = "20";
         },
         std::string(" background=\"b.gif\"") + kColours},
        {"fixed background and margins without an image are not written",
         [](BodyAttribFields& f) {
             f.FixedBackground = true;
             f.LeftMargin = "10";
         },
         kColours},
        {"the path field as typed when Use Relative is cleared",
         [](BodyAttribFields& f) {
             // With the flag false the first string goes out, backslashes unchanged, and b.gif is
             // ignored.
             Image(f, "C:\\w\\b.gif", "b.gif", false);
             f.FixedBackground = true;
             f.TopMargin = "5";
         },
         std::string(" background=\"C:\\w\\b.gif\" bgproperties=\"fixed\" topmargin=\"5\"") +
             kColours},
        {"an empty relative box writes no image but still lets the margins through",
         [](BodyAttribFields& f) {
             // The relative form is chosen and empty, so no background is written, yet
             // bgproperties is. The fixed group therefore does not depend on a background
             // attribute having been written.
             Image(f, "x", "");
             f.FixedBackground = true;
         },
         std::string(" bgproperties=\"fixed\"") + kColours},
        {"an empty path with Use Relative cleared writes no image",
         [](BodyAttribFields& f) { Image(f, "", "r.gif", false); }, kColours},
    };
    for (const BodyCase& c : cases) {
        BodyAttribFields f;
        c.set(f);
        EXPECT_EQ(ComposeBodyAttrib(f, ""), "<BODY" + c.expected + ">\r\n</BODY>") << c.what;
    }
    // A selection lands directly after </BODY>, with no line break between.
    EXPECT_EQ(ComposeBodyAttrib(BodyAttribFields{}, "abc"),
              std::string("<BODY") + kColours + ">\r\n</BODY>abc");
}

TEST(BodyAttribWizard, LoadedRowsShowTheirSwatchColours) {
    const struct {
        const char* hex;
        // ColourRef keeps red in the low byte, so FF0000 in hex text is 0x0000FF here.
        ColourRef swatch;
    } rows[] = {{"C0C0C0", 0xC0C0C0},
                {"000000", 0x000000},
                {"FF0000", 0x0000FF},
                {"FFFF00", 0x00FFFF},
                {"008000", 0x008000}};
    const BodyAttribFields f;
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(f.Colours[i].Hex, rows[i].hex) << i;
        EXPECT_EQ(f.Colours[i].Swatch, rows[i].swatch) << i;
    }
}

// The pairs are taken in the order 5-6, 3-4, 1-2 and the result is read as hex up to the first
// other character: ZZ00FF becomes FF00ZZ and reads as 0xFF00. Text over six characters gives
// nullopt, which is distinct from the black of empty text.
TEST(BodyAttribWizard, ReorderedHexTextPaintsTheSwatch) {
    const struct {
        const char* typed;
        std::optional<ColourRef> swatch;
    } cases[] = {
        {"0000FF", 0xFF0000},       // blue
        {"FF0000", 0x0000FF},       // red
        {"C04080", 0x8040C0},       // pairs swap, digits within a pair stay
        {"0000ff", 0xFF0000},       // lower case reads as well
        {"ABCD", 0xCDAB},           // fewer characters: 3-4 then 1-2
        {"12345", 0x53412},         // character 5 alone, then 3-4, then 1-2
        {"F", 0xF},                 //
        {"", 0},                    // black
        {"ZZZZZZ", 0},              // no leading hex digit: black
        {"ZZ00FF", 0xFF00},         // read up to the first non-hex character
        {"#00FF00", std::nullopt},  // seven characters: nothing happens
        {"1234567", std::nullopt},  //
        {"\xC3\xA9\xC3\xA9"
         "FF",
         0xFF},  // six characters, whatever their bytes
    };
    for (const auto& c : cases) EXPECT_EQ(SwatchOfHexText(c.typed), c.swatch) << c.typed;
}

// The steps build on each other through ChooserColour. The first cancel has to come before any
// confirmed colour, otherwise row 2 would take that colour and not black.
TEST(BodyAttribWizard, OneChooserForAllRows) {
    BodyAttribFields f;
    // Cancelled before any colour was confirmed: black.
    ApplyChosenColour(f, 2, std::nullopt);
    EXPECT_EQ(f.Colours[2].Hex, "000000");
    EXPECT_EQ(f.Colours[2].Swatch, kBlack);
    // Confirmed on one row, cancelled on another: the other row takes the same colour.
    ApplyChosenColour(f, 0, ColourRef(0x8040C0));
    // 0x8040C0 has red C0 in its low byte, then green 40 and blue 80, hence C04080.
    EXPECT_EQ(f.Colours[0].Hex, "C04080");
    ApplyChosenColour(f, 4, std::nullopt);
    EXPECT_EQ(f.Colours[4].Hex, "C04080");
    EXPECT_EQ(f.Colours[4].Swatch, ColourRef(0x8040C0));
    EXPECT_EQ(f.ChooserColour, ColourRef(0x8040C0));
    EXPECT_EQ(f.Colours[1].Hex, "000000");  // untouched rows keep theirs
    EXPECT_EQ(f.Colours[3].Hex, "FFFF00");
}

}  // namespace
}  // namespace tessary
