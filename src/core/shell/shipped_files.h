#pragma once
// Where the program finds what ships with it (help file, help pages), run from its build folder
// or installed on the system.
#include <string>

#include "core/shell/editor_paths.h"

namespace tessary {

// A program in paths.ProgramFolder that holds the help file is a build: it keeps everything beside
// itself. Otherwise it is installed, and its data folder lies relativeDataFolder away from its own
// folder ("../share/tessary"), so a moved prefix still finds it.
EditorPaths LocateShippedFiles(EditorPaths paths, const std::string& relativeDataFolder);

}  // namespace tessary
