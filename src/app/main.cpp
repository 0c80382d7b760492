#include "app/shell/program.h"
#include "app/shell/qt_seams.h"
#include "core/shell/command_line_modes.h"

int main(int argc, char** argv) {
    // The modes without a window (--check-site, --publish, --help, --version) end here, before any
    // toolkit, window or bus is started; they only read the user's settings.
    tessary::app::QtSettings settings;
    tessary::CommandLineIo io;
    io.Settings = &settings;
    if (const std::optional<int> status = tessary::RunCommandLineMode(argc, argv, io))
        return *status;
    return tessary::app::RunProgram(argc, argv);
}
