#pragma once
// The four external program paths, each kept in its path file beside the program.
#include <string>
#include <string_view>

#include "core/shell/editor_paths.h"

namespace tessary {

class Prompts;
class SharedFileDialog;

enum class ProgramSetting { Browser, GraphicEditor, MapEditor, UserProgram };

struct ProgramSettingInfo {
    const char* PathFile;       // the file's name in the folder beside the program
    const char* StartUpTitle;   // the question at start-up when the file does not exist
    const char* SelectorTitle;  // File › Preferences
    const char* StartUpNote;    // what the program is for, shown with the start-up question
};

const ProgramSettingInfo& InfoFor(ProgramSetting setting);

// The filter of the program dialogs: a Windows "*.exe" filter would hide every program here, so the
// dialogs offer the files that can be run (FileDialogState::ExecutablesOnly).
inline constexpr char kProgramFilter[] = "Programs|*";

// Path files longer than this are read only this far: no program path is that long.
inline constexpr std::size_t kPathFileReadLimit = 1 << 20;

// Where the program dialogs start when no program is named: where the system keeps programs.
inline constexpr char kProgramsFolder[] = "/usr/bin";
// The desktop's own opener: the browser the first start offers, which opens a page or a help
// address in whatever browser the user's desktop has chosen.
inline constexpr char kDesktopOpener[] = "xdg-open";

// The program of that name in a folder of $PATH (a standard one when $PATH is not set); empty
// when there is none.
std::string FindProgramOnPath(std::string_view name);

// The setting a path file's bytes hold: its first field. Leading blanks are skipped; a field
// that begins with a double quote runs to the next one (both dropped); any other field runs to
// the first comma or the end of the line.
std::string FirstField(std::string_view bytes);

// The folder for files beside the program (path files, print file): the program's folder, or
// $XDG_CONFIG_HOME/32tesv2 (~/.config/32tesv2) when that folder cannot be written or the program
// is installed. No trailing "/".
std::string ProgramFilesFolder(const EditorPaths& paths);

class ProgramPaths {
public:
    ProgramPaths(Prompts& prompts, SharedFileDialog& fileDialog, const EditorPaths& paths)
        : prompts_(prompts), fileDialog_(fileDialog), paths_(paths) {}
    // Start-up: reads the path file, or asks for the program when there is none.
    void InitProgramPath(ProgramSetting setting);
    // File › Preferences: offers the current program and keeps the one chosen.
    void SelectProgramPath(ProgramSetting setting);

    std::string& Path(ProgramSetting setting);
    // The path file of the setting, in ProgramFilesFolder.
    std::string PathFile(ProgramSetting setting) const;
    // The file a start reads: PathFile, or when that does not exist the one beside the program
    // (a read-only program folder may still hold the files it was shipped or set up with).
    std::string PathFileToRead(ProgramSetting setting) const;

    std::string BrowserPath;
    std::string GraphicEditorPath;
    std::string MapEditorPath;
    std::string UserProgramPath;

private:
    bool AskForProgram(const char* title, const char* note);
    bool WritePathFile(ProgramSetting setting, const std::string& path);

    Prompts& prompts_;
    SharedFileDialog& fileDialog_;
    const EditorPaths& paths_;
};

}  // namespace tessary
