#pragma once
// Where top-level windows go as they show: on the screen they open on, and clear of windows that
// float above all others (the project manager).
#include <QMargins>
#include <QRect>
#include <vector>

class QWidget;

namespace tessary::app {

// The frame moved (and, when larger, shrunk) into the available area of its screen.
QRect KeepOnScreen(const QRect& frame, const QRect& available);

// The frame moved beside the obstacles (right, left, below or above the first it meets) into the
// available area, where that leaves it clear of all of them; else as it was.
QRect ClearOf(const QRect& frame, const std::vector<QRect>& obstacles, const QRect& available);

// Places every top-level window as it shows (and once more after the window manager placed it),
// and writes the frame hints of customised windows.
void WatchTopLevelWindows();

}  // namespace tessary::app
