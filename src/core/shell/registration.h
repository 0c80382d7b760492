#pragma once
// Registers the project file type (".tsp", "TessaryProject") with the desktop at every start.
namespace tessary {
class Editor;
// Failures are ignored.
void RegisterProjectFileType(Editor& editor);
}  // namespace tessary
