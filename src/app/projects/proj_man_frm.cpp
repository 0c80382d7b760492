/*
 * Shows the project's entries in a window of its own and turns its menus and toolbar into calls on
 * the editor's project list or into named commands. The list holds the data: the window registers
 * as its view, and the list reports changes back through the Entry methods. Row numbers are the
 * shared key, so the rows must keep the order of the list's entries. Load() makes the window
 * without showing it, and closing hides it, so it goes on receiving changes until the main window
 * is destroyed.
 */
#include "app/projects/proj_man_frm.h"

#include <QAction>
#include <QCloseEvent>
#include <QListWidget>
#include <QMenuBar>
#include <QPainter>
#include <QPointer>
#include <QSvgRenderer>
#include <QToolBar>

#include "app/shell/app.h"
#include "app/shell/commands.h"
#include "app/shell/frm_mdi.h"
#include "app/shell/qt_seams.h"
#include "app/shell/window_topmost.h"

using namespace tessary;
using namespace tessary::app;

namespace {

// Turns null when the window is deleted, so Load() can tell that a new one is needed.
QPointer<ProjManFrm> g_window;

// Draws the picture at 16 and 32 pixels, so that the toolbar's 16-pixel icons have an exact match
// and larger or denser displays a sharper source.
QIcon SvgIcon(const QString& resource) {
    QSvgRenderer renderer(resource);
    QIcon icon;
    for (int size : {16, 32}) {
        QPixmap pm(size, size);
        // A new pixmap's contents are undefined; without this the parts the drawing leaves open
        // would show leftovers.
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        renderer.render(&p);
        // Painting has to end before the pixmap is copied into the icon.
        p.end();
        icon.addPixmap(pm);
    }
    return icon;
}

}  // namespace

ProjManFrm::ProjManFrm(App& app) : app_(app) {
    setObjectName("ProjManFrm");
    setWindowTitle("Tessary Project Viewer");
    move(373, 118);
    resize(366, 288);
    List1_ = new QListWidget(this);
    List1_->setObjectName("List1");
    List1_->setSelectionMode(QAbstractItemView::SingleSelection);
    setCentralWidget(List1_);
    connect(List1_, &QListWidget::itemDoubleClicked, this, [this] { OpenInEditor(); });
    buildMenusAndToolbar();
    // setChecked() does not emit triggered, so the window is put on top by the separate call
    // below. buildMenusAndToolbar() must have run, as it makes the action.
    keepOnTop_->setChecked(true);
    SetWindowTopmost(this, true);
    // Registered last, when List1_ exists to take the entries the list reports.
    app_.editor().Projects().SetView(this);
}

ProjManFrm::~ProjManFrm() {
    // At exit the App may already be gone, and app_ would then refer to a dead object.
    if (App::HasInstance()) app_.editor().Projects().SetView(nullptr);
}

ProjManFrm& ProjManFrm::Load(App& app) {
    if (!g_window) {
        g_window = new ProjManFrm(app);
        // The window reports to the editor, so it must not outlive the main window.
        QObject::connect(&app.mainWindow(), &QObject::destroyed, g_window.data(),
                         [w = g_window.data()] { delete w; });
    }
    return *g_window;
}

ProjManFrm* ProjManFrm::Loaded() {
    return g_window.data();
}

