#pragma once
// The main window: toolbar, the client area of document windows, its own File and Options menus.
#include <QMainWindow>
#include <QPointer>
#include <vector>

#include "core/shell/ui.h"

class QAction;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QMenuBar;
class QStackedWidget;
class frmNotePad;

namespace tessary::app {
class App;
class PictureButton;
class IconButton;
}  // namespace tessary::app

class frmMDI : public QMainWindow, public tessary::Ui {
    Q_OBJECT
public:
    explicit frmMDI(tessary::app::App& app);
    ~frmMDI() override;

    // --- tessary::Ui
    void ShowMainWindow() override;
    void SetMainCaption(const std::string& caption) override;
    std::string MainCaption() const override;
    void LoadProjectManager() override;
    void ShowProjectManager() override;
    tessary::DocumentWindow* CreateDocumentWindow(tessary::Document& document) override;
    tessary::DocumentWindow* ActiveDocumentWindow() override;
    void ApplyToolbarRule(bool documentOpen) override;
    void SetWaitCursor(bool on) override;
    void ShowMainRecentFiles(const std::vector<std::string>& paths) override;
    void Quit() override;

signals:
    // A document's encoding changed; the active one's may be shown elsewhere.
    void documentEncodingChanged(int slot);

public:
    frmNotePad* activeNotePad() const;
    QMdiArea* mdiArea() const { return mdi_; }
    QWidget* toolbar() const { return picToolbar_; }
    // Every action of the main window's menus by item name ("mnuFNew", "mnuRecentFile0", ...).
    QAction* action(const QString& name) const;
    QMenuBar* ownMenuBar() const { return menuBar_; }
    // The menu bar on show: the active document window's, or the main window's own.
    QMenuBar* shownMenuBar() const;
    bool quitRequested() const { return quitRequested_; }
    bool tearingDown() const { return closing_; }

    // The document window's menu bar joins the bar stack; its window closing removes it.
    void adoptMenuBar(QMenuBar* bar);
    void releaseMenuBar(QMenuBar* bar);

    // Options › Toolbar of this window (nullptr) or of a document window.
    void ToggleToolbar(frmNotePad* from);
    bool toolbarShown() const;
    void Cascade();
    void Tile();
    // The main window's File › Exit: ends at once, without the exit sequence.
    void EndNow();
    // File › Exit of a document window: closes the main window (the exit sequence runs).
    void Exit();

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    void buildMenus();
    void buildToolbar();
    void updateMenuBar();

    tessary::app::App& app_;
    QMdiArea* mdi_ = nullptr;
    QWidget* picToolbar_ = nullptr;
    QStackedWidget* bars_ = nullptr;
    QMenuBar* menuBar_ = nullptr;
    QMenu* optionsMenu_ = nullptr;
    tessary::app::PictureButton *cut_ = nullptr, *copy_ = nullptr, *paste_ = nullptr;
    tessary::app::IconButton *save_ = nullptr, *preview_ = nullptr;
    QAction* recent_[5] = {};
    bool endingNow_ = false;
    bool closing_ = false;
    bool quitRequested_ = false;
    int waitDepth_ = 0;
};
