#pragma once
// Keeps the user's text safe while the program runs: a snapshot of a changed document after a
// pause in typing (and while changes go on, at least every 5 s, or 30 s for a big document), word
// when snapshots cannot be kept, and a look at a document's file when it changes on disk or its
// window is activated.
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
