#pragma once
// The modes of the command line that run without a window: each takes its arguments, writes its
// rows to the output and its summary to the error stream, and ends with its exit status. None of
// them starts a window or touches the session bus, and none writes a file of the user's.
#include <cstdio>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace tessary {

class SettingsStore;

struct CommandLineIo {
    std::FILE* Out = stdout;
    std::FILE* Err = stderr;
    // The user's settings, only read; nullptr where there are none.
    const SettingsStore* Settings = nullptr;
};

struct CommandLineMode {
    const char* Option;     // "--check-site"
    const char* Arguments;  // what follows the option in the usage, "" for none
    const char* Help;       // one line for --help
    // args: what follows the option.
    int (*Run)(const std::vector<std::string>& args, CommandLineIo& io);
};

// Every mode, in the order --help lists them.
std::span<const CommandLineMode> CommandLineModes();

// The usage text of tessary32 --help: the window program's own forms, then every mode.
std::string CommandLineUsage();

// Runs the mode the first argument names; nothing when it names none (the editor then starts).
std::optional<int> RunCommandLineMode(int argc, const char* const* argv, CommandLineIo& io);

}  // namespace tessary
