/*
 * Joins one document to an editing control and a menu bar of its own. Notices from the control
 * mark the document changed or unchanged, and the document's listener calls come back as caption,
 * save point and encoding updates. Menu entries either call the editor or main window directly or
 * run the command that bears their item name. Closing passes through closeEvent, which may ask the
 * editor first and then retires the window; retired_ is shared with the destructor so that this
 * happens once.
 */
#include "app/documents/frm_notepad.h"

#include <Qsci/qsciscintilla.h>

#include <QCloseEvent>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QVBoxLayout>

#include "app/documents/document_comforts.h"
#include "app/insertion/html_menus.h"
#include "app/shell/app.h"
#include "app/shell/commands.h"
#include "app/shell/frm_mdi.h"
#include "app/shell/key_scheme.h"
#include "app/shell/qt_seams.h"
#include "core/shell/recent_files.h"

using namespace tessary;
using namespace tessary::app;

frmNotePad::frmNotePad(App& app, Document& document)
    : app_(app), document_(document), slot_(document.Slot()) {
    setObjectName("frmNotePad");
    setWindowTitle(Q(document.Path()));
    setAttribute(Qt::WA_DeleteOnClose, false);
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    text1_ = new QsciScintilla(this);
    text1_->setObjectName("text1");
    SetUpEditingControl(*text1_);
    v->addWidget(text1_);
    target_ = std::make_unique<ScintillaTarget>(*text1_);
    text1_->installEventFilter(this);
    text1_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(text1_, &QWidget::customContextMenuRequested, this,
            [this] { RunCommand("ContextMenu", this); });
    // Every change of the characters marks the document changed.
    connect(text1_, &QsciScintillaBase::SCN_MODIFIED, this,
            [this](int, int type, const char*, int, int, int, int, int, int, int) {
                // Styling and marker notices carry neither flag, so colouring the text does not
                // mark it changed. An Undo that lands on the save point sends these notices first
                // and the save point notice afterwards, so the document ends up unchanged.
                if (type & (QsciScintillaBase::SC_MOD_BEFOREINSERT |
                            QsciScintillaBase::SC_MOD_BEFOREDELETE))
                    document_.TextEdited();
            });
    // Undo or Redo back to the text last saved or read makes it unchanged again, away from it
    // changed.
    connect(text1_, &QsciScintillaBase::SCN_SAVEPOINTREACHED, this,
            [this] { document_.TextBackAtSavePoint(); });
    connect(text1_, &QsciScintillaBase::SCN_SAVEPOINTLEFT, this,
            [this] { document_.TextEdited(); });
    // Created without a parent because the main window adopts it below; the destructor takes it
    // back and deletes it.
    menuBar_ = new QMenuBar(nullptr);
    menuBar_->setNativeMenuBar(false);
    buildMenus();
    app_.mainWindow().adoptMenuBar(menuBar_);
    // Registered only now because the listener methods use text1_. The command that follows
    // likewise finds a window with its control, target and menus in place.
    document_.AddListener(*this);
    RunCommand("DocumentWindowCreated", this);
}

frmNotePad::~frmNotePad() {
    // The document outlives its window (the editor keeps every slot's document for the run).
    document_.RemoveListener(*this);
    // closeEvent has already retired a window that was closed normally, so this serves one deleted
    // without a close. During teardown of the main window the editor is not called.
    if (!retired_) {
        retired_ = true;
        if (!app_.mainWindow().tearingDown()) app_.editor().RetireWindow(*this);
    }
    // Released before the delete, so the main window is told to let go of the bar while it still
    // exists.
    app_.mainWindow().releaseMenuBar(menuBar_);
    delete menuBar_;
}

// Null when the widget is not inside an MDI sub window; Show, RequestClose and PathChanged each
// handle that case.
QMdiSubWindow* frmNotePad::subWindow() const {
    return qobject_cast<QMdiSubWindow*>(parentWidget());
}

