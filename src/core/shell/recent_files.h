#pragma once
// The last four files opened or saved under a new name: settings "32tesv2", section "Recent".
#include <string>
#include <vector>

namespace tessary {

class Editor;

inline constexpr char kRecentSection[] = "Recent";

class RecentFiles {
public:
    explicit RecentFiles(Editor& editor) : editor_(editor) {}
    void AddRecentFile(const std::string& path);
    bool IsInRecentFiles(const std::string& path) const;
    void StoreRecentFile(const std::string& path);
    void RefreshRecentFileMenus();
    // The stored list in key order, as the menus show it.
    std::vector<std::string> Stored() const;

private:
    Editor& editor_;
};

}  // namespace tessary
