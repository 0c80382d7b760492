// The frame hints name the boxes a window has, not only what it allows.
#include "app/shell/window_decorations.h"

#include <gtest/gtest.h>

namespace tessary {
namespace {

using app::MotifHints;

TEST(WindowDecorations, HintsNameTheBoxesOfEachKindOfWindow) {
    // CustomizeWindowHint switches off Qt's default boxes, so the window has only those named
    // here, which is a title and no more.
    const Qt::WindowFlags wizard = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                   Qt::MSWindowsFixedSizeDialogHint;
    // Each case gives the window's flags, whether its size is fixed, and the expected masks.
    // Functions are what the window allows and decorations what its frame draws. The second case
    // adds a close box, which changes only the functions. The third is not fixed and gains both
    // the resize function and the resize handle.
    const struct {
        Qt::WindowFlags flags;
        bool fixed;
        std::uint32_t functions, decorations;
    } cases[] = {
        // Title only: no close, minimise or maximise box, no resize handle.
        {wizard, true, MotifHints::kFuncMove, MotifHints::kDecorBorder | MotifHints::kDecorTitle},
        {wizard | Qt::WindowCloseButtonHint, true, MotifHints::kFuncMove | MotifHints::kFuncClose,
         MotifHints::kDecorBorder | MotifHints::kDecorTitle},
        {Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
             Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint,
         false,
         MotifHints::kFuncMove | MotifHints::kFuncResize | MotifHints::kFuncMinimize |
             MotifHints::kFuncMaximize | MotifHints::kFuncClose,
         MotifHints::kDecorBorder | MotifHints::kDecorResizeHandle | MotifHints::kDecorTitle |
             MotifHints::kDecorMenu | MotifHints::kDecorMinimize | MotifHints::kDecorMaximize},
    };
    for (const auto& c : cases) {
        const MotifHints h = app::DecorationHintsFor(c.flags, c.fixed);
        // In Motif hints this field tells the window manager which of the others to read, so both
        // bits must be set for the two masks to count.
        EXPECT_EQ(h.flags, MotifHints::kFunctions | MotifHints::kDecorations);
        EXPECT_EQ(h.functions, c.functions) << c.flags;
        EXPECT_EQ(h.decorations, c.decorations) << c.flags;
    }
}

}  // namespace
}  // namespace tessary
