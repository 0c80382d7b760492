/*
 * Tells a build from an installed copy by the help file beside the program, and sets the data
 * folder to match.
 */
#include "core/shell/shipped_files.h"

#include <filesystem>

#include "core/shell/external_programs.h"

namespace tessary {

EditorPaths LocateShippedFiles(EditorPaths paths, const std::string& relativeDataFolder) {
    std::error_code ec;
    const std::filesystem::path folder(paths.ProgramFolder);
    if (paths.ProgramFolder.empty() || std::filesystem::is_regular_file(folder / kHelpFile, ec)) {
        paths.DataFolder = paths.ProgramFolder;
        paths.Installed = false;
        return paths;
    }
    // From /usr/bin, "../share/tessary" gives /usr/share/tessary; the ".." is resolved in the text
    // alone, without following links.
    paths.DataFolder = (folder / relativeDataFolder).lexically_normal().string();
    while (paths.DataFolder.size() > 1 && paths.DataFolder.back() == '/')
        paths.DataFolder.pop_back();
    paths.Installed = true;
    return paths;
}

}  // namespace tessary