void ProjManFrm::buildMenusAndToolbar() {
    QMenuBar* bar = menuBar();
    bar->setNativeMenuBar(false);
    Toolbar1_ = addToolBar("Toolbar1");
    Toolbar1_->setObjectName("Toolbar1");
    Toolbar1_->setMovable(false);
    Toolbar1_->setIconSize(QSize(16, 16));
    // The handlers below run long after this method returns. What they capture through this
    // reference is the editor's own list, not a local.
    ProjectList& projects = app_.editor().Projects();

    // An item with an icon also goes onto the toolbar, in the order of the calls; menu and button
    // share one action, and so its checked state. With a null icon it stays in the menu and the
    // tip is unused.
    auto item = [this](QMenu* menu, const char* name, const char* caption, const char* icon,
                       const char* tip) {
        QAction* a = menu->addAction(caption);
        a->setObjectName(name);
        if (icon) {
            a->setIcon(SvgIcon(QString(":/projects/") + icon));
            a->setIconVisibleInMenu(false);
            a->setToolTip(tip);
            Toolbar1_->addAction(a);
        }
        return a;
    };

    QMenu* project = bar->addMenu("&Project");
    project->setObjectName("mnuProject");
    connect(
        item(project, "mnuPOpen", "&Open Project", "open_project.svg", "Open A Java Project File"),
        &QAction::triggered, this, [&projects] { projects.OpenProject(); });
    connect(
        item(project, "mnuPSave", "&Save Project", "save_project.svg", "Save Java Project File"),
        &QAction::triggered, this, [&projects] { projects.SaveProject(); });
    connect(item(project, "mnuPSaveAs", "Save &As", nullptr, nullptr), &QAction::triggered, this,
            [&projects] { projects.SaveProjectAs(); });
    connect(item(project, "mnuPClose", "&Close Project Folder", "close_folder.svg",
                 "Close The Project Folder"),
            &QAction::triggered, this, [this] { CloseProjectFolder(); });
    project->addSeparator();
    // A menu folds a separator at its end away; this one ends with it.
    project->setSeparatorsCollapsible(false);
    Toolbar1_->addSeparator();
    // The site's commands come after the list's own.
    auto command = [this](QMenu* menu, const char* name, const char* caption) {
        QAction* a = menu->addAction(caption);
        a->setObjectName(name);
        connect(a, &QAction::triggered, this, [name] { RunCommand(name); });
    };
    command(project, "mnuPCheckSite", "Chec&k Site...");

    QMenu* edit = bar->addMenu("&Edit");
    edit->setObjectName("mnuEdit");
    connect(item(edit, "mnuEAddFile", "&Add File", "add_file.svg", "Add File To Project"),
            &QAction::triggered, this, [&projects] { projects.AddFile(); });
    connect(
        item(edit, "mnuERemoveFile", "&Remove File", "remove_file.svg", "Remove File From Project"),
        &QAction::triggered, this, [this, &projects] { projects.RemoveFile(selectedIndex()); });
    connect(item(edit, "mnuEOpenInEditor", "&Open In Editor", "open_in_editor.svg",
                 "Open File To Edit"),
            &QAction::triggered, this, [this] { OpenInEditor(); });
    Toolbar1_->addSeparator();
    edit->addSeparator();
    command(edit, "mnuERenameFile", "Re&name or Move...");
    command(edit, "mnuEFindInFiles", "Find in F&iles...");
    command(edit, "mnuEReplaceInFiles", "Replace in Fi&les...");

    QMenu* window = bar->addMenu("&Window");
    window->setObjectName("mnuWindow");
    keepOnTop_ = item(window, "mnuWKeepOnTop", "&Keep On Top", "keep_on_top.svg", "Keep On Top");
    keepOnTop_->setCheckable(true);  // the toolbar button shows pressed while it is checked
    // triggered comes from the user's click and carries the new state, so checking the action in
    // code does not end up here.
    connect(keepOnTop_, &QAction::triggered, this, [this](bool on) { SetWindowTopmost(this, on); });

    // Publishing the project to a web server comes after the window's own menus.
    QMenu* publish = bar->addMenu("P&ublish");
    publish->setObjectName("mnuPublishMenu");
    const std::pair<const char*, const char*> publishItems[] = {
        {"mnuPublish", "&Publish"},
        {"mnuPublishDocument", "Publish &current document"},
        {"mnuPublishSettings", "Publish &Settings..."},
    };
    for (const auto& [name, caption] : publishItems) {
        QAction* a = publish->addAction(caption);
        a->setObjectName(name);
        // Copies the name into the handler, since the loop variable is gone by the time it runs.
        connect(a, &QAction::triggered, this, [name = std::string(name)] { RunCommand(name); });
    }
}

// Searches the menus below the bar by object name, such as "mnuPSave"; an unknown name gives null.
QAction* ProjManFrm::action(const QString& name) const {
    return menuBar()->findChild<QAction*>(name);
}

// -1 stands for no selection and is passed on unchanged to RemoveFile() and OpenInEditor().
int ProjManFrm::selectedIndex() const {
    const QList<QListWidgetItem*> selected = List1_->selectedItems();
    return selected.isEmpty() ? -1 : List1_->row(selected.front());
}

void ProjManFrm::OpenInEditor() {
    app_.editor().Projects().OpenInEditor(selectedIndex());
}

void ProjManFrm::EntriesReset(const std::vector<std::string>& entries) {
    List1_->clear();
    for (const std::string& e : entries) List1_->addItem(Q(e));
}

void ProjManFrm::EntryAdded(const std::string& entry) {
    List1_->addItem(Q(entry));
}

void ProjManFrm::EntryRemoved(int index) {
    // takeItem() hands over ownership, so the item has to be deleted here. The selection is then
    // cleared because Qt moves on to a neighbour: after removing row 2, a second Remove File would
    // otherwise hit the file that took its place.
    delete List1_->takeItem(index);
    List1_->clearSelection();
    List1_->setCurrentRow(-1);
}

void ProjManFrm::closeEvent(QCloseEvent* e) {
    // Closing only hides: the list stays for File Open's test and the exit's Save As.
    e->ignore();
    hide();
}

void ProjManFrm::changeEvent(QEvent* e) {
    // Applies the checked state again when the window becomes active; losing the focus changes
    // nothing. Other events just go on to the base class.
    if (e->type() == QEvent::ActivationChange && isActiveWindow())
        SetWindowTopmost(this, keepOnTop_->isChecked());
    QMainWindow::changeEvent(e);
}

// Makes the window without showing it, so the project list has its view before the user opens the
// viewer.
TESSARY_COMMAND(LoadProjectManager) {
    ProjManFrm::Load(app);
}

TESSARY_COMMAND(ShowProjectManager) {
    ProjManFrm::Load(app).show();
}
