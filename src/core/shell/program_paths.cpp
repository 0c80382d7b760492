#include "core/shell/program_paths.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>

#include "core/documents/file_dialog.h"
#include "core/documents/file_io.h"

namespace tessary {
namespace {

#define TESSARY_LATER(entry)                                  \
    " You can change it later in File › Preferences › " entry \
    ". If you cancel, nothing is set and this question comes back at the next start."

const ProgramSettingInfo kInfo[] = {
    {"datfile.dat", "Select Browser", "Select browser",
     "Tessary shows your page in this browser for Run › Preview, and opens the wizards' "
     "help pages in it. xdg-open, offered here, uses the browser your desktop has "
     "chosen." TESSARY_LATER("Select Browser")},
    {"datfile2.dat", "Select Graphic Editor", "Select Graphic Editor",
     "Run › Edit Graphic starts this picture editor with the selected text (a picture's file "
     "name, for instance)." TESSARY_LATER("Select Graphic Program")},
    {"datfile4.dat", "Select Map Editor", "Select Image Map Editor",
     "Run › Map Program starts this editor of client-side image maps." TESSARY_LATER(
         "Select Map Program")},
    {"datfile3.dat", "Select A User Application", "Select User Defined favorite App",
     "Run › Start Yours starts this program of your choice, an FTP client for "
     "instance." TESSARY_LATER("Select User Program")},
};
#undef TESSARY_LATER

enum class PathFileState { Missing, Read, Unreadable };

// Reads at most kPathFileReadLimit bytes of a regular file; a FIFO or device is not waited on.
PathFileState ReadPathFile(const std::string& path, std::string& bytes) {
    ReadResult r = ReadFileStart(path, kPathFileReadLimit);
    bytes = std::move(r.bytes);
    if (r.ok) return PathFileState::Read;
    return r.errorNumber == ENOENT ? PathFileState::Missing : PathFileState::Unreadable;
}

std::string ConfigFolder() {
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    if (xdg && xdg[0] == '/') return std::string(xdg) + "/32tesv2";
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/') return std::string(home) + "/.config/32tesv2";
    return {};
}

}  // namespace

const ProgramSettingInfo& InfoFor(ProgramSetting setting) {
    return kInfo[int(setting)];
}

std::string FirstField(std::string_view bytes) {
    std::size_t i = 0;
    while (i < bytes.size() && bytes[i] == ' ') ++i;
    if (i < bytes.size() && bytes[i] == '"') {
        const std::size_t start = i + 1;
        const std::size_t end = bytes.find('"', start);
        return std::string(bytes.substr(start, end == std::string_view::npos ? end : end - start));
    }
    const std::size_t end = bytes.find_first_of(",\r\n", i);
    return std::string(bytes.substr(i, end == std::string_view::npos ? end : end - i));
}

std::string FindProgramOnPath(std::string_view name) {
    const char* env = std::getenv("PATH");
    const std::string_view path = env ? env : "/usr/local/bin:/usr/bin:/bin";
    for (std::size_t at = 0; at <= path.size();) {
        std::size_t end = path.find(':', at);
        if (end == std::string_view::npos) end = path.size();
        // An empty entry is the current folder, which is no place to take a program from.
        if (end > at && path[at] == '/') {
            std::string candidate(path.substr(at, end - at));
            candidate += '/';
            candidate += name;
            std::error_code ec;
            if (std::filesystem::is_regular_file(candidate, ec) &&
                ::access(candidate.c_str(), X_OK) == 0)
                return candidate;
        }
        at = end + 1;
    }
    return {};
}

std::string ProgramFilesFolder(const EditorPaths& paths) {
    const std::string& folder = paths.ProgramFolder;
    // An installed program's folder is the system's, even for root, who could write it.
    if (!paths.Installed && !folder.empty() && ::access(folder.c_str(), W_OK) == 0) return folder;
    std::string config = ConfigFolder();
    if (config.empty()) return folder;
    std::error_code ec;  // a folder that cannot be made shows up as files that cannot be written
    std::filesystem::create_directories(config, ec);
    return config;
}

std::string& ProgramPaths::Path(ProgramSetting setting) {
    switch (setting) {
        case ProgramSetting::Browser:
            return BrowserPath;
        case ProgramSetting::GraphicEditor:
            return GraphicEditorPath;
        case ProgramSetting::MapEditor:
            return MapEditorPath;
        case ProgramSetting::UserProgram:
            break;
    }
    return UserProgramPath;
}

std::string ProgramPaths::PathFile(ProgramSetting setting) const {
    return ProgramFilesFolder(paths_) + "/" + InfoFor(setting).PathFile;
}

std::string ProgramPaths::PathFileToRead(ProgramSetting setting) const {
    std::string file = PathFile(setting);
    std::error_code ec;
    if (std::filesystem::exists(file, ec) || paths_.ProgramFolder.empty()) return file;
    std::string beside = paths_.ProgramFolder + "/" + InfoFor(setting).PathFile;
    return std::filesystem::exists(beside, ec) ? beside : file;
}

bool ProgramPaths::AskForProgram(const char* title, const char* note) {
    FileDialogState& d = fileDialog_.State();
    d.Title = title;
    d.Filter = kProgramFilter;
    d.FilterIndex = 1;
    d.ExecutablesOnly = true;
    d.Note = note;
    d.StartFolder = kProgramsFolder;
    // Programs here have no extension, so the dialog's default extension is not added.
    const bool chosen = prompts_.ShowFileDialog(FileDialogKind::Open, d);
    d.ExecutablesOnly = false;
    d.Note.clear();
    d.StartFolder.clear();
    return chosen;
}

bool ProgramPaths::WritePathFile(ProgramSetting setting, const std::string& path) {
    // File names are bytes here: the path is written as it is, so it reads back unchanged.
    return WriteFileSafely(PathFile(setting), path, "\r\n").empty();
}

void ProgramPaths::InitProgramPath(ProgramSetting setting) {
    std::string& value = Path(setting);
    std::string bytes;
    switch (ReadPathFile(PathFileToRead(setting), bytes)) {
        case PathFileState::Read:
            value = FirstField(bytes);
            return;
        case PathFileState::Unreadable:
            value.clear();
            return;
        case PathFileState::Missing:
            break;
    }
    // The file name is left as the previous dialog left it; with none, the browser question
    // offers the desktop's opener, which a cancel takes back.
    std::string& name = fileDialog_.State().FileName;
    const bool offer = setting == ProgramSetting::Browser && name.empty();
    if (offer) name = FindProgramOnPath(kDesktopOpener);
    if (!AskForProgram(InfoFor(setting).StartUpTitle, InfoFor(setting).StartUpNote)) {
        if (offer) name.clear();
        return;
    }
    value = fileDialog_.State().FileName;
    // Not written, the question simply comes back at the next start.
    WritePathFile(setting, value);
}

void ProgramPaths::SelectProgramPath(ProgramSetting setting) {
    std::string& value = Path(setting);
    const std::string file = PathFile(setting);
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd >= 0) ::close(fd);
    std::string bytes;
    // A file that cannot be read leaves the program in use as it is.
    if (ReadPathFile(file, bytes) == PathFileState::Read) value = FirstField(bytes);
    fileDialog_.State().FileName = value;
    if (!AskForProgram(InfoFor(setting).SelectorTitle, "")) return;
    value = fileDialog_.State().FileName;
    if (!WritePathFile(setting, value))
        prompts_.Message(
            "The program is used for now, but it could not be kept for the "
            "next start: " +
                file + " cannot be written.",
            kAppTitle, MsgIcon::Exclamation);
}

}  // namespace tessary
