#include "core/wizards/html_colour.h"

namespace tessary {

std::string ColourHexText(ColourRef colour) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string out;
    do {
        out.insert(out.begin(), kDigits[colour & 0xF]);
        colour >>= 4;
    } while (colour != 0);
    return out;
}

std::string ColorToHtmlHex(std::string_view colourHex) {
    std::string padded(colourHex);
    if (padded.size() < 6) padded.insert(0, 6 - padded.size(), '0');
    // The number holds blue, green, red from the left; HTML wants red, green, blue.
    return padded.substr(4, 2) + padded.substr(2, 2) + padded.substr(0, 2);
}

}  // namespace tessary