// The search is recursive, so it reaches actions in submenus, which belong to their menus and
// through them to the bar. An unknown name gives nullptr.
QAction* frmNotePad::action(const QString& name) const {
    return menuBar_->findChild<QAction*>(name);
}
QMenu* frmNotePad::menu(const QString& name) const {
    return menuBar_->findChild<QMenu*>(name);
}

QMenu* frmNotePad::addMenu(QMenuBar* bar, const QString& name, const QString& caption) {
    QMenu* m = bar->addMenu(caption);
    m->setObjectName(name);
    return m;
}

QMenu* frmNotePad::addSubMenu(QMenu* parent, const QString& name, const QString& caption) {
    QMenu* m = parent->addMenu(caption);
    m->setObjectName(name);
    return m;
}

QAction* frmNotePad::addItem(QMenu* menu, const QString& name, const QString& caption,
                             const QKeySequence& shortcut) {
    QAction* a = menu->addAction(caption);
    a->setObjectName(name);
    if (!shortcut.isEmpty()) {
        a->setShortcut(shortcut);
        a->setShortcutContext(Qt::WindowShortcut);
    }
    // The item name serves as object name, command property and command to run, so renaming an
    // item also changes what it does. The lambda holds its own copy of the string, since name is
    // only a reference.
    a->setProperty(kCommandProperty, name);
    const std::string cmd = S(name);
    connect(a, &QAction::triggered, this, [this, cmd] { RunCommand(cmd, this); });
    return a;
}

