#include "app/shell/program.h"
#include "common/program_info.h"

namespace {

constexpr tessary::ProgramInfo kInfo{
    "tessary32",
    "[DOCUMENT | /p PROJECT.tsp]\n"
    "Tessary, an HTML source editor.\n"
    "\n"
    "  DOCUMENT        open the file in a document window; the whole command line is its path\n"
    "  /p PROJECT.tsp  open the project in the project manager\n"
    "  --help          show this help and exit\n"
    "  --version       show the version and exit\n"};

}  // namespace

int main(int argc, char** argv) {
    if (tessary::PrintInfoOption(argc, argv, kInfo)) return 0;
    return tessary::app::RunProgram(argc, argv);
}
