#pragma once
// tessary32 --check-site PROJECT.tsp: Check Site for scripts and CI jobs.
#include <string>
#include <vector>

#include "core/shell/command_line_modes.h"

namespace tessary::site {

inline constexpr char kCheckSiteOption[] = "--check-site";
inline constexpr char kCheckSiteArguments[] =
    "PROJECT.tsp [--folder] [--links-only] [--start-page PAGE]";

// One row a finding on the output, FILE relative to the project file's folder; the summary on
// the error stream. Exit status 1 when any row is an error, 0 otherwise, 2 when the project
// cannot be read or the arguments are wrong.
int RunCheckSiteCommand(const std::vector<std::string>& args, CommandLineIo& io);

}  // namespace tessary::site
