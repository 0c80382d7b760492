/*
 * Keeps one start page per project file in the settings store, under a key made from the project
 * file's path as spelled.
 */
#include "core/site/site_settings.h"

#include "core/seams/settings_store.h"

namespace tessary::site {
namespace {

// A settings key holds no "/" or "\" (the store would take them for groups).
std::string StartPageKey(const std::string& projectFile) {
    std::string key = "StartPage:";
    for (const char c : projectFile) {
        // "%" is escaped too, so that different paths cannot share a key: "a/b" gives "a%2Fb",
        // while a path spelled "a%2Fb" gives "a%252Fb".
        if (c == '%')
            key += "%25";
        else if (c == '/')
            key += "%2F";
        else if (c == '\\')
            key += "%5C";
        else
            key += c;
    }
    return key;
}

}  // namespace

std::string RememberedStartPage(const SettingsStore& settings, const std::string& projectFile) {
    return settings.Get(kSiteSection, StartPageKey(projectFile)).value_or("");
}

void RememberStartPage(SettingsStore& settings, const std::string& projectFile,
                       const std::string& page) {
    settings.Set(kSiteSection, StartPageKey(projectFile), page);
}

}  // namespace tessary::site
