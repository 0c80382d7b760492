#pragma once
// How colours given to the text (QuickCheck's, a wizard's note) show against the background the
// desktop's palette gives the editing control.
#include "core/seams/text_target.h"

namespace tessary {

// The contrast of two colours as the web's accessibility guidelines measure it: 1 (the same
// lightness) to 21 (black on white).
double ContrastRatio(ColourRef a, ColourRef b);

// The contrast ordinary text needs to be read comfortably.
inline constexpr double kReadableContrast = 4.5;

// The colour a text of the given colour is drawn in, on a background with that plain text colour.
// On a light background, as the program's colours were chosen for, the colour is drawn as given;
// on a dark one (plain text lighter than the background) it is mixed with white, keeping its
// hue, just enough to read at kReadableContrast.
ColourRef DisplayColour(ColourRef colour, ColourRef text, ColourRef background);

}  // namespace tessary
