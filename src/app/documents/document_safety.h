#pragma once
// Keeps the user's text safe while the program runs: a snapshot of a changed document after a
// pause in typing (and at least every 30 s while changes go on), and a look at a document's file
// when it changes on disk or its window is activated.
#include <QFileSystemWatcher>
#include <QObject>
#include <QTimer>

class frmNotePad;

namespace tessary::app {

class App;

class DocumentSafety : public QObject {
    Q_OBJECT
public:
    explicit DocumentSafety(App& app);
    ~DocumentSafety() override;

    // How long typing must pause before a snapshot, and the longest wait while it goes on.
    static int PauseMs;
    static int LongestMs;

    QFileSystemWatcher& watcher() { return watcher_; }

private:
    void fileChanged(const QString& path);
    void checkActiveWindow();

    App& app_;
    QFileSystemWatcher watcher_;
};

// One per document window: the two timers of its snapshots.
class SnapshotTimer : public QObject {
    Q_OBJECT
public:
    SnapshotTimer(App& app, frmNotePad& window);

private:
    void changed();
    void take();

    App& app_;
    frmNotePad& window_;
    QTimer pause_, longest_;
};

}  // namespace tessary::app
