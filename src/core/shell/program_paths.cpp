#include "core/shell/program_paths.h"

#include "core/shell/editor.h"

namespace tessary {

void ProgramPaths::InitProgramPath(ProgramSetting) {}
void ProgramPaths::SelectProgramPath(ProgramSetting) {}

}  // namespace tessary
