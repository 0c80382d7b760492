#include "app/shell/window_topmost.h"

#include <QWidget>
#include <QWindow>

#include "app/shell/window_decorations.h"

namespace tessary::app {

void SetWindowTopmost(QWidget* window, bool onTop) {
    if (!window) return;
    Qt::WindowFlags flags = window->windowFlags();
    flags.setFlag(Qt::WindowStaysOnTopHint, onTop);
    // QWidget::setWindowFlags would hide the window and recreate it; the widget only records the
    // flags here, and a window already on screen changes its band in place.
    window->overrideWindowFlags(flags);
    if (QWindow* handle = window->windowHandle()) {
        handle->setFlags(flags);
        // Setting the flags rewrites the frame hints with the functions alone.
        ApplyDecorationHints(window);
    }
}

}  // namespace tessary::app
