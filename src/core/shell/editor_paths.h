#pragma once
#include <string>

namespace tessary {

// Where the running editor and what ships with it are.
struct EditorPaths {
    std::string ProgramFolder;   // the folder of the running program: path files, help, print file
    std::string ProgramPath;     // the running program's absolute path
    std::string StartDirectory;  // the current directory when the program started
    // Where the help file and the help pages are; empty: the program's folder.
    std::string DataFolder;
    // A copy installed on the system rather than run from its build folder: its path and print
    // files live in the user's configuration folder and its registration is the package's.
    bool Installed = false;
    const std::string& ShippedFilesFolder() const {
        return DataFolder.empty() ? ProgramFolder : DataFolder;
    }
};

}  // namespace tessary
