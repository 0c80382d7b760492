#pragma once
// Registers the project file type (".tsp", "TessaryProject") with the desktop at every start of a
// copy run from its build folder: a shared-mime-info package and a desktop entry, hidden from the
// menus, that opens a project with "/p". An installed copy leaves this to its package's files.
// Failures are ignored.
//
// The build copy must never shadow an installed package, which may come later and whose files
// lie below the user's in the desktop's search order. So its entry does not claim the project
// type itself but a parent type of it that only the build copy's mime package declares: the
// desktop takes a handler of the type itself (the package's) before one of a parent type, and
// the build copy's entry only when no package is there. It is never made a default.
#include <chrono>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/shell/editor_paths.h"

namespace tessary {

inline constexpr char kProjectMimeType[] = "application/x-tessaryproject";
inline constexpr char kProjectTypeName[] = "TessaryProject";
inline constexpr char kBuildCopyMimeType[] = "application/x-tessaryproject-build";
inline constexpr char kMimePackageName[] = "tessary-project.xml";
inline constexpr char kDesktopEntryName[] = "tessary32-build.desktop";
// What earlier builds registered: a menu entry claiming the type, and the user's association.
inline constexpr char kOldDesktopEntryName[] = "tessary32.desktop";

// Where the registration goes.
struct RegistrationFolders {
    std::string DataHome;    // $XDG_DATA_HOME, or ~/.local/share
    std::string ConfigHome;  // $XDG_CONFIG_HOME, or ~/.config (mimeapps.list)
};
RegistrationFolders RegistrationFoldersFromEnvironment();

// The program as one argument of a desktop entry's Exec, quoted when the path needs it.
std::string DesktopExecProgram(std::string_view programPath);
// The shared-mime-info package for "*.tsp", with the build copy's parent type.
std::string ProjectMimePackage();
// The desktop entry: Exec is the program, then " /p %f"; ignored once the program is gone.
std::string ProjectDesktopEntry(std::string_view programPath);
// Whether a desktop entry is one an earlier build wrote as kOldDesktopEntryName.
bool IsOldBuildDesktopEntry(std::string_view entry);
// mimeapps.list without the old entry in the project type's associations and defaults (a line
// left empty goes); everything else kept byte for byte.
std::string WithoutOldAssociation(std::string_view mimeapps);

// Runs a program directly (argv[0] looked up in PATH, no shell); true when it ran and exited 0.
using ToolRunner = std::function<bool(const std::vector<std::string>& argv)>;
// Output is discarded; a tool still running after the timeout is killed.
bool RunTool(const std::vector<std::string>& argv,
             std::chrono::milliseconds timeout = std::chrono::seconds(10));

// Writes what differs, removes what earlier builds registered, and refreshes the databases whose
// files changed.
void RegisterProjectFileType(std::string_view programPath, const RegistrationFolders& folders,
                             const ToolRunner& run);
// The running program in the environment's folders.
void RegisterProjectFileType(const EditorPaths& paths);

}  // namespace tessary
