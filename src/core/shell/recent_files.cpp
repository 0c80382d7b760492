/*
 * Keeps up to four recent paths in the settings under RecentFile1 to RecentFile4, newest first.
 * AddRecentFile stores a path that is not listed yet, then refreshes the menus from what is
 * stored.
 */
#include "core/shell/recent_files.h"

#include "core/documents/document_table.h"
#include "core/documents/document_window.h"
#include "core/seams/settings_store.h"
#include "core/shell/ui.h"

namespace tessary {
namespace {
std::string Key(int k) {
    return "RecentFile" + std::to_string(k);
}
}  // namespace

bool RecentFiles::IsInRecentFiles(const std::string& path) const {
    // The comparison is exact, so two spellings of one file count as two entries.
    for (int k = 1; k <= 4; ++k) {
        auto v = settings_.Get(kRecentSection, Key(k));
        if (v && *v == path) return true;
    }
    return false;
}

void RecentFiles::StoreRecentFile(const std::string& path) {
    // Runs downwards so that each value moves on before its slot is overwritten; the old fourth
    // path drops out.
    for (int k = 3; k >= 1; --k) {
        auto v = settings_.Get(kRecentSection, Key(k));
        if (v && !v->empty()) settings_.Set(kRecentSection, Key(k + 1), *v);
    }
    settings_.Set(kRecentSection, Key(1), path);
}

void RecentFiles::AddRecentFile(const std::string& path) {
    if (!IsInRecentFiles(path)) StoreRecentFile(path);
    RefreshRecentFileMenus();
}

std::vector<std::string> RecentFiles::Stored() const {
    std::vector<std::string> out;
    for (auto& [key, value] : settings_.All(kRecentSection)) out.push_back(value);
    return out;
}

void RecentFiles::RefreshRecentFileMenus() {
    auto first = settings_.Get(kRecentSection, Key(1));
    // With nothing in slot 1 the menus stay as they are.
    if (!first || first->empty()) return;
    std::vector<std::string> list = Stored();
    ui_.ShowMainRecentFiles(list);
    for (DocumentWindow* w : documents_.OpenWindows()) w->ShowRecentFiles(list);
}

}  // namespace tessary
