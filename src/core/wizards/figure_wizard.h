#pragma once
// The "Figure Wizard" and "Dynamic Inline Image" dialogs' fields with their defaults, and the
// figure and the video image they compose.
#include <array>
#include <string>
#include <string_view>

#include "core/insertion/wizard.h"

namespace tessary {

struct FigWizFields {
    std::string Caption;
    PathChoice Source;  // "Image Source"
    std::string Width;
    std::string Height;
    bool NoWrap = false;
    std::string Description;  // "Descriptive Text", line breaks as CR LF
    std::string Align;        // the list holds no items, so this stays empty
    std::string Units;
    std::string Class;
    std::string Id;
    std::string Credit;
    PathChoice ImageMap;
};

// The text that replaces the selection on OK: the figure, then the selection directly after
// "</FIG>".
std::string ComposeFigure(const FigWizFields& f, std::string_view selection);

inline constexpr std::array<std::string_view, 4> kDynaStartOn{"", "fileopen", "mouseover",
                                                              "fileopen,mouseover"};

struct DynaImageFields {
    PathChoice DynamicSource;  // "Dynamic Source URL"
    std::string StartOn;       // chosen or typed
    std::string Loop = "-1";   // -1 plays the clip for ever
    std::string LoopDelay;
    bool Controls = false;
    PathChoice ImageSource;  // "Image SouRCe URL", the still image shown without video
    std::string Alt;
};

// The text that replaces the selection on OK: the selection, then the image on a line of its own.
std::string ComposeDynaImage(const DynaImageFields& f, std::string_view selection);

}  // namespace tessary
