/*
 * Each start is recorded, then reported as failed if the path is empty or listed as missing, and
 * as successful otherwise.
 */
#pragma once
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/seams/program_launcher.h"

namespace tessary::test {

struct Launch {
    std::string program;
    std::optional<std::string> argument;
};

class FakeLauncher : public ProgramLauncher {
public:
    std::vector<Launch> launches;
    std::set<std::string> missing;  // programs that fail to start (besides the empty path)
    bool Start(const std::string& program, const std::optional<std::string>& argument) override {
        // Recorded before the outcome is decided, so failed starts are listed too.
        launches.push_back({program, argument});
        return !program.empty() && !missing.count(program);
    }
};

}  // namespace tessary::test
