#pragma once
// Puts a top-level window into the topmost band or takes it out, without moving, resizing or
// activating it.
class QWidget;

namespace tessary::app {

void SetWindowTopmost(QWidget* window, bool onTop);

}  // namespace tessary::app