void frmNotePad::buildMenus() {
    Editor& ed = app_.editor();
    // For entries that call code directly. They carry no command property, so they cannot be found
    // by it as those from addItem can.
    auto local = [this](QMenu* m, const char* name, const char* caption, auto fn) {
        QAction* a = m->addAction(caption);
        a->setObjectName(name);
        connect(a, &QAction::triggered, this, fn);
        return a;
    };

    fileMenu_ = addMenu(menuBar_, "mnuFile", "&File");
    local(fileMenu_, "mnuFNew", "&New", [&ed] {
        ed.NewDocument();
        // The window is left out on purpose of the call: this is the window whose menu was used,
        // not that of the document just made.
        RunCommand("Quest1frm");
    });
    local(fileMenu_, "mnuFOpen", "&Open...", [&ed] { ed.ChooseAndOpenFile(); });
    local(fileMenu_, "mnuFClose", "&Close", [this] { RequestClose(); });
    local(fileMenu_, "mnuFSave", "&Save", [&ed] { ed.SaveActiveDocument(); });
    local(fileMenu_, "mnuFSaveAs", "Save &As...", [&ed] { ed.SaveActiveDocumentAs(); });
    addItem(fileMenu_, "prntmnu", "&Print");
    fileMenu_->addSeparator();
    QMenu* pref = addSubMenu(fileMenu_, "prefmnu", "P&references");
    addItem(pref, "SelGraphPro", "Select &Graphic Program");
    addItem(pref, "selmapromnu", "Select &Map Program");
    addItem(pref, "SelUsrProMnu", "Select &User Program");
    addItem(pref, "selbrowser", "Select &Browser");
    addItem(fileMenu_, "FtPmnu", "F&TP");
    QMenu* options = addSubMenu(fileMenu_, "mnuOptions", "&Options");
    QAction* tb = local(options, "mnuOToolbar", "&Toolbar",
                        [this] { app_.mainWindow().ToggleToolbar(this); });
    tb->setCheckable(true);
    // Each document window has its own menu bar but the toolbar is shared, so the check mark is
    // read again at each opening; another window may have toggled it.
    connect(options, &QMenu::aboutToShow, this,
            [this, tb] { tb->setChecked(app_.mainWindow().toolbarShown()); });
    AddKeySchemeMenu(*options, this);
    local(fileMenu_, "mnuFExit", "E&xit", [this] { app_.mainWindow().Exit(); });
    // Index 0 is the separator and 1 to 4 are the files. All stay hidden until ShowRecentFiles
    // fills them.
    recent_[0] = fileMenu_->addSeparator();
    recent_[0]->setObjectName("mnuRecentFile0");
    recent_[0]->setVisible(false);
    for (int i = 1; i <= 4; ++i) {
        recent_[i] = fileMenu_->addAction(QString());
        recent_[i]->setObjectName(QString("mnuRecentFile%1").arg(i));
        recent_[i]->setVisible(false);
        connect(recent_[i], &QAction::triggered, this, [this, i] {
            // The path comes from the action's data, because the caption has its "&" characters
            // doubled.
            app_.editor().OpenDocumentFile(S(recent_[i]->data().toString()));
            app_.editor().Recent().RefreshRecentFileMenus();
        });
    }
    windowListStart_ = fileMenu_->addSeparator();
    windowListStart_->setVisible(false);
    connect(fileMenu_, &QMenu::aboutToShow, this, [this] { fillWindowList(); });

    QMenu* edit = addMenu(menuBar_, "mnuEdit", "&Edit");
    addItem(edit, "mnuECut", "Cu&t", QKeySequence("Ctrl+X"));
    addItem(edit, "mnuECopy", "&Copy", QKeySequence("Ctrl+C"));
    addItem(edit, "mnuEPaste", "&Paste", QKeySequence("Ctrl+V"));
    addItem(edit, "mnuEDelete", "De&lete", QKeySequence(Qt::Key_Delete));
    edit->addSeparator();
    addItem(edit, "importtxtmnu", "Import Text");
    edit->addSeparator();
    addItem(edit, "mnuESelectAll", "Select &All");
    addItem(edit, "mnuETime", "Time/&Date");
    QMenu* search = addSubMenu(edit, "mnuSearch", "&Search");
    addItem(search, "mnuSFind", "&Find");
    addItem(search, "mnuSFindNext", "Find &Next", QKeySequence(Qt::Key_F3));
    edit->addSeparator();
    addItem(edit, "mnuEUndo", "&Undo");
    addItem(edit, "mnuERedo", "&Redo");
    addItem(edit, "mnuEReplace", "R&eplace...");
    addItem(edit, "mnuEGoToLine", "&Go To Line...");

    // Styles, Head, Body, Special, Common and Tools.
    AddHtmlMenus(*this, *menuBar_);

    QMenu* run = addMenu(menuBar_, "usrmnu", "&Run");
    // Ctrl+Z belongs to the preview, and Undo is added above without a shortcut. Giving both the
    // same keys in one window would make them ambiguous, and Qt would then trigger neither.
    addItem(run, "previewmnu", "&Preview", QKeySequence("Ctrl+Z"));
    addItem(run, "edgraphmnu", "&Edit Graphic");
    addItem(run, "mapappmnu", "&Map Program");
    addItem(run, "StartUsrPromnu", "&Start Yours");
    addItem(run, "previewpanemnu", "Preview &Pane", QKeySequence(Qt::Key_F11));

    QMenu* window = addMenu(menuBar_, "mnuWindow", "&Window");
    window->addSeparator();
    local(window, "mnuWCascade", "&Cascade", [this] { app_.mainWindow().Cascade(); });
    local(window, "mnuWTile", "&Tile", [this] { app_.mainWindow().Tile(); });
    addItem(window, "mnuWNext", "&Next Window");
    addItem(window, "mnuWPrevious", "&Previous Window");

    QMenu* help = addMenu(menuBar_, "help1mnu", "&Help");
    addItem(help, "help2mnu", "&Search For?");

    AddComfortMenus(*this, *menuBar_, *edit);
}

