#pragma once
// The project manager window "Tessary Project Viewer": the project list with its commands.
#include <QMainWindow>

#include "core/projects/project_list.h"

class QAction;
class QListWidget;
class QToolBar;

namespace tessary::app {
class App;
}

class ProjManFrm : public QMainWindow, public tessary::ProjectView {
    Q_OBJECT
public:
    explicit ProjManFrm(tessary::app::App& app);
    ~ProjManFrm() override;

    // The one window, loaded on first use; it goes with the main window.
    static ProjManFrm& Load(tessary::app::App& app);
    static ProjManFrm* Loaded();

    QListWidget* list1() const { return List1_; }
    QToolBar* toolbar() const { return Toolbar1_; }
    // Menu entries by item name ("mnuPOpen", "mnuWKeepOnTop", ...).
    QAction* action(const QString& name) const;
    // The selected entry's row, -1 when none is selected.
    int selectedIndex() const;

    void OpenInEditor();
    void CloseProjectFolder() { hide(); }

    // --- tessary::ProjectView
    void EntriesReset(const std::vector<std::string>& entries) override;
    void EntryAdded(const std::string& entry) override;
    void EntryRemoved(int index) override;

protected:
    void closeEvent(QCloseEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    void buildMenusAndToolbar();

    tessary::app::App& app_;
    QListWidget* List1_ = nullptr;
    QToolBar* Toolbar1_ = nullptr;
    QAction* keepOnTop_ = nullptr;
};
