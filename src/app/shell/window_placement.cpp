#include "app/shell/window_placement.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QScreen>
#include <QWidget>
#include <algorithm>

#include "app/shell/app.h"
#include "app/shell/frm_mdi.h"
#include "app/shell/window_decorations.h"
#include "app/shell/window_topmost.h"

namespace tessary::app {

QRect KeepOnScreen(const QRect& frame, const QRect& available) {
    if (available.isEmpty()) return frame;
    QRect r = frame;
    r.setWidth(std::min(r.width(), available.width()));
    r.setHeight(std::min(r.height(), available.height()));
    if (r.right() > available.right()) r.moveRight(available.right());
    if (r.bottom() > available.bottom()) r.moveBottom(available.bottom());
    if (r.left() < available.left()) r.moveLeft(available.left());
    if (r.top() < available.top()) r.moveTop(available.top());
    return r;
}

namespace {

// The part of the frame that must not be covered.
QRect MustShowPart(const QRect& frame, int mustShow) {
    if (mustShow < 0) return frame;
    return QRect(frame.topLeft(), QSize(frame.width(), std::min(mustShow, frame.height())));
}

bool IsClear(const QRect& frame, const std::vector<QRect>& obstacles, const QRect& available,
             int mustShow) {
    if (!available.isEmpty() && !available.contains(frame)) return false;
    const QRect part = MustShowPart(frame, mustShow);
    return std::none_of(obstacles.begin(), obstacles.end(),
                        [&](const QRect& o) { return o.intersects(part); });
}

}  // namespace

QRect ClearOf(const QRect& frame, const std::vector<QRect>& obstacles, const QRect& available,
              int mustShow) {
    auto clear = [&](const QRect& r) { return IsClear(r, obstacles, available, mustShow); };
    if (clear(frame)) return frame;
    const int partHeight = MustShowPart(frame, mustShow).height();
    for (const QRect& o : obstacles) {
        if (!o.intersects(MustShowPart(frame, mustShow))) continue;
        QRect right = frame, left = frame, below = frame, above = frame;
        right.moveLeft(o.right() + 1);
        left.moveRight(o.left() - 1);
        below.moveTop(o.bottom() + 1);
        above.moveTop(o.top() - partHeight);
        const struct {
            QRect r;
            bool beside;
        } candidates[] = {{right, true}, {left, true}, {below, false}, {above, false}};
        for (auto [c, beside] : candidates) {
            // Slid along the obstacle's side back onto the screen where it sticks out.
            if (!available.isEmpty()) {
                if (beside)
                    c.moveTop(
                        std::clamp(c.top(), available.top(),
                                   std::max(available.top(), available.bottom() - c.height() + 1)));
                else
                    c.moveLeft(
                        std::clamp(c.left(), available.left(),
                                   std::max(available.left(), available.right() - c.width() + 1)));
            }
            if (clear(c)) return c;
        }
    }
    return frame;
}

std::optional<QRect> PlaceClearOf(const QRect& frame, QSize smallest, int mustShow,
                                  const std::vector<QRect>& obstacles, const QRect& available) {
    const QRect moved = ClearOf(frame, obstacles, available, mustShow);
    if (IsClear(moved, obstacles, available, mustShow)) return moved;
    if (available.isEmpty()) return std::nullopt;
    smallest = smallest.boundedTo(frame.size());
    std::optional<QRect> best;
    auto area = [](const QRect& r) { return qint64(r.width()) * r.height(); };
    for (const QRect& o : obstacles) {
        if (!o.intersects(frame)) continue;
        const QRect beside[] = {
            QRect(QPoint(o.right() + 1, available.top()), available.bottomRight()),
            QRect(available.topLeft(), QPoint(o.left() - 1, available.bottom())),
            QRect(QPoint(available.left(), o.bottom() + 1), available.bottomRight()),
            QRect(available.topLeft(), QPoint(available.right(), o.top() - 1)),
        };
        for (const QRect& room : beside) {
            if (room.width() < smallest.width() || room.height() < smallest.height()) continue;
            const QRect c =
                KeepOnScreen(QRect(frame.topLeft(), frame.size().boundedTo(room.size())),
                             room.intersected(available));
            if (IsClear(c, obstacles, available, -1) && (!best || area(c) > area(*best))) best = c;
        }
    }
    return best;
}

namespace {

constexpr const char* kAwaitingPlacement = "tessaryAwaitsPlacement";
// Kept above the floating windows because no place beside them shows it whole.
constexpr const char* kRaisedAbove = "tessaryRaisedAbove";

bool Placeable(const QWidget* w) {
    if (!w->isWindow()) return false;
    switch (w->windowType()) {
        case Qt::Window:
        case Qt::Dialog:
        case Qt::Tool:
            return true;
        default:
            return false;
    }
}

// Room the window manager's frame takes, as measured on a window it framed already.
QMargins FrameMargins(const QWidget* w) {
    auto of = [](const QWidget* x) {
        const QRect f = x->frameGeometry(), g = x->geometry();
        return QMargins(g.left() - f.left(), g.top() - f.top(), f.right() - g.right(),
                        f.bottom() - g.bottom());
    };
    QMargins m = of(w);
    if (!m.isNull()) return m;
    for (const QWidget* other : QApplication::topLevelWidgets())
        if (other != w && other->isVisible() && Placeable(other) && !of(other).isNull())
            return of(other);
    return m;
}

bool IsMainWindow(const QWidget* w) {
    return App::HasInstance() && w == &App::Instance().mainWindow();
}

// The top of the main window that must show: its title, menus and toolbar.
int MainWindowStrip(const QWidget* w, const QMargins& m) {
    const frmMDI& main = App::Instance().mainWindow();
    const QWidget* last = main.toolbarShown() ? main.toolbar() : main.menuWidget();
    const int inside = last ? last->mapTo(w, QPoint(0, last->height())).y() : 0;
    return m.top() + std::max(inside, 1);
}

void Place(QWidget* w) {
    if (w->isMaximized() || w->isFullScreen() || w->isMinimized()) return;
    QScreen* screen = w->screen();
    if (!screen) return;
    const QRect available = screen->availableGeometry();
    const QMargins m = FrameMargins(w);
    // Until the window manager has framed the window, a move places its inside, not its frame.
    const bool framed = w->frameGeometry() != w->geometry();
    QRect frame = w->geometry().marginsAdded(m);
    QRect placed = KeepOnScreen(frame, available);
    // A window opens where no window that floats above all others covers it (the main window:
    // its title, menus and toolbar), at a smaller size where it has one that fits beside them, or
    // else above them. A window that floats itself stays where it is.
    const bool raisedHere = w->property(kRaisedAbove).toBool();
    if (!w->windowFlags().testFlag(Qt::WindowStaysOnTopHint) || raisedHere) {
        std::vector<QRect> floating;
        for (const QWidget* other : QApplication::topLevelWidgets())
            if (other != w && other->isVisible() && Placeable(other) &&
                other->windowFlags().testFlag(Qt::WindowStaysOnTopHint) &&
                !other->property(kRaisedAbove).toBool())
                floating.push_back(other->frameGeometry());
        const bool main = IsMainWindow(w);
        QSize smallest = placed.size();
        if (!main && w->minimumSize() != w->maximumSize()) {
            // Not so small that it no longer serves: two thirds of its size at least.
            const QSize least = w->minimumSizeHint().expandedTo(w->minimumSize()).grownBy(m);
            smallest = least.expandedTo(placed.size() * 2 / 3);
        }
        const std::optional<QRect> spot =
            PlaceClearOf(placed, smallest, main ? MainWindowStrip(w, m) : -1, floating, available);
        if (spot) {
            placed = *spot;
            if (raisedHere) {
                w->setProperty(kRaisedAbove, false);
                SetWindowTopmost(w, false);
            }
        } else if (!main && !raisedHere) {
            w->setProperty(kRaisedAbove, true);
            SetWindowTopmost(w, true);
        }
    }
    if (placed == frame) return;
    const QRect inner = placed.marginsRemoved(m);
    if (inner.size() != w->size() && w->minimumSize() != w->maximumSize()) w->resize(inner.size());
    w->move(framed ? placed.topLeft() : inner.topLeft());
}

class TopLevelWatcher : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* o, QEvent* e) override {
        const QEvent::Type t = e->type();
        if ((t != QEvent::Show && t != QEvent::ShowToParent && t != QEvent::Move) ||
            !o->isWidgetType())
            return false;
        auto* w = static_cast<QWidget*>(o);
        if (!w->isWindow()) return false;
        if (t == QEvent::Show) {
            // Before the window is mapped, so the window manager reads the hints as it frames it.
            ApplyDecorationHints(w);
        } else if (t == QEvent::ShowToParent) {
            // After the window's own show step, where a dialog centres itself on its parent.
            if (!Placeable(w)) return false;
            Place(w);
            // The window manager places it anew as it frames it: look again at the next moves,
            // until the frame is known.
            w->setProperty(kAwaitingPlacement, 3);
        } else if (const int left = w->property(kAwaitingPlacement).toInt();
                   left > 0 && w->isVisible()) {
            const bool framed = w->frameGeometry() != w->geometry();
            w->setProperty(kAwaitingPlacement, framed ? 0 : left - 1);
            Place(w);
        }
        return false;
    }
};

}  // namespace

void WatchTopLevelWindows() {
    static TopLevelWatcher* watcher = nullptr;
    if (watcher || !qApp) return;
    watcher = new TopLevelWatcher(qApp);
    qApp->installEventFilter(watcher);
}

}  // namespace tessary::app
