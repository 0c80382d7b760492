#pragma once
// The "Body Attributes-Color Images" dialog's fields with their defaults, its five colour rows
// sharing one colour chooser, and the BODY element it composes.
#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "core/insertion/wizard.h"
#include "core/seams/text_target.h"

namespace tessary {

struct BodyColourRow {
    std::string Hex;  // the hex box: RRGGBB as made from a colour, or whatever the user typed
    ColourRef Swatch = kBlack;
};

struct BodyColourKind {
    std::string_view Button;     // the row's button caption
    std::string_view Attribute;  // the attribute its hex box writes
};

inline constexpr std::array<BodyColourKind, 5> kBodyColourKinds{{{"Set Background", "bgcolor"},
                                                                 {"Set Text", "text"},
                                                                 {"Set Active", "alink"},
                                                                 {"Set Visited", "vlink"},
                                                                 {"Set Hyperlink", "link"}}};

// The rows as loading leaves them: each swatch in its colour and its hex box made from it.
std::array<BodyColourRow, 5> LoadedBodyColours();

struct BodyAttribFields {
    PathChoice Image;
    bool FixedBackground = false;
    std::string LeftMargin;
    std::string TopMargin;
    std::array<BodyColourRow, 5> Colours = LoadedBodyColours();
    // The one chooser all rows share: offered again, and what a cancelled chooser leaves.
    ColourRef ChooserColour = kBlack;
};

// A row's colour button after the chooser closed: a confirmed colour becomes the chooser's;
// either way the row's hex box and swatch then show the chooser's colour.
void ApplyChosenColour(BodyAttribFields& f, int row, std::optional<ColourRef> confirmed);

// The swatch colour a row's "<->" makes of its hex box's text: the pairs reordered from
// red-green-blue into the swatch's order and read by their leading hexadecimal digits (0 without
// one); nullopt, the swatch left as it is, for a text of more than six characters.
std::optional<ColourRef> SwatchOfHexText(std::string_view hex);

// The text that replaces the selection on OK: the BODY start and end tags, then the selection.
std::string ComposeBodyAttrib(const BodyAttribFields& f, std::string_view selection);

}  // namespace tessary