void frmNotePad::fillWindowList() {
    for (QAction* a : windowList_) {
        // Taken out at once so the menu about to open does not show it; the object itself is
        // deleted later.
        fileMenu_->removeAction(a);
        a->deleteLater();
    }
    windowList_.clear();
    QMdiArea* mdi = app_.mainWindow().mdiArea();
    const QList<QMdiSubWindow*> subs = mdi->subWindowList();
    windowListStart_->setVisible(!subs.isEmpty());
    // Counts document windows only, so other sub windows leave no gap: a.htm, some other window
    // and b.htm give "1 a.htm" and "2 b.htm".
    int n = 1;
    for (QMdiSubWindow* s : subs) {
        auto* np = qobject_cast<frmNotePad*>(s->widget());
        if (!np) continue;
        QAction* a = fileMenu_->addAction(QString("&%1 %2").arg(n++).arg(np->windowTitle()));
        a->setCheckable(true);
        a->setChecked(np == app_.mainWindow().activeNotePad());
        // With np as the context object, the connection ends when that window is destroyed, so the
        // lambda cannot run on a deleted one.
        connect(a, &QAction::triggered, np, [np] { np->Show(); });
        windowList_ << a;
    }
}

std::string frmNotePad::Caption() const {
    return S(windowTitle());
}

void frmNotePad::PathChanged(const Document& document) {
    setWindowTitle(Q(document.Path()));
    if (QMdiSubWindow* s = subWindow()) s->setWindowTitle(Q(document.Path()));
}

void frmNotePad::ChangedFlagChanged(const Document& document) {
    // Saved or read: this text is the one Undo and Redo come back to.
    if (!document.Changed() && text1_->SendScintilla(QsciScintillaBase::SCI_GETMODIFY))
        text1_->SendScintilla(QsciScintillaBase::SCI_SETSAVEPOINT);
}

void frmNotePad::EncodingChanged(const Document&) {
    emit app_.mainWindow().documentEncodingChanged(slot_);
}

void frmNotePad::Show() {
    QMdiSubWindow* s = subWindow();
    if (s) {
        s->show();
        app_.mainWindow().mdiArea()->setActiveSubWindow(s);
    } else {
        show();
    }
    text1_->setFocus();
}

void frmNotePad::RequestClose() {
    // Closing the sub window also closes the widget inside it, so closeEvent decides in both cases
    // whether the window may go.
    if (QMdiSubWindow* s = subWindow())
        s->close();
    else
        close();
}

void frmNotePad::Discard() {
    // Makes closeEvent skip the editor's CloseDialogue, so the close cannot be refused there.
    discarding_ = true;
    RequestClose();
}

void frmNotePad::ShowRecentFiles(const std::vector<std::string>& paths) {
    recent_[0]->setVisible(true);
    // paths[0] goes to recent_[1], since index 0 is the separator, and anything past the fourth
    // path is ignored. A path "a&b.htm" gets the caption "a&&b.htm" but keeps "a&b.htm" as its
    // data.
    for (std::size_t i = 0; i < paths.size() && i < 4; ++i) {
        // The caption is the path itself: an "&" in it is no access key.
        recent_[i + 1]->setText(Q(paths[i]).replace('&', "&&"));
        recent_[i + 1]->setData(Q(paths[i]));
        recent_[i + 1]->setVisible(true);
    }
}

void frmNotePad::closeEvent(QCloseEvent* e) {
    // A window already retired closes without asking again.
    if (retired_) {
        e->accept();
        return;
    }
    if (!discarding_ && !app_.editor().CloseDialogue(*this)) {
        e->ignore();
        return;
    }
    e->accept();
    // Set before the call, so that a close or deletion arising from RetireWindow does not retire
    // the window a second time.
    retired_ = true;
    app_.editor().RetireWindow(*this);
}

bool frmNotePad::eventFilter(QObject* watched, QEvent* e) {
    if (watched == text1_ && e->type() == QEvent::FocusIn) RunCommand("text1GotFocus", this);
    if (watched == text1_ && e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        // The filter sees the key before the control does, so FollowLineEnds has run by the time
        // the new line is inserted. The event is not consumed, and the control still handles the
        // key.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) target_->FollowLineEnds();
    }
    return QWidget::eventFilter(watched, e);
}
