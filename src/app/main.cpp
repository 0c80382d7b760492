#include "app/shell/program.h"
#include "common/program_info.h"
#include "core/publish/publish_command_line.h"

namespace {

constexpr tessary::ProgramInfo kInfo{
    "tessary32",
    "[DOCUMENT | /p PROJECT.tsp]\n"
    "Tessary, an HTML source editor.\n"
    "\n"
    "  DOCUMENT        open the file in a document window; the whole command line is its path\n"
    "  /p PROJECT.tsp  open the project in the project manager\n"
    "  --publish PROJECT.tsp [--to sftp://USER@HOST[:PORT]/FOLDER] [--overwrite-changed]\n"
    "                  publish the project's changed files over SFTP, without a window\n"
    "  --help          show this help and exit\n"
    "  --version       show the version and exit\n"};

}  // namespace

int main(int argc, char** argv) {
    if (tessary::PrintInfoOption(argc, argv, kInfo)) return 0;
    if (const auto status = tessary::publish::RunPublishCommandLine(argc, argv)) return *status;
    return tessary::app::RunProgram(argc, argv);
}
