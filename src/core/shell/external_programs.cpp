#include "core/shell/external_programs.h"

#include "core/shell/editor.h"
#include "core/shell/program_paths.h"

namespace tessary {

void RunExternalProgram(Editor& editor, const std::string& programPath,
                        const std::optional<std::string>& argument) {
    if (!editor.launcher.Start(programPath, argument))
        editor.prompts.Message(
            " External Application Has Not\r\n Been Defined Or Path Has Changed\r\nTo Correct: "
            "Select Application in File-Preferences");
}

std::string HelpSiteAddress(const Editor& editor) {
    return "file://" + editor.paths.ProgramFolder + "/help";
}

void ShowHelpPage(Editor& editor, const std::string& address) {
    RunExternalProgram(editor, editor.Programs->BrowserPath, address);
}

std::string HelpPageAddress(const Editor& editor, const std::string& page) {
    return HelpSiteAddress(editor) + "/Tessary/" + page;
}

}  // namespace tessary
