#pragma once
// Where top-level windows go as they show: on the screen they open on, and clear of windows that
// float above all others (the project manager).
#include <QMargins>
#include <QRect>
#include <optional>
#include <vector>

class QWidget;

namespace tessary::app {

// The frame moved (and, when larger, shrunk) into the available area of its screen.
QRect KeepOnScreen(const QRect& frame, const QRect& available);

// The frame moved beside the obstacles (right, left, below or above the first it meets) into the
// available area, where that leaves it clear of all of them; else as it was. With mustShow at 0 or
// more only the frame's top mustShow pixels (a title, menus and toolbar) need be clear.
QRect ClearOf(const QRect& frame, const std::vector<QRect>& obstacles, const QRect& available,
              int mustShow = -1);

// Where a window goes so that no obstacle covers it: as it is when clear; else moved beside them
// (ClearOf); else, for a window that may be as small as `smallest`, shrunk into the largest
// area beside an obstacle; nullopt when none of that leaves it clear.
std::optional<QRect> PlaceClearOf(const QRect& frame, QSize smallest, int mustShow,
                                  const std::vector<QRect>& obstacles, const QRect& available);

// Places every top-level window as it shows (and once more after the window manager placed it),
// and writes the frame hints of customised windows.
void WatchTopLevelWindows();

}  // namespace tessary::app
