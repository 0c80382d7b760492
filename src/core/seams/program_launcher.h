#pragma once
// Starts external programs: directly, never through a shell, the argument as one argv element.
#include <optional>
#include <string>

namespace tessary {

class ProgramLauncher {
public:
    virtual ~ProgramLauncher() = default;
    // True when the program started. Without an argument the program gets no argument at all; an
    // empty argument is still passed as one (empty) argument.
    virtual bool Start(const std::string& program, const std::optional<std::string>& argument) = 0;
};

}  // namespace tessary
