#pragma once
// The progress window "Current Status" that the text transforms show while they run.
#include <QDialog>
#include <QElapsedTimer>
#include <memory>

#include "server/core/quorlin32.h"

class QLabel;
class QProgressBar;

class frmStats : public QDialog {
    Q_OBJECT
public:
    frmStats();
    QLabel* Label2 = nullptr;
    QProgressBar* g1 = nullptr;
};

namespace quorlin {

// The window as the transforms drive it: loaded by Show, unloaded by EndThisForm. Bar and label
// are repainted at most at the display's frame rate, however often the position is set.
class StatsProgress : public ProgressWindow {
public:
    // letEventsIn: whether showing and repainting run the event loop, for a transform that holds
    // the window thread itself; where that thread is free (the server's transforms run beside
    // it) or cannot take events in between, false.
    explicit StatsProgress(bool letEventsIn) : letEventsIn_(letEventsIn) {}
    ~StatsProgress() override;
    void Show() override;
    // Shown under another progress window that is open, so that the windows of transforms that
    // run side by side do not hide one another.
    void ShowBelow(const QWidget* above);
    void SetMaximum(std::int64_t maximum) override;
    void SetLabel(std::string_view title) override;
    void SetValue(std::int64_t value) override;
    void EndThisForm() override;

    frmStats* window() const { return window_.get(); }
    int repaints() const { return repaints_; }

private:
    void Repaint();
    bool letEventsIn_;
    std::unique_ptr<frmStats> window_;
    QElapsedTimer sinceRepaint_;
    qint64 frameNs_ = 16'666'667;
    int shift_ = 0;  // bar positions are scaled down for texts beyond the bar's int range
    int repaints_ = 0;
};

}  // namespace quorlin
