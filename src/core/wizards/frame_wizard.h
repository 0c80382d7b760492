#pragma once
// The two frame dialogs' fields with their defaults, and what their OK buttons write: a frameset
// around the selection and one frame with the selection inside.
#include <array>
#include <string>
#include <string_view>

#include "core/insertion/wizard.h"

namespace tessary {

struct FrameSetFields {
    static constexpr int kSizes = 5;
    using Sizes = std::array<std::string, kSizes>;

    bool RowsOn = true;
    Sizes Rows = {"10", "80", "10", "", ""};
    bool ColsOn = false;
    Sizes Cols{};
    std::string NoFrames = "512";
};

// CR LF, the FRAMESET start tag, the no-frames line, the selection and the end tag. Framesets
// written this way around earlier ones nest.
std::string ComposeFrameSet(const FrameSetFields& f, std::string_view selection);

inline constexpr std::string_view kScrollingItems[] = {"yes", "no", "auto"};

struct FrameSourceFields {
    PathChoice Source;
    std::string Name;
    std::string Scrolling;  // the chosen item, "" for none
    bool NoResize = false;
    std::string MarginWidth = "1";
    std::string MarginHeight = "1";
};

// CR LF, the FRAME start tag with its CR LF, the selection, then "</FRAME>" and CR LF.
std::string ComposeFrameSource(const FrameSourceFields& f, std::string_view selection);

}  // namespace tessary
