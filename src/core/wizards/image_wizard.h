#pragma once
// The "ImageWiz" and "Manual Client Area Map" dialogs' fields with their defaults, and the image
// and map area they compose.
#include <array>
#include <string>
#include <string_view>

#include "core/insertion/wizard.h"

namespace tessary {

inline constexpr std::array<std::string_view, 10> kImageAligns{
    "",      "top",     "middle",   "bottom",    "left",
    "right", "texttop", "baseline", "absbottom", "absmiddle"};

struct ImageWizFields {
    PathChoice Image;  // "Image Path" with "Use Relative Path"
    bool Center = false;
    std::string Alt;
    bool BorderYes = false;  // the "No" option is selected by default
    std::string BorderWidth;
    std::string Align;  // an item of kImageAligns, "" for none or the empty one
    std::string Width;
    std::string Height;
    std::string Vertical;
    std::string Horizontal;
    // The map types count only while "Image Map" is checked.
    bool ImageMap = false;
    bool ClientSide = false;
    bool ServerSide = false;
    std::string ClientMapName;
    PathChoice ServerMap;  // "Server Side Map File URL"
};

// The image: optionally in a server-map link, optionally centred, and followed by a client-map
// skeleton to be filled in.
std::string ComposeImage(const ImageWizFields& f);
// The text that replaces the selection on OK: the selection, then the image.
std::string ComposeImageAtSelection(const ImageWizFields& f, std::string_view selection);

inline constexpr std::array<std::string_view, 5> kAreaTargets{"", "_self", "_top", "_parent",
                                                              "_blank"};

struct ClientAreaMapFields {
    std::string Left;
    std::string Right;
    std::string Top;
    std::string Bottom;
    PathChoice Url;
    std::string Target;
};

// The text that replaces the selection on OK: the area line, the selection and a line break.
std::string ComposeClientArea(const ClientAreaMapFields& f, std::string_view selection);

}  // namespace tessary
