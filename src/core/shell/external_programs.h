#pragma once
// Starting the external programs and the help pages.
#include <optional>
#include <string>

namespace tessary {

class Editor;

// Starts the program with its one argument (none when nullopt); shows the three-line message
// when it cannot be started.
void RunExternalProgram(Editor& editor, const std::string& programPath,
                        const std::optional<std::string>& argument);
// The base address of the help pages, without a trailing "/".
std::string HelpSiteAddress(const Editor& editor);
// Opens a help page address in the browser.
void ShowHelpPage(Editor& editor, const std::string& address);
// HelpSiteAddress + "/Tessary/" + page.
std::string HelpPageAddress(const Editor& editor, const std::string& page);

}  // namespace tessary
