#pragma once
// A document window: the editing control text1 and the document menu bar.
#include <QMap>
#include <QWidget>
#include <memory>

#include "app/documents/scintilla_target.h"
#include "core/documents/document.h"
#include "core/documents/document_window.h"

class QAction;
class QMenu;
class QMenuBar;
class QMdiSubWindow;
class QsciScintilla;

namespace tessary::app {
class App;
}

class frmNotePad : public QWidget,
                   public tessary::DocumentWindow,
                   private tessary::DocumentListener {
    Q_OBJECT
public:
    frmNotePad(tessary::app::App& app, tessary::Document& document);
    ~frmNotePad() override;

    // --- tessary::DocumentWindow
    int Slot() const override { return slot_; }
    tessary::TextTarget& Text() override { return *target_; }
    void Show() override;
    void RequestClose() override;
    void Discard() override;
    void ShowRecentFiles(const std::vector<std::string>& paths) override;

    // The document the window shows; its path is the window's caption.
    tessary::Document& document() const { return document_; }
    std::string Caption() const;

    QsciScintilla* text1() const { return text1_; }
    tessary::app::ScintillaTarget& target() { return *target_; }
    QMenuBar* menuBar() const { return menuBar_; }
    QMdiSubWindow* subWindow() const;
    // Every menu action by item name ("mnuECut", "boldmnu", "mnuRecentFile1", ...).
    QAction* action(const QString& name) const;
    QMenu* menu(const QString& name) const;

    // Adds an entry that runs the command of its item name; shortcut may be empty.
    QAction* addItem(QMenu* menu, const QString& name, const QString& caption,
                     const QKeySequence& shortcut = {});
    QMenu* addMenu(QMenuBar* bar, const QString& name, const QString& caption);
    QMenu* addSubMenu(QMenu* parent, const QString& name, const QString& caption);

protected:
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void buildMenus();
    void fillWindowList();
    // --- tessary::DocumentListener
    void PathChanged(const tessary::Document& document) override;
    void EncodingChanged(const tessary::Document& document) override;
    void ChangedFlagChanged(const tessary::Document& document) override;

    tessary::app::App& app_;
    tessary::Document& document_;
    int slot_;
    QsciScintilla* text1_ = nullptr;
    std::unique_ptr<tessary::app::ScintillaTarget> target_;
    QMenuBar* menuBar_ = nullptr;
    QMenu* fileMenu_ = nullptr;
    QAction* windowListStart_ = nullptr;
    QList<QAction*> windowList_;
    QAction* recent_[5] = {};
    bool discarding_ = false;
    bool retired_ = false;
};
