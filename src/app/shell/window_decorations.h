#pragma once
// The buttons a window manager draws on a window's frame. Qt tells window managers only which
// functions a customised window allows; those that draw from the Motif decoration hints then show
// a close, minimise and maximise box on every dialog. These hints name the decorations as well.
#include <Qt>
#include <cstdint>

class QWidget;

namespace tessary::app {

struct MotifHints {
    enum : std::uint32_t { kFunctions = 1, kDecorations = 2 };
    enum : std::uint32_t {
        kFuncResize = 2,
        kFuncMove = 4,
        kFuncMinimize = 8,
        kFuncMaximize = 16,
        kFuncClose = 32
    };
    enum : std::uint32_t {
        kDecorBorder = 2,
        kDecorResizeHandle = 4,
        kDecorTitle = 8,
        kDecorMenu = 16,
        kDecorMinimize = 32,
        kDecorMaximize = 64
    };
    std::uint32_t flags = 0;
    std::uint32_t functions = 0;
    std::uint32_t decorations = 0;
    std::uint32_t inputMode = 0;
    std::uint32_t status = 0;
};

// The hints of a window with these flags; a fixed-size window has no resize handle or function.
MotifHints DecorationHintsFor(Qt::WindowFlags flags, bool fixedSize);

// Writes the hints of a top-level window that customises its frame buttons, on X11 only; call it
// when its native window exists and again after each change of its flags.
void ApplyDecorationHints(QWidget* window);

}  // namespace tessary::app
