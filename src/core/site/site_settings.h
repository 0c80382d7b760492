#pragma once
// What the user's settings keep for a site: the page marked as its start page, per project file.
#include <string>

namespace tessary {
class SettingsStore;
}

namespace tessary::site {

inline constexpr char kSiteSection[] = "Site";

// The start page marked for the project file (absolute), "" when none is.
std::string RememberedStartPage(const SettingsStore& settings, const std::string& projectFile);
void RememberStartPage(SettingsStore& settings, const std::string& projectFile,
                       const std::string& page);

}  // namespace tessary::site
