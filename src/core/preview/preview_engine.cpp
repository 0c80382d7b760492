/*
 * Tells from the platform's name and the helper's presence whether pages can be shown, and words
 * the reason when they cannot. Platforms are refused by exact name, so an unlisted one passes.
 */
#include "core/preview/preview_engine.h"

namespace tessary::preview {

bool PlatformCanShowPages(std::string_view p) {
    return !(p == "offscreen" || p == "minimal" || p == "minimalegl" || p == "vnc" || p.empty());
}

std::string EngineUnavailableMessage(std::string_view platformName, bool helperFound,
                                     std::string_view helperPath) {
    // The platform comes first: without a usable display, installing the helper would not help.
    if (!PlatformCanShowPages(platformName))
        return "The preview needs a display server that can show web pages (X11 or Wayland); "
               "this session runs on \"" +
               std::string(platformName) + "\", so nothing can be rendered here.";
    if (!helperFound)
        return "The preview's browser engine is not installed completely: its helper program " +
               std::string(helperPath) + " is missing (Debian package libqt6webenginecore6-bin).";
    return {};
}

}  // namespace tessary::preview
