#pragma once
// The four external program paths, each kept in its path file in the program's folder.
#include <string>

namespace tessary {

class Editor;

enum class ProgramSetting { Browser, GraphicEditor, MapEditor, UserProgram };

class ProgramPaths {
public:
    explicit ProgramPaths(Editor& editor) : editor_(editor) {}
    void InitProgramPath(ProgramSetting setting);
    void SelectProgramPath(ProgramSetting setting);

    std::string BrowserPath;
    std::string GraphicEditorPath;
    std::string MapEditorPath;
    std::string UserProgramPath;

private:
    Editor& editor_;
};

}  // namespace tessary
