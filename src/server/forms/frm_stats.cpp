/*
 * Drives the progress window of a running transform. ShowBelow makes a fresh window and places it,
 * SetMaximum fits the bar to an int, and SetValue repaints no oftener than the screen's frame time
 * allows. EndThisForm destroys the window; until the next Show, the setters then do nothing.
 */
#include "server/forms/frm_stats.h"

#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <climits>

frmStats::frmStats() {
    setObjectName("frmStats");
    setWindowTitle("Current Status");
    setAttribute(Qt::WA_ShowWithoutActivating);
    // Above all windows, as the directory picker: the calling program's may float.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowStaysOnTopHint);
    resize(385, 112);
    auto* grid = new QGridLayout(this);
    Label2 = new QLabel(this);
    Label2->setObjectName("Label2");
    auto* zero = new QLabel("0%", this);
    zero->setObjectName("Label1");
    auto* hundred = new QLabel("100%", this);
    hundred->setObjectName("Label3");
    hundred->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    g1 = new QProgressBar(this);
    g1->setObjectName("g1");
    g1->setTextVisible(false);
    g1->setMinimum(0);
    // Minimum and maximum both zero: a busy bar with no position, until SetMaximum is called.
    g1->setMaximum(0);
    grid->addWidget(Label2, 0, 0, 1, 2);
    grid->addWidget(zero, 1, 0);
    grid->addWidget(hundred, 1, 1);
    grid->addWidget(g1, 2, 0, 1, 2);
}

namespace quorlin {

StatsProgress::~StatsProgress() = default;

void StatsProgress::Show() {
    ShowBelow(nullptr);
}

void StatsProgress::ShowBelow(const QWidget* above) {
    window_ = std::make_unique<frmStats>();
    if (above) {
        const QRect frame = above->frameGeometry();
        QPoint at(frame.left(), frame.bottom() + 8);
        // Still on the screen, if it has room: at its top again once the stack reaches the bottom.
        if (const QScreen* screen = above->screen()) {
            const QRect room = screen->availableGeometry();
            // The other window's height stands in for this one's, which is not shown yet. Bottom
            // edge 900 and height 140 with the room ending at 1000: 908 + 140 is past it, so it
            // goes to the top.
            if (at.y() + frame.height() > room.bottom()) at.setY(room.top());
        }
        window_->move(at);
    }
    window_->g1->setMinimum(0);
    shift_ = 0;
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const qreal hz = screen->refreshRate();
        // At 60 Hz this is 16,666,666 ns; a rate outside 20 to 500 keeps the value there was.
        if (hz >= 20 && hz <= 500) frameNs_ = qint64(1e9 / hz);
    }
    window_->show();
    Repaint();
}

void StatsProgress::SetMaximum(std::int64_t maximum) {
    if (!window_) return;
    // A maximum of 5,000,000,000 needs a shift of 2 and gives the bar 1,250,000,000; SetValue
    // shifts positions alike.
    shift_ = 0;
    while ((maximum >> shift_) > INT_MAX) ++shift_;
    window_->g1->setMaximum(int(maximum >> shift_));
}

void StatsProgress::SetLabel(std::string_view title) {
    if (window_) window_->Label2->setText(QString::fromUtf8(title.data(), qsizetype(title.size())));
}

void StatsProgress::SetValue(std::int64_t value) {
    if (!window_) return;
    if (sinceRepaint_.isValid() && sinceRepaint_.nsecsElapsed() < frameNs_) return;
    window_->g1->setValue(int(value >> shift_));
    Repaint();
}

void StatsProgress::Repaint() {
    ++repaints_;
    sinceRepaint_.start();
    if (letEventsIn_) QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    window_->repaint();
}

void StatsProgress::EndThisForm() {
    window_.reset();
}

}  // namespace quorlin
