/*
 * Tells an X11 window manager which functions and frame parts a customised window has.
 * DecorationHintsFor turns Qt's window flags into two bit sets and touches no window;
 * ApplyDecorationHints checks that the window can take hints, works out whether its size is fixed,
 * and writes the result as a property of the native window. Each write replaces the property's
 * former value.
 */
#include "app/shell/window_decorations.h"

#include <xcb/xcb.h>

#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

namespace tessary::app {

MotifHints DecorationHintsFor(Qt::WindowFlags f, bool fixedSize) {
    MotifHints h;
    h.flags = MotifHints::kFunctions | MotifHints::kDecorations;
    h.functions = MotifHints::kFuncMove;
    // The decorations flag is set while the decoration bits stay 0, which asks for a bare window;
    // moving stays allowed.
    if (f & Qt::FramelessWindowHint) return h;
    h.decorations = MotifHints::kDecorBorder;
    if (!fixedSize) {
        h.functions |= MotifHints::kFuncResize;
        h.decorations |= MotifHints::kDecorResizeHandle;
    }
    if (f & Qt::WindowTitleHint) h.decorations |= MotifHints::kDecorTitle;
    if (f & Qt::WindowSystemMenuHint) h.decorations |= MotifHints::kDecorMenu;
    if (f & Qt::WindowMinimizeButtonHint) {
        h.functions |= MotifHints::kFuncMinimize;
        h.decorations |= MotifHints::kDecorMinimize;
    }
    if (f & Qt::WindowMaximizeButtonHint) {
        h.functions |= MotifHints::kFuncMaximize;
        h.decorations |= MotifHints::kDecorMaximize;
    }
    // Motif has no close decoration: the close box follows the close function.
    if (f & Qt::WindowCloseButtonHint) h.functions |= MotifHints::kFuncClose;
    return h;
}

void ApplyDecorationHints(QWidget* window) {
    if (!window || !window->isWindow() || !window->windowHandle()) return;
    const Qt::WindowFlags f = window->windowFlags();
    // Without customisation Qt's own hints already name every box.
    if (!(f & Qt::CustomizeWindowHint)) return;
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->connection()) return;
    xcb_connection_t* c = x11->connection();
    // Equal smallest and largest sizes rule out resizing just as the fixed-size flag does.
    const bool fixed =
        (f & Qt::MSWindowsFixedSizeDialogHint) || (window->minimumSize() == window->maximumSize());
    const MotifHints h = DecorationHintsFor(f, fixed);
    static const char kName[] = "_MOTIF_WM_HINTS";
    xcb_intern_atom_reply_t* atom =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, sizeof kName - 1, kName), nullptr);
    if (!atom) return;  // no atom, no hints: the frame keeps what Qt set
    // Format 32 sends the five fields as 32-bit values in this order; one atom serves as both the
    // property's name and its type.
    const std::uint32_t data[5] = {h.flags, h.functions, h.decorations, h.inputMode, h.status};
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, xcb_window_t(window->winId()), atom->atom,
                        atom->atom, 32, 5, data);
    xcb_flush(c);
    free(atom);
}

}  // namespace tessary::app
