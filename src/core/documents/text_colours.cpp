/*
 * Measures the contrast of two colours and lightens a colour that would be hard to read on a dark
 * background. DisplayColour compares luminances to tell dark from light, then tries mixes with
 * white against ContrastRatio.
 */
#include "core/documents/text_colours.h"

#include <algorithm>
#include <cmath>

namespace tessary {
namespace {

// Undoes the sRGB curve, so that Luminance adds up linear light.
double Channel(ColourRef c, int shift) {
    const double v = double((c >> shift) & 0xFF) / 255.0;
    return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}

double Luminance(ColourRef c) {
    // 0x00BBGGRR
    return 0.2126 * Channel(c, 0) + 0.7152 * Channel(c, 8) + 0.0722 * Channel(c, 16);
}

// Moves each channel the share t of its way to 255: 64 at t = 0.5 becomes 159.5, rounded to 160.
ColourRef MixWithWhite(ColourRef c, double t) {
    ColourRef out = 0;
    for (int shift : {0, 8, 16}) {
        const double v = double((c >> shift) & 0xFF);
        out |= ColourRef(std::lround(v + (255.0 - v) * t)) << shift;
    }
    return out;
}

}  // namespace

double ContrastRatio(ColourRef a, ColourRef b) {
    const double la = Luminance(a), lb = Luminance(b);
    // The lighter colour goes on top, so the order of the arguments does not matter.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

ColourRef DisplayColour(ColourRef colour, ColourRef text, ColourRef background) {
    colour &= 0xFFFFFF;
    if (Luminance(text) <= Luminance(background)) return colour;
    if (ContrastRatio(colour, background) >= kReadableContrast) return colour;
    // The least white that reads; white itself where nothing less does.
    constexpr int kSteps = 64;
    for (int i = 1; i < kSteps; ++i) {
        const ColourRef mixed = MixWithWhite(colour, double(i) / kSteps);
        if (ContrastRatio(mixed, background) >= kReadableContrast) return mixed;
    }
    return 0xFFFFFF;
}

}  // namespace tessary
