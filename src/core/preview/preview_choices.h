#pragma once
// What the user chose for the pane, kept in the application settings (section "Preview"): whether
// it is shown, at which side and how large, the live limit, and for which documents it may use
// the network and run scripts. A document that has no file yet keeps its choices for the run only.
#include <set>
#include <string>

#include "core/preview/preview_pacing.h"
#include "core/seams/settings_store.h"

namespace tessary::preview {

enum class DockSide { Left, Right, Bottom };

struct PaneChoices {
    bool Shown = false;
    DockSide Side = DockSide::Right;
    int Size = 0;  // the dock's width (left, right) or height (bottom) in pixels; 0: its own
    int LiveLimitMb = kDefaultLiveLimitMb;
};

inline constexpr char kSection[] = "Preview";
inline constexpr int kMostLiveLimitMb = 1024;
// Documents remembered per list; the oldest choice goes first.
inline constexpr std::size_t kMostDocuments = 200;

class PreviewChoices {
public:
    explicit PreviewChoices(SettingsStore& settings) : settings_(settings) {}

    PaneChoices Pane() const;
    void SetPane(const PaneChoices& choices);

    bool NetworkAllowed(const std::string& document) const;
    void SetNetworkAllowed(const std::string& document, bool allowed);
    bool ScriptsAllowed(const std::string& document) const;
    void SetScriptsAllowed(const std::string& document, bool allowed);

private:
    bool Listed(const char* key, const std::set<std::string>& run, const std::string& d) const;
    void SetListed(const char* key, std::set<std::string>& run, const std::string& d, bool on);

    SettingsStore& settings_;
    std::set<std::string> runNetwork_, runScripts_;
};

}  // namespace tessary::preview
