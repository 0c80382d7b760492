#pragma once
// Registers the project file type (".tsp", "TessaryProject") with the desktop at every start of a
// copy run from its build folder: a shared-mime-info package, a desktop entry that opens a project
// with "/p", and the user's association. An installed copy leaves this to its package's files.
// Failures are ignored.
#include <chrono>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/shell/editor_paths.h"

namespace tessary {

inline constexpr char kProjectMimeType[] = "application/x-tessaryproject";
inline constexpr char kProjectTypeName[] = "TessaryProject";
inline constexpr char kMimePackageName[] = "tessary-project.xml";
inline constexpr char kDesktopEntryName[] = "tessary32.desktop";

// Where the registration goes.
struct RegistrationFolders {
    std::string DataHome;    // $XDG_DATA_HOME, or ~/.local/share
    std::string ConfigHome;  // $XDG_CONFIG_HOME, or ~/.config (mimeapps.list)
};
RegistrationFolders RegistrationFoldersFromEnvironment();

// The program as one argument of a desktop entry's Exec, quoted when the path needs it.
std::string DesktopExecProgram(std::string_view programPath);
// The shared-mime-info package for "*.tsp".
std::string ProjectMimePackage();
// The desktop entry: Exec is the program, then " /p %f".
std::string ProjectDesktopEntry(std::string_view programPath);
// mimeapps.list with the desktop entry among the project type's added associations, and as its
// default only where the user has set none; everything else kept.
std::string WithProjectAssociation(std::string_view mimeapps);

// Runs a program directly (argv[0] looked up in PATH, no shell); true when it ran and exited 0.
using ToolRunner = std::function<bool(const std::vector<std::string>& argv)>;
// Output is discarded; a tool still running after the timeout is killed.
bool RunTool(const std::vector<std::string>& argv,
             std::chrono::milliseconds timeout = std::chrono::seconds(10));

// Writes what differs and refreshes the databases whose files changed.
void RegisterProjectFileType(std::string_view programPath, const RegistrationFolders& folders,
                             const ToolRunner& run);
// The running program in the environment's folders.
void RegisterProjectFileType(const EditorPaths& paths);

}  // namespace tessary
