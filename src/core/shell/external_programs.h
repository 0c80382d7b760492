#pragma once
// Starting the external programs, the help pages and the Run menu's commands.
#include <optional>
#include <string>

#include "core/shell/editor_paths.h"

namespace tessary {

class Editor;

inline constexpr char kProgramNotDefined[] =
    " External Application Has Not\r\n Been Defined Or Path Has Changed\r\nTo Correct: Select "
    "Application in File-Preferences";
inline constexpr char kFtpMessage[] =
    "Not Supported in this version.\r\nUse Preferences to setup \"User Program\" as a FTP "
    "program\r\nThen Run \"Your Program\"";
inline constexpr char kWebHelpMessage[] =
    "This help connects to the Orlisk www site. Use F1 for Windows Help";
inline constexpr char kHelpFile[] = "Tessary.hlp";

// Starts the program with its one argument (none when nullopt; an empty one is still passed);
// shows the three-line message when it cannot be started.
void RunExternalProgram(Editor& editor, const std::string& programPath,
                        const std::optional<std::string>& argument);
// The base address of the help pages, without a trailing "/": the pages shipped with the program.
std::string HelpSiteAddress(const EditorPaths& paths);
// Opens a help page address in the browser.
void ShowHelpPage(Editor& editor, const std::string& address);
// HelpSiteAddress + "/Tessary/" + page.
std::string HelpPageAddress(const EditorPaths& paths, const std::string& page);
// The help file shipped with the program.
std::string HelpFilePath(const EditorPaths& paths);

// --- the commands
// Run › Preview: the browser on the active window's caption (the file as last saved).
void PreviewDocument(Editor& editor);
// Run › Edit Graphic: the graphic editor on the selected text, empty or not.
void EditGraphic(Editor& editor);
// Run › Map Program and Run › Start Yours: no argument.
void StartMapProgram(Editor& editor);
void StartUserProgram(Editor& editor);
// File › FTP.
void ShowFtpMessage(Editor& editor);
// The toolbar's Help: the message, then the help site's index page.
void ShowWebHelp(Editor& editor);

}  // namespace tessary
