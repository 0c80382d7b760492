#pragma once
// Colour numbers (0x00BBGGRR, as the colour chooser holds them) and the RRGGBB text of HTML
// colour attributes.
#include <string>
#include <string_view>

#include "core/seams/text_target.h"

namespace tessary {

// The hexadecimal text of a colour number as the system formats it: upper-case digits, no
// leading zeros, "0" for zero.
std::string ColourHexText(ColourRef colour);

// Pads the hexadecimal text of a colour number with leading "0" to six characters and returns its
// red, green and blue pairs in that order. Characters after the sixth are ignored.
std::string ColorToHtmlHex(std::string_view colourHex);

}  // namespace tessary
