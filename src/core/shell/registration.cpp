/*
 * Writes a MIME package and a desktop entry into the user's data folder and takes the old entry
 * out of mimeapps.list. The overload for EditorPaths picks the program and the folders and hands
 * RunTool to the other overload, which does the work. New texts are compared with the files on
 * disk, so a start that changes nothing writes nothing. The database tools run after the files
 * they read are in place, and only when one of those changed or the cache is missing.
 */
#include "core/shell/registration.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "core/documents/file_io.h"

extern char** environ;

namespace tessary {
namespace {

// Empty when neither variable holds an absolute path; RegisterProjectFileType then skips that
// folder. With HOME=/home/u and XDG_DATA_HOME unset, the data folder is /home/u/.local/share.
std::string HomeOr(const char* variable, const char* underHome) {
    const char* v = std::getenv(variable);
    if (v && v[0] == '/') return v;  // the base directory rules ignore relative values
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/') return std::string(home) + "/" + underHome;
    return {};
}

// Writes the file when its content differs; true when it was (re)written.
bool WriteIfChanged(const std::string& path, const std::string& content) {
    ReadResult old = ReadWholeFile(path);
    // A file that cannot be read counts as different, so a missing one is created, along with its
    // folders.
    if (old.ok && old.bytes == content) return false;
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    return WriteFileSafely(path, content).empty();
}

// A desktop entry's string values escape these; the Exec quoting comes first.
std::string EscapeDesktopString(std::string_view s) {
    std::string out;
    for (char c : s) {
        switch (c) {
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\r':
                out += "\\r";
                break;
            default:
                out += c;
        }
    }
    return out;
}

}  // namespace

RegistrationFolders RegistrationFoldersFromEnvironment() {
    return {HomeOr("XDG_DATA_HOME", ".local/share"), HomeOr("XDG_CONFIG_HOME", ".config")};
}

// Applies two layers that the desktop undoes in reverse: the Exec quoting, then the escapes of a
// string value. /opt/a$b/t first becomes "/opt/a\$b/t" with its quotes, and then "/opt/a\\$b/t".
std::string DesktopExecProgram(std::string_view programPath) {
    constexpr std::string_view reserved = " \t\n\"'\\><~|&;$*?#()`";
    const bool quote = programPath.find_first_of(reserved) != std::string_view::npos;
    std::string arg;
    if (quote) arg += '"';
    for (char c : programPath) {
        // These four stay special inside double quotes. All of them are in reserved, so a path
        // that holds one is quoted.
        if (quote && (c == '"' || c == '`' || c == '$' || c == '\\')) arg += '\\';
        if (c == '%') arg += '%';  // "%%" is a literal percent sign, not a field code
        arg += c;
    }
    if (quote) arg += '"';
    return EscapeDesktopString(arg);
}

// The glob belongs to the project type alone; a ".tsp" file reaches the build copy's entry through
// the sub-class-of link to the parent type.
std::string ProjectMimePackage() {
    return std::string(
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
               "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
               "  <mime-type type=\"") +
           kProjectMimeType + "\">\n    <comment>" + kProjectTypeName +
           "</comment>\n"
           "    <sub-class-of type=\"" +
           kBuildCopyMimeType +
           "\"/>\n"
           "    <glob pattern=\"*.tsp\"/>\n"
           "  </mime-type>\n"
           "  <mime-type type=\"" +
           kBuildCopyMimeType + "\">\n    <comment>" + kProjectTypeName +
           "</comment>\n"
           "    <sub-class-of type=\"text/plain\"/>\n"
           "  </mime-type>\n"
           "</mime-info>\n";
}

// TryExec is a plain path, not a command line, so it gets the string escapes but neither quotes
// nor doubled percent signs.
std::string ProjectDesktopEntry(std::string_view programPath) {
    return std::string(
               "[Desktop Entry]\n"
               "Type=Application\n"
               "Name=Tessary (build copy)\n"
               "Comment=HTML source editor, run from its build folder\n"
               "Exec=") +
           DesktopExecProgram(programPath) +
           " /p %f\n"
           "TryExec=" +
           EscapeDesktopString(programPath) +
           "\n"
           "MimeType=" +
           kBuildCopyMimeType +
           ";\n"
           "NoDisplay=true\n"
           "Terminal=false\n";
}

bool IsOldBuildDesktopEntry(std::string_view entry) {
    constexpr std::string_view before =
        "[Desktop Entry]\nType=Application\nName=Tessary\nComment=HTML source editor\nExec=";
    constexpr std::string_view after =
        " /p %f\nMimeType=application/x-tessaryproject;\nTerminal=false\n"
        "Categories=Development;WebDevelopment;\n";
    // Keeps the two fixed parts from overlapping and the length of the program part below from
    // wrapping around.
    if (entry.size() < before.size() + after.size()) return false;
    if (entry.substr(0, before.size()) != before) return false;
    if (entry.substr(entry.size() - after.size()) != after) return false;
    const std::string_view exec =
        entry.substr(before.size(), entry.size() - before.size() - after.size());
    // Only the program may vary. A line break here means that lines were added, so the entry is
    // not taken for ours and stays.
    return !exec.empty() && exec.find('\n') == std::string_view::npos;
}

std::string WithoutOldAssociation(std::string_view mimeapps) {
    // The "=" belongs to the key: without it the build copy's type, which begins with the same
    // text, would match too.
    const std::string key = std::string(kProjectMimeType) + "=";
    auto trimmed = [](std::string_view l) {
        while (!l.empty() && (l.back() == ' ' || l.back() == '\r' || l.back() == '\t'))
            l.remove_suffix(1);
        while (!l.empty() && (l.front() == ' ' || l.front() == '\t')) l.remove_prefix(1);
        return l;
    };
    bool inAssociations = false;
    std::string out;
    for (std::size_t at = 0; at < mimeapps.size();) {
        std::size_t end = mimeapps.find('\n', at);
        // A line is taken with its line break, so that copying it to the output keeps its bytes;
        // the last one may have none.
        end = end == std::string_view::npos ? mimeapps.size() : end + 1;
        const std::string_view line = mimeapps.substr(at, end - at);
        at = end;
        const std::string_view t = trimmed(line.substr(0, line.find('\n')));
        if (!t.empty() && t.front() == '[') {
            // Each header sets this anew, so a list under another header, such as "[Removed
            // Associations]", is copied unchanged.
            inAssociations = t == "[Added Associations]" || t == "[Default Applications]";
        } else if (inAssociations && t.substr(0, key.size()) == key) {
            std::vector<std::string_view> kept;
            bool removed = false;
            const std::string_view value = t.substr(key.size());
            for (std::size_t from = 0; from < value.size();) {
                std::size_t to = value.find(';', from);
                if (to == std::string_view::npos) to = value.size();
                const std::string_view item = trimmed(value.substr(from, to - from));
                if (item == kOldDesktopEntryName)
                    removed = true;
                else if (!item.empty())
                    kept.push_back(item);
                from = to + 1;
            }
            // Only a line that named the old entry is rebuilt: "tessary32.desktop;other.desktop;"
            // becomes "other.desktop;", and a line with nothing else in its list is dropped whole.
            if (removed) {
                if (kept.empty()) continue;
                out += key;
                for (std::string_view item : kept) {
                    out += item;
                    out += ';';
                }
                // Puts back the line's own ending, "\n" or "\r\n", or none at the end of the file.
                const std::size_t content = line.find_last_not_of("\r\n");
                out += line.substr(content == std::string_view::npos ? 0 : content + 1);
                continue;
            }
        }
        out += line;
    }
    return out;
}

bool RunTool(const std::vector<std::string>& argv, std::chrono::milliseconds timeout) {
    if (argv.empty()) return false;
    std::vector<char*> args;
    // The pointers lead into argv's strings, which outlive the call that starts the program.
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    if (posix_spawn_file_actions_init(&actions) != 0) return false;
    for (int fd : {0, 1, 2})
        posix_spawn_file_actions_addopen(&actions, fd, "/dev/null", fd == 0 ? O_RDONLY : O_WRONLY,
                                         0);
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return false;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    int status = 0;
    for (;;) {
        // Returns 0 while the tool still runs, so the loop goes on to the deadline test and sleeps
        // 5 ms. A tool ended by a signal counts as failed.
        const pid_t r = ::waitpid(pid, &status, WNOHANG);
        if (r == pid) return WIFEXITED(status) && WEXITSTATUS(status) == 0;
        if (r < 0 && errno != EINTR) return false;
        if (std::chrono::steady_clock::now() >= deadline) {
            ::kill(pid, SIGKILL);
            // The killed child must still be waited for, or it would stay behind as a zombie for
            // as long as the editor runs.
            while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
            }
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

void RegisterProjectFileType(std::string_view programPath, const RegistrationFolders& folders,
                             const ToolRunner& run) {
    if (!folders.DataHome.empty()) {
        std::error_code ec;
        // A database that an earlier start could not build is built now.
        const std::string mime = folders.DataHome + "/mime";
        // The write stands first in the condition so that it happens even when the cache is
        // missing.
        if (WriteIfChanged(mime + "/packages/" + kMimePackageName, ProjectMimePackage()) ||
            !std::filesystem::exists(mime + "/mime.cache", ec))
            run({"update-mime-database", mime});
        const std::string apps = folders.DataHome + "/applications";
        bool changed =
            WriteIfChanged(apps + "/" + kDesktopEntryName, ProjectDesktopEntry(programPath));
        const std::string old = apps + "/" + kOldDesktopEntryName;
        ReadResult oldEntry = ReadWholeFile(old);
        // An entry under the old name with any other content, such as an installed package's or
        // the user's own, is left alone.
        if (oldEntry.ok && IsOldBuildDesktopEntry(oldEntry.bytes))
            changed |= std::filesystem::remove(old, ec);
        if (changed || !std::filesystem::exists(apps + "/mimeinfo.cache", ec))
            run({"update-desktop-database", apps});
    }
    if (!folders.ConfigHome.empty()) {
        // Only a list that names the old entry is rewritten; none is created.
        const std::string list = folders.ConfigHome + "/mimeapps.list";
        ReadResult old = ReadWholeFile(list);
        if (old.ok) WriteIfChanged(list, WithoutOldAssociation(old.bytes));
    }
}

void RegisterProjectFileType(const EditorPaths& paths) {
    // An installed copy is registered by the files its package installed.
    if (paths.Installed) return;
    std::string program = paths.ProgramPath;
    // Without a known program path, the program is taken to be tessary32 in its own folder.
    if (program.empty()) program = paths.ProgramFolder + "/tessary32";
    RegisterProjectFileType(program, RegistrationFoldersFromEnvironment(),
                            [](const std::vector<std::string>& argv) { return RunTool(argv); });
}

}  // namespace tessary
