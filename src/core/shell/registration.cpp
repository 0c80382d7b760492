#include "core/shell/registration.h"

#include "core/shell/editor.h"

namespace tessary {

void RegisterProjectFileType(Editor&) {}

}  // namespace tessary
