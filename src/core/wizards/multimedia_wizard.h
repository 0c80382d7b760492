#pragma once
// The marquee, background sound, applet and script dialogs' fields with their defaults, and what
// their OK buttons write.
#include <array>
#include <string>
#include <string_view>

#include "core/insertion/wizard.h"

namespace tessary {

// --- marquee
inline constexpr std::string_view kMarqueeAlignments[] = {"", "top", "middle", "bottom"};
inline constexpr std::string_view kMarqueeColours[] = {
    "",     "Aqua",  "Black",  "Blue", "Fuchsia", "Gray", "Green", "Lime",  "Maroon",
    "Navy", "Olive", "Purple", "Red",  "Silver",  "Teal", "White", "Yellow"};
inline constexpr std::string_view kMarqueeBehaviors[] = {"", "scroll", "slide", "alternate"};
inline constexpr std::string_view kMarqueeDirections[] = {"", "left", "right"};

struct MarqueeFields {
    std::string Text = "Scrolling text";
    std::string Alignment;  // each list's text: its chosen item, "" for none
    std::string BgColor;
    std::string Behavior;
    std::string Direction;
    std::string Height;
    std::string Width;
    std::string LeftRight;  // the margins: HSPACE
    std::string TopBottom;  // VSPACE
    std::string Loop = "-1";
    std::string ScrollAmount;
    std::string ScrollDelay;
};

// The MARQUEE start tag, each attribute followed by a blank, the scrolling text, the selection
// and the end tag.
std::string ComposeMarquee(const MarqueeFields& f, std::string_view selection);

// --- background sound
struct BackSoundFields {
    PathChoice Source;
    std::string Loop = "-1";
    bool BgSound = true;  // "Microsoft BGSOUND"
    bool Embed = true;    // "NetScape EMBED "
};

// The checked tags, each on a line of its own after an empty one, then the selection.
std::string ComposeBackSound(const BackSoundFields& f, std::string_view selection);

// --- applet
struct AppletParam {
    bool On = false;
    std::string Name;
    std::string Value;
};

struct AppletFields {
    static constexpr int kParams = 4;
    PathChoice Class;
    std::string Width = "300";
    std::string Height = "300";
    std::array<AppletParam, kParams> Params{};
};

// The selection, then the APPLET start tag, a PARAM line for each checked row and the end tag.
std::string ComposeApplet(const AppletFields& f, std::string_view selection);

// --- script
inline constexpr std::string_view kScriptLanguages[] = {"VBScript", "", "JavaScript"};

struct ScriptFields {
    std::string Language;  // the chosen item, "" for none
};

// An empty SCRIPT block whose body is hidden from older browsers, with the selection before its
// end tag.
std::string ComposeScript(const ScriptFields& f, std::string_view selection);

}  // namespace tessary
