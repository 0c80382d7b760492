#include "app/documents/document_safety.h"

#include <Qsci/qsciscintilla.h>

#include <QFileInfo>
#include <QGuiApplication>
#include <QMdiArea>
#include <QMdiSubWindow>

#include "app/documents/frm_notepad.h"
#include "app/shell/app.h"
#include "app/shell/commands.h"
#include "app/shell/frm_mdi.h"
#include "app/shell/qt_seams.h"
#include "core/documents/disk_changes.h"
#include "core/documents/recovery.h"

namespace tessary::app {

DocumentSafety::DocumentSafety(App& app) : app_(app) {
    app_.editor().Disk().Watch = [this](const std::string& path, bool watch) {
        const QString p = Q(path);
        watcher_.removePath(p);
        if (watch) watcher_.addPath(p);
    };
    connect(&watcher_, &QFileSystemWatcher::fileChanged, this, &DocumentSafety::fileChanged);
    // Shown from the event loop, not from inside the activation itself.
    connect(app_.mainWindow().mdiArea(), &QMdiArea::subWindowActivated, this, [this](auto* sub) {
        if (sub) QTimer::singleShot(0, this, &DocumentSafety::checkActiveWindow);
    });
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState s) {
        if (s == Qt::ApplicationActive)
            QTimer::singleShot(0, this, &DocumentSafety::checkActiveWindow);
    });
    // The writing thread only wakes this one, which says it (a message from the event loop).
    app_.editor().Recover().OnHealthChanged([this] {
        QMetaObject::invokeMethod(
            this, [this] { app_.editor().Recover().TellHealth(); }, Qt::QueuedConnection);
    });
}

DocumentSafety::~DocumentSafety() {
    app_.editor().Recover().OnHealthChanged(nullptr);
    app_.editor().Disk().Watch = nullptr;
}

void DocumentSafety::fileChanged(const QString& path) {
    // A program that saves by writing a new file and renaming it over the old one ends the watch;
    // a moment later the new file is there to be watched again.
    QTimer::singleShot(100, this, [this, path] {
        if (!watcher_.files().contains(path) && QFileInfo::exists(path)) watcher_.addPath(path);
        app_.editor().Disk().CheckPath(S(path));
    });
}

void DocumentSafety::checkActiveWindow() {
    if (frmNotePad* np = app_.activeNotePad()) app_.editor().Disk().Check(np->document());
}

SnapshotTimer::SnapshotTimer(App& app, frmNotePad& window)
    : QObject(&window), app_(app), window_(window) {
    pause_.setSingleShot(true);
    longest_.setSingleShot(true);
    connect(&pause_, &QTimer::timeout, this, &SnapshotTimer::take);
    connect(&longest_, &QTimer::timeout, this, &SnapshotTimer::take);
    connect(window.text1(), &QsciScintillaBase::SCN_MODIFIED, this,
            [this](int, int type, const char*, int, int, int, int, int, int, int) {
                if (type & (QsciScintillaBase::SC_MOD_BEFOREINSERT |
                            QsciScintillaBase::SC_MOD_BEFOREDELETE))
                    changed();
            });
}

void SnapshotTimer::changed() {
    const SnapshotTiming& timing = app_.editor().Recover().Timing;
    pause_.start(timing.PauseMs);
    if (!longest_.isActive())
        longest_.start(timing.LongestWaitMs(std::size_t(window_.Text().Length())));
}

void SnapshotTimer::take() {
    pause_.stop();
    longest_.stop();
    // A closed window's document is no longer its own.
    if (window_.document().Window() == &window_)
        app_.editor().Recover().Snapshot(window_.document());
}

}  // namespace tessary::app

TESSARY_COMMAND(DocumentWindowCreated) {
    new tessary::app::SnapshotTimer(app, *w);
}
