/*
 * Runs the windowless modes from one table, which also supplies the usage text. RunCommandLineMode
 * compares the first argument with each row's option and calls that row's function with the
 * remaining arguments; the result is the exit status. No result means that no mode applies.
 */
#include "core/shell/command_line_modes.h"

#include <cstring>
#include <iterator>

#include "common/program_info.h"
#include "core/publish/publish_command_line.h"
#include "core/site/check_site_command.h"

namespace tessary {
namespace {

int PrintHelp(const std::vector<std::string>&, CommandLineIo& io) {
    const std::string usage = CommandLineUsage();
    std::fwrite(usage.data(), 1, usage.size(), io.Out);
    return 0;
}

int PrintVersion(const std::vector<std::string>&, CommandLineIo& io) {
    std::fprintf(io.Out, "tessary32 %s\n", ProgramVersion());
    return 0;
}

// Rebuilds a full command line, since the publish code takes argv with the program name and the
// option in front. The pointers borrow from args, which outlives the call. When that code returns
// no status, 2 is used.
int RunPublish(const std::vector<std::string>& args, CommandLineIo& io) {
    std::vector<const char*> argv{"tessary32", "--publish"};
    for (const std::string& a : args) argv.push_back(a.c_str());
    return publish::RunPublishCommandLine(int(argv.size()), argv.data(), io.Out, io.Err)
        .value_or(2);
}

// A new mode is one more row.
constexpr CommandLineMode kModes[] = {
    {site::kCheckSiteOption, site::kCheckSiteArguments,
     "check every page of the project: one row a finding, FILE:LINE:COLUMN: SEVERITY: MESSAGE",
     &site::RunCheckSiteCommand},
    {"--publish", "PROJECT.tsp [--to sftp://USER@HOST[:PORT]/FOLDER] [--overwrite-changed]",
     "publish the project's changed files over SFTP, without a window", &RunPublish},
    {"--help", "", "show this help and exit", &PrintHelp},
    {"--version", "", "show the version and exit", &PrintVersion},
};

}  // namespace

std::span<const CommandLineMode> CommandLineModes() {
    return kModes;
}

std::string CommandLineUsage() {
    std::string s =
        "Usage: tessary32 [DOCUMENT | /p PROJECT.tsp]\n"
        "Tessary, an HTML source editor.\n"
        "\n"
        "  DOCUMENT        open the file in a document window; the whole command line is its path\n"
        "  /p PROJECT.tsp  open the project in the project manager\n"
        "\n"
        "Without a window:\n";
    for (const CommandLineMode& m : kModes) {
        // For --version this gives the option on one line and its help on the next, indented by
        // six spaces.
        std::string head = std::string("  ") + m.Option;
        if (*m.Arguments) head += std::string(" ") + m.Arguments;
        s += head + "\n      " + m.Help + "\n";
    }
    s += "\n"
         "--check-site: --folder checks every HTML file under the project file's folder,\n"
         "--links-only leaves out Check HTML's structure problems, --start-page names a page\n"
         "besides the project's first entry that no link needs to reach. Exit status 1 when\n"
         "an error was found, 0 otherwise, 2 when the project cannot be read.\n";
    return s;
}

// Only argv[1] can name a mode, and it must match exactly. "tessary32 --help" runs the help, while
// "tessary32 --help notes.html" has argc 3 and returns nothing. A mode that takes arguments runs
// even when none follow, with an empty list.
std::optional<int> RunCommandLineMode(int argc, const char* const* argv, CommandLineIo& io) {
    if (argc < 2) return std::nullopt;
    for (const CommandLineMode& m : kModes) {
        if (std::strcmp(argv[1], m.Option) != 0) continue;
        // --help and --version stand alone, as before; anything after them is a document's name.
        if (!*m.Arguments && argc != 2) return std::nullopt;
        return m.Run(std::vector<std::string>(argv + 2, argv + argc), io);
    }
    return std::nullopt;
}

}  // namespace tessary
