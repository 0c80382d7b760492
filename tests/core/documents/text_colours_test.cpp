#include "core/documents/text_colours.h"

#include <gtest/gtest.h>

#include "core/analysis/quick_check.h"

namespace tessary {
namespace {

using analysis::kBracketColour;
using analysis::kTagColour;

constexpr ColourRef kWhite = 0xFFFFFF;
constexpr ColourRef kDarkBase = 0x242424;  // a dark desktop theme's text background

TEST(TextColours, ContrastRatioMatchesTheGuidelinesFigures) {
    EXPECT_NEAR(ContrastRatio(kBlack, kWhite), 21.0, 1e-9);
    EXPECT_NEAR(ContrastRatio(kWhite, kBlack), 21.0, 1e-9);
    EXPECT_NEAR(ContrastRatio(0x777777, 0x777777), 1.0, 1e-9);
    // Black text on the dark theme's background, as the editor once drew it.
    EXPECT_NEAR(ContrastRatio(kBlack, kDarkBase), 1.35, 0.01);
    EXPECT_NEAR(ContrastRatio(kBracketColour, kWhite), 4.0, 0.01);  // pure red
}

TEST(TextColours, LightBackgroundsShowTheColoursAsGivenDarkOnesLightenThemJustEnough) {
    const struct {
        ColourRef colour, text, background;
    } light[] = {
        {kTagColour, kBlack, kWhite},
        {kBracketColour, kBlack, kWhite},  // 4:1, but the colour is the program's own
        {0x00FFFF, kBlack, kWhite},        // yellow on white stays: a light theme is left alone
        {kTagColour, 0x202020, 0xF0F0F0},
    };
    for (const auto& c : light) EXPECT_EQ(DisplayColour(c.colour, c.text, c.background), c.colour);

    for (ColourRef colour : {kTagColour, kBracketColour, ColourRef(0x800000), ColourRef(kBlack)}) {
        SCOPED_TRACE(colour);
        const ColourRef shown = DisplayColour(colour, kWhite, kDarkBase);
        EXPECT_GE(ContrastRatio(shown, kDarkBase), kReadableContrast);
        // Mixed with white: each channel as light or lighter, the strongest channel still the
        // strongest, so blue stays blue and red stays red.
        int strongest = 0, strongestShown = 0;
        for (int shift : {0, 8, 16}) {
            EXPECT_GE((shown >> shift) & 0xFF, (colour >> shift) & 0xFF);
            if (((colour >> shift) & 0xFF) > ((colour >> strongest) & 0xFF)) strongest = shift;
            if (((shown >> shift) & 0xFF) > ((shown >> strongestShown) & 0xFF))
                strongestShown = shift;
        }
        if (colour != kBlack) {
            EXPECT_EQ(strongestShown, strongest);
        }
        // Just enough: not washed out to white.
        EXPECT_LT(ContrastRatio(shown, kDarkBase), kReadableContrast + 0.5);
    }
    // A colour that reads already is left as it is.
    EXPECT_EQ(DisplayColour(0x80FFFF, kWhite, kDarkBase), 0x80FFFFu);
}

}  // namespace
}  // namespace tessary
