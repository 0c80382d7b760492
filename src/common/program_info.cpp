/*
 * Answers "--version" and "--help" when one of them is the sole argument, and otherwise leaves the
 * command line to the caller.
 */
#include "common/program_info.h"

#include <cstdio>
#include <cstring>

#ifndef TESSARY_VERSION
#define TESSARY_VERSION "0"
#endif

namespace tessary {

const char* ProgramVersion() {
    return TESSARY_VERSION;
}

bool PrintInfoOption(int argc, const char* const* argv, const ProgramInfo& info) {
    if (argc != 2) return false;
    if (std::strcmp(argv[1], "--version") == 0) {
        std::printf("%s %s\n", info.Name, ProgramVersion());
    } else if (std::strcmp(argv[1], "--help") == 0) {
        // No line break is added here, unlike for the version, so Usage carries its own.
        std::printf("Usage: %s %s", info.Name, info.Usage);
    } else {
        return false;
    }
    std::fflush(stdout);
    return true;
}

}  // namespace tessary
