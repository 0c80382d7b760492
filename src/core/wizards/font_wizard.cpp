/*
 * Wraps the selection in a font element or puts a base font tag before it, and carries the colour
 * chooser's outcome into the fields. ApplyChosenColour fills Colour, which starts empty and which
 * FontStartTag writes when it is set.
 */
#include "core/wizards/font_wizard.h"

#include "core/wizards/html_colour.h"

namespace tessary {

void ApplyChosenColour(FontWizardFields& f, std::optional<ColourRef> confirmed) {
    if (confirmed) f.ChooserColour = *confirmed;
    // For example 0x0000FF, red in the chooser's order, becomes "FF", is padded to "0000FF" and
    // reordered to "FF0000".
    f.Colour = ColorToHtmlHex(ColourHexText(f.ChooserColour));
    f.Swatch = f.ChooserColour;
}

std::string FontStartTag(const FontWizardFields& f) {
    std::string out = "<FONT";
    // A relation alone writes nothing; a sign the user typed into the size stays as typed.
    if (!f.Size.empty()) {
        // ABS and an empty relation give no sign; REL+ with size 2 gives "+2".
        std::string sign = f.Relation == "REL+" ? "+" : f.Relation == "REL-" ? "-" : "";
        out += " SIZE=\"" + sign + f.Size + "\"";
    }
    if (!f.Colour.empty()) out += " COLOR=\"#" + f.Colour + "\"";
    if (!f.Face.empty()) out += " FACE=\"" + f.Face + "\"";
    out += ">";
    return out;
}

std::string ComposeFont(const FontWizardFields& f, std::string_view selection) {
    std::string out = FontStartTag(f);
    out += selection;
    out += "</FONT>";
    return out;
}

std::optional<std::string> ComposeBaseFont(const BaseFontFields& f, std::string_view selection) {
    if (f.Size.empty()) return std::nullopt;
    std::string out = "<BASEFONT SIZE=" + f.Size + ">";
    out += selection;
    return out;
}

}  // namespace tessary
