/*
 * Launches the programs set in the preferences and builds the addresses of the help pages. Every
 * launch passes through RunExternalProgram, the one place where a failed start is reported.
 * Program paths are read from the Editor when a command runs, so a changed preference applies from
 * the next command on.
 */
#include "core/shell/external_programs.h"

#include "common/ascii.h"
#include "core/shell/editor.h"
#include "core/shell/program_paths.h"

namespace tessary {

void RunExternalProgram(Editor& editor, const std::string& programPath,
                        const std::optional<std::string>& argument) {
    if (!editor.launcher().Start(programPath, argument))
        editor.prompts().Message(kProgramNotDefined);
}

namespace {
// A folder name with blanks, "#" or "?" would otherwise end or break the address.
std::string FileUrl(const std::string& path) {
    static const char hex[] = "0123456789ABCDEF";
    std::string out = "file://";
    // The bytes must be unsigned: with a signed char, a byte above 127 would shift to a negative
    // index into hex.
    for (unsigned char c : path) {
        if (IsAsciiAlphanumeric(char(c)) || c == '/' || c == '-' || c == '.' || c == '_' ||
            c == '~') {
            out += char(c);
        } else {
            // The high four bits come first, then the low four: a blank, 0x20, becomes "%20", and
            // a literal "%" becomes "%25". A UTF-8 letter such as C3 A9 is escaped byte by byte as
            // "%C3%A9".
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}
}  // namespace

std::string HelpSiteAddress(const EditorPaths& paths) {
    return FileUrl(paths.ShippedFilesFolder() + "/help");
}

void ShowHelpPage(Editor& editor, const std::string& address) {
    RunExternalProgram(editor, editor.Programs().BrowserPath, address);
}

std::string HelpPageAddress(const EditorPaths& paths, const std::string& page) {
    return HelpSiteAddress(paths) + "/Tessary/" + page;
}

std::string HelpFilePath(const EditorPaths& paths) {
    return paths.ShippedFilesFolder() + "/" + kHelpFile;
}

void PreviewDocument(Editor& editor) {
    Document* d = editor.ActiveDocument();
    if (!d) return;
    RunExternalProgram(editor, editor.Programs().BrowserPath, d->Path());
}

void EditGraphic(Editor& editor) {
    TextTarget* t = editor.ActiveTarget();
    if (!t) return;
    RunExternalProgram(editor, editor.Programs().GraphicEditorPath, t->SelText());
}

void StartMapProgram(Editor& editor) {
    RunExternalProgram(editor, editor.Programs().MapEditorPath, std::nullopt);
}

void StartUserProgram(Editor& editor) {
    RunExternalProgram(editor, editor.Programs().UserProgramPath, std::nullopt);
}

void ShowFtpMessage(Editor& editor) {
    editor.prompts().Message(kFtpMessage);
}

void ShowWebHelp(Editor& editor) {
    editor.prompts().Message(kWebHelpMessage);
    ShowHelpPage(editor, HelpPageAddress(editor.paths(), "index.html"));
}

}  // namespace tessary
