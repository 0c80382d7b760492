/*
 * Builds the BODY tag from the wizard's fields and converts its colours between numbers, with blue
 * in the high byte and red in the low one, and hex text in red, green, blue order. Each colour row
 * holds both forms, which are set together from one number.
 */
#include "core/wizards/body_attrib_wizard.h"

#include <vector>

#include "common/ascii.h"
#include "core/wizards/html_colour.h"

namespace tessary {
namespace {

// The characters of a UTF-8 text, each as its bytes.
std::vector<std::string_view> Characters(std::string_view s) {
    std::vector<std::string_view> out;
    for (std::size_t i = 0; i < s.size();) {
        // A character is its first byte plus the continuation bytes (10xxxxxx) that follow. Taking
        // at least one byte keeps the loop moving on malformed text.
        std::size_t n = 1;
        while (i + n < s.size() && (static_cast<unsigned char>(s[i + n]) & 0xC0) == 0x80) ++n;
        out.push_back(s.substr(i, n));
        i += n;
    }
    return out;
}

void Quoted(std::string& out, std::string_view attribute, std::string_view value) {
    out += attribute;
    out += "=\"";
    out += value;
    out += '"';
}

}  // namespace

std::array<BodyColourRow, 5> LoadedBodyColours() {
    // Background C0C0C0, text black, active red, visited yellow, hyperlink green (0xBBGGRR).
    constexpr std::array<ColourRef, 5> swatches{0xC0C0C0, 0x000000, 0x0000FF, 0x00FFFF, 0x008000};
    std::array<BodyColourRow, 5> rows;
    for (std::size_t i = 0; i < rows.size(); ++i)
        rows[i] = {ColorToHtmlHex(ColourHexText(swatches[i])), swatches[i]};
    return rows;
}

void ApplyChosenColour(BodyAttribFields& f, int row, std::optional<ColourRef> confirmed) {
    // Without a confirmed colour the row takes the ChooserColour kept from before. `row` must be 0
    // to 4, as it is used as an index unchecked.
    if (confirmed) f.ChooserColour = *confirmed;
    BodyColourRow& r = f.Colours[static_cast<std::size_t>(row)];
    r.Hex = ColorToHtmlHex(ColourHexText(f.ChooserColour));
    r.Swatch = f.ChooserColour;
}

std::optional<ColourRef> SwatchOfHexText(std::string_view hex) {
    const std::vector<std::string_view> chars = Characters(hex);
    if (chars.size() > 6) return std::nullopt;
    // Characters 5-6, 3-4, 1-2; a shorter text gives fewer.
    std::string reordered;
    // Swapping the pairs turns red, green, blue into the number's order: "FF8000" becomes
    // "0080FF". The shorter "ABC" becomes "CAB".
    for (std::size_t from : {4u, 2u, 0u})
        for (std::size_t i = from; i < from + 2 && i < chars.size(); ++i) reordered += chars[i];
    ColourRef value = 0;
    for (char c : reordered) {
        const int d = HexDigitValue(c);
        // The first character that is not a hex digit ends the number, and the digits before it
        // count. "12G456" is reordered to "56G412" and gives 0x56; an empty text gives 0.
        if (d < 0) break;
        value = value * 16 + ColourRef(d);
    }
    // Six digits at most, so the number always fits a colour.
    return value;
}

std::string ComposeBodyAttrib(const BodyAttribFields& f, std::string_view selection) {
    std::string out = "<BODY";
    const PathChoice& image = f.Image;
    if (image.UseRelative && !image.Relative.empty())
        Quoted(out, " background", image.Relative);
    else if (!image.UseRelative && !image.Path.empty())
        Quoted(out, " background", image.Path);
    // The margins only go with a fixed background, and that only with an image.
    if ((!image.Path.empty() || !image.Relative.empty()) && f.FixedBackground) {
        Quoted(out, " bgproperties", "fixed");
        if (!f.LeftMargin.empty()) Quoted(out, " leftmargin", f.LeftMargin);
        if (!f.TopMargin.empty()) Quoted(out, " topmargin", f.TopMargin);
    }
    // Row i takes its attribute from kBodyColourKinds[i], so both must keep the same order. An
    // empty Hex leaves the attribute out, and the "#" is added here because Hex is kept without
    // it.
    for (std::size_t i = 0; i < f.Colours.size(); ++i) {
        if (f.Colours[i].Hex.empty()) continue;
        out += ' ';
        Quoted(out, kBodyColourKinds[i].Attribute, "#" + f.Colours[i].Hex);
    }
    out += ">\r\n</BODY>";
    out += selection;
    return out;
}

}  // namespace tessary
