#pragma once
// The toolbar's picture buttons (raised and pressed pictures) and its plain icons.
#include <QLabel>
#include <QPixmap>

namespace tessary::app {

// A picture drawn from an SVG resource on the palette's button colour, framed raised or sunken
// with its light and dark shades.
QPixmap ToolbarPicture(const QString& svgResource, bool pressed, const QPalette& palette);

class PictureButton : public QLabel {
    Q_OBJECT
public:
    PictureButton(const QString& name, const QString& svg, const QString& tip, QWidget* parent);
    bool showsPressed() const { return pressed_; }

signals:
    void clicked();

protected:
    void changeEvent(QEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    void showPicture(bool pressed);
    void drawPictures();
    QString svg_;
    QPixmap raised_, sunk_;
    bool pressed_ = false;
    bool down_ = false;
};

class IconButton : public QLabel {
    Q_OBJECT
public:
    IconButton(const QString& name, const QString& svg, const QString& tip, QWidget* parent);

signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent* e) override;
};

}  // namespace tessary::app
