#pragma once
// The "Font Wizard" and "Select BaseFont" dialogs' fields with their defaults, and the tags they
// compose.
#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "core/seams/text_target.h"

namespace tessary {

inline constexpr std::array<std::string_view, 3> kFontRelations{"ABS", "REL+", "REL-"};
inline constexpr std::array<std::string_view, 3> kFontFaces{"Arial", "Courier New",
                                                            "Times New Roman"};

struct FontWizardFields {
    // Six upper-case hexadecimal digits RRGGBB once a colour was chosen; never emptied again.
    std::string Colour;
    ColourRef Swatch = kBlack;
    // What the colour chooser holds: offered again, and kept when the chooser is cancelled.
    ColourRef ChooserColour = kBlack;
    std::string Size;
    // An item of kFontRelations or empty (nothing chosen).
    std::string Relation;
    // An item of kFontFaces or empty (nothing chosen).
    std::string Face;
};

// The colour chooser's outcome: a confirmed colour replaces the chooser's colour; either way the
// colour field and the swatch then show the chooser's colour.
void ApplyChosenColour(FontWizardFields& f, std::optional<ColourRef> confirmed);

std::string FontStartTag(const FontWizardFields& f);
// The text that replaces the selection on OK: the selection wrapped in the FONT element.
std::string ComposeFont(const FontWizardFields& f, std::string_view selection);

struct BaseFontFields {
    std::string Size = "4";
};

// The BASEFONT tag in front of the selection, or nothing when the size is empty (the document
// then stays as it is).
std::optional<std::string> ComposeBaseFont(const BaseFontFields& f, std::string_view selection);

}  // namespace tessary
