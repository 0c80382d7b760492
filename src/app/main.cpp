#include "app/shell/program.h"

int main(int argc, char** argv) { return tessary::app::RunProgram(argc, argv); }
