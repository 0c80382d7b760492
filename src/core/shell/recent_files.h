#pragma once
// The last four files opened or saved under a new name: settings "32tesv2", section "Recent".
#include <string>
#include <vector>

namespace tessary {

class DocumentTable;
class SettingsStore;
class Ui;

inline constexpr char kRecentSection[] = "Recent";

class RecentFiles {
public:
    RecentFiles(SettingsStore& settings, Ui& ui, DocumentTable& documents)
        : settings_(settings), ui_(ui), documents_(documents) {}
    void AddRecentFile(const std::string& path);
    bool IsInRecentFiles(const std::string& path) const;
    void StoreRecentFile(const std::string& path);
    void RefreshRecentFileMenus();
    // The stored list in key order, as the menus show it.
    std::vector<std::string> Stored() const;

private:
    SettingsStore& settings_;
    Ui& ui_;
    DocumentTable& documents_;
};

}  // namespace tessary
