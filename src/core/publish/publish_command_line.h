#pragma once
// tessary32 --publish PROJECT.tsp [--to sftp://USER@HOST[:PORT]/FOLDER] [--overwrite-changed]
//
// Publishes without a window or a bus, for scripts: the target from the project's publish
// settings unless --to names one; the login with the user's SSH agent or default key (or the key
// file the settings name, if it needs no passphrase); known_hosts checked, an unknown or changed
// host key failing with its fingerprint. One line per file, "FILE:1:1: SEVERITY: MESSAGE"; exit
// status 0 when every file was sent or unchanged, 1 otherwise. Nothing of the user's is written
// but the publish record.
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace tessary::publish {

inline constexpr char kPublishOption[] = "--publish";
inline constexpr char kPublishArguments[] =
    "PROJECT.tsp [--to sftp://USER@HOST[:PORT]/FOLDER] [--overwrite-changed]";

// The publish of what follows the option; its exit status.
int RunPublishCommand(const std::vector<std::string>& args, std::FILE* out, std::FILE* err);

// The exit status when the command line asks for a publish; nothing otherwise.
std::optional<int> RunPublishCommandLine(int argc, const char* const* argv, std::FILE* out = stdout,
                                         std::FILE* err = stderr);

}  // namespace tessary::publish
