#pragma once
// Whether the browser engine can run in this session, and what the pane says when it cannot.
#include <string>
#include <string_view>

namespace tessary::preview {

// Platforms that draw nowhere, where the engine cannot show a page.
bool PlatformCanShowPages(std::string_view platformName);
// Empty when the engine can run; otherwise the pane's text in place of the page.
std::string EngineUnavailableMessage(std::string_view platformName, bool helperFound,
                                     std::string_view helperPath);

// As root the engine refuses to start with its sandbox on; it is switched off the documented way
// (QTWEBENGINE_DISABLE_SANDBOX), and the pane says so once.
inline constexpr char kSandboxOffNote[] =
    "Tessary runs as root, so the preview's browser engine runs without its sandbox. Pages "
    "stay offline and without scripts unless you allow them.";

}  // namespace tessary::preview
