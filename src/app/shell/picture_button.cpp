#include "app/shell/picture_button.h"

#include <QEvent>
#include <QFile>
#include <QMouseEvent>
#include <QPainter>
#include <QSvgRenderer>

namespace tessary::app {

namespace {
constexpr int kSize = 24;
}

QPixmap ToolbarPicture(const QString& svg, bool pressed, const QPalette& palette) {
    QPixmap pm(kSize, kSize);
    pm.fill(palette.color(QPalette::Button));
    QPainter p(&pm);
    const QColor light = palette.color(QPalette::Light), dark = palette.color(QPalette::Dark);
    p.setPen(pressed ? dark : light);
    p.drawLine(0, 0, kSize - 1, 0);
    p.drawLine(0, 0, 0, kSize - 1);
    p.setPen(pressed ? light : dark);
    p.drawLine(kSize - 1, 0, kSize - 1, kSize - 1);
    p.drawLine(0, kSize - 1, kSize - 1, kSize - 1);
    // Lines drawn in "currentColor" take the button text's colour, so that they show on a dark
    // theme's buttons as on a light one's.
    QFile file(svg);
    QByteArray bytes = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    bytes.replace("currentColor", palette.color(QPalette::ButtonText).name().toLatin1());
    QSvgRenderer r(bytes);
    const int off = pressed ? 1 : 0;
    r.render(&p, QRectF(4 + off, 4 + off, 16, 16));
    return pm;
}

PictureButton::PictureButton(const QString& name, const QString& svg, const QString& tip,
                             QWidget* parent)
    : QLabel(parent), svg_(svg) {
    setObjectName(name);
    setToolTip(tip);
    setFixedSize(kSize, kSize);
    drawPictures();
    showPicture(false);
}

void PictureButton::drawPictures() {
    raised_ = ToolbarPicture(svg_, false, palette());
    sunk_ = ToolbarPicture(svg_, true, palette());
}

void PictureButton::changeEvent(QEvent* e) {
    // The desktop's theme changed: the pictures follow its colours.
    if (e->type() == QEvent::PaletteChange || e->type() == QEvent::StyleChange) {
        drawPictures();
        showPicture(pressed_);
    }
    QLabel::changeEvent(e);
}

void PictureButton::showPicture(bool pressed) {
    pressed_ = pressed;
    setPixmap(pressed ? sunk_ : raised_);
}

void PictureButton::mousePressEvent(QMouseEvent*) {
    down_ = true;
    showPicture(true);
}

void PictureButton::mouseMoveEvent(QMouseEvent* e) {
    if (e->buttons() != Qt::LeftButton) return;
    const QPoint pt = e->position().toPoint();
    const bool outside = pt.x() <= 0 || pt.x() > width() || pt.y() < 0 || pt.y() > height();
    showPicture(!outside);
}

void PictureButton::mouseReleaseEvent(QMouseEvent* e) {
    const bool wasPressed = pressed_;
    showPicture(false);
    const bool click = down_ && wasPressed && rect().contains(e->position().toPoint());
    down_ = false;
    if (click) {
        repaint();
        emit clicked();
    }
}

IconButton::IconButton(const QString& name, const QString& svg, const QString& tip, QWidget* parent)
    : QLabel(parent) {
    setObjectName(name);
    setToolTip(tip);
    QPixmap pm(kSize, kSize);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    QSvgRenderer(svg).render(&p, QRectF(2, 2, 20, 20));
    p.end();
    setPixmap(pm);
    setFixedSize(kSize, kSize);
}

void IconButton::mouseReleaseEvent(QMouseEvent* e) {
    if (rect().contains(e->position().toPoint())) emit clicked();
}

}  // namespace tessary::app
