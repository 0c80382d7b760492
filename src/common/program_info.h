#pragma once
// "--help" and "--version" of both programs: printed before anything else starts, so they need
// no display, touch no bus and create no file.
#include <string>

namespace tessary {

// The version both programs report.
const char* ProgramVersion();

struct ProgramInfo {
    const char* Name;   // "tessary32"
    const char* Usage;  // the lines after "Usage: "
};

// When the command line is only "--help" or "--version", prints the answer to standard output and
// returns true; the program then ends with status 0.
bool PrintInfoOption(int argc, const char* const* argv, const ProgramInfo& info);

}  // namespace tessary
