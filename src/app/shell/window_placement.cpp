#include "app/shell/window_placement.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QScreen>
#include <QWidget>
#include <algorithm>

#include "app/shell/window_decorations.h"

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

QRect ClearOf(const QRect& frame, const std::vector<QRect>& obstacles, const QRect& available) {
    auto clear = [&](const QRect& r) {
        if (!available.isEmpty() && !available.contains(r)) return false;
        return std::none_of(obstacles.begin(), obstacles.end(),
                            [&](const QRect& o) { return o.intersects(r); });
    };
    if (clear(frame)) return frame;
    for (const QRect& o : obstacles) {
        if (!o.intersects(frame)) continue;
        QRect right = frame, left = frame, below = frame, above = frame;
        right.moveLeft(o.right() + 1);
        left.moveRight(o.left() - 1);
        below.moveTop(o.bottom() + 1);
        above.moveBottom(o.top() - 1);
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

namespace {

constexpr const char* kAwaitingPlacement = "tessaryAwaitsPlacement";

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
    // A dialog opens where no window that floats above all others covers it.
    if (qobject_cast<QDialog*>(w)) {
        std::vector<QRect> floating;
        for (const QWidget* other : QApplication::topLevelWidgets())
            if (other != w && other->isVisible() && Placeable(other) &&
                other->windowFlags().testFlag(Qt::WindowStaysOnTopHint))
                floating.push_back(other->frameGeometry());
        placed = ClearOf(placed, floating, available);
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
