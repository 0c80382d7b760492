/*
 * Builds the main window: a toolbar above the area of document windows, and a stack of menu bars
 * in place of a single one. Each document window hands its own bar to the stack, and updateMenuBar
 * shows the bar of the active window or, without one, the main window's own. Toolbar and menu
 * clicks go either straight to the editor or by name through RunCommand. The rest creates and
 * arranges document windows and ends the program, where closing_, endingNow_ and quitRequested_
 * tell the handlers how far the end has come.
 */
#include "app/shell/frm_mdi.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QStackedWidget>
#include <QStyle>
#include <QVBoxLayout>

#include "app/documents/frm_notepad.h"
#include "app/shell/app.h"
#include "app/shell/commands.h"
#include "app/shell/key_scheme.h"
#include "app/shell/picture_button.h"
#include "app/shell/qt_seams.h"
#include "app/shell/remembered_choices.h"
#include "core/shell/recent_files.h"

using namespace tessary;
using namespace tessary::app;

frmMDI::frmMDI(App& app) : app_(app) {
    setObjectName("frmMDI");
    resize(900, 650);
    auto* central = new QWidget(this);
    auto* v = new QVBoxLayout(central);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    picToolbar_ = new QWidget(central);
    picToolbar_->setObjectName("picToolbar");
    v->addWidget(picToolbar_);
    mdi_ = new QMdiArea(central);
    mdi_->setObjectName("mdiArea");
    v->addWidget(mdi_, 1);
    setCentralWidget(central);
    buildToolbar();
    buildMenus();
    // Connected last, as updateMenuBar needs the stack that buildMenus makes.
    connect(mdi_, &QMdiArea::subWindowActivated, this, [this] { updateMenuBar(); });
}

frmMDI::~frmMDI() {
    // Set before the windows go: updateMenuBar and releaseMenuBar then return at once instead of
    // switching bars while their owners are being destroyed.
    closing_ = true;
    // Document windows go first; their menu bars live in the bar stack.
    for (QMdiSubWindow* s : mdi_->subWindowList()) delete s;
}

// The buttons that ApplyToolbarRule shows and hides are kept in members; New, Open and Help stay
// in view and need none. The active window is looked up at each click, not when the button is
// connected.
void frmMDI::buildToolbar() {
    auto* h = new QHBoxLayout(picToolbar_);
    h->setContentsMargins(4, 2, 4, 2);
    h->setSpacing(2);
    auto* fileNew = new PictureButton("imgFileNewButton", ":/icons/new.svg", "New", picToolbar_);
    cut_ = new PictureButton("imgCutButton", ":/icons/cut.svg", "Cut", picToolbar_);
    copy_ = new PictureButton("imgCopyButton", ":/icons/copy.svg", "Copy", picToolbar_);
    paste_ = new PictureButton("imgPasteButton", ":/icons/paste.svg", "Paste", picToolbar_);
    auto* open = new IconButton("Image5", ":/icons/open.svg", "Open", picToolbar_);
    save_ = new IconButton("Image4", ":/icons/save.svg", "Save", picToolbar_);
    preview_ = new IconButton("Image3", ":/icons/preview.svg", "Preview", picToolbar_);
    auto* help = new IconButton("Image6", ":/icons/help.svg", "Help", picToolbar_);
    for (QWidget* b :
         std::initializer_list<QWidget*>{fileNew, cut_, copy_, paste_, open, save_, preview_, help})
        h->addWidget(b);
    h->addStretch(1);
    connect(fileNew, &PictureButton::clicked, this, [this] { app_.editor().NewDocument(); });
    connect(cut_, &PictureButton::clicked, this,
            [this] { RunCommand("mnuECut", activeNotePad()); });
    connect(copy_, &PictureButton::clicked, this,
            [this] { RunCommand("mnuECopy", activeNotePad()); });
    connect(paste_, &PictureButton::clicked, this,
            [this] { RunCommand("mnuEPaste", activeNotePad()); });
    connect(open, &IconButton::clicked, this, [this] { app_.editor().ChooseAndOpenFile(); });
    connect(save_, &IconButton::clicked, this, [this] { app_.editor().SaveActiveDocument(); });
    connect(preview_, &IconButton::clicked, this,
            [this] { RunCommand("previewmnu", activeNotePad()); });
    connect(help, &IconButton::clicked, this, [] { RunCommand("Image6"); });
}

void frmMDI::buildMenus() {
    bars_ = new QStackedWidget(this);
    menuBar_ = new QMenuBar(bars_);
    // A native bar would leave the window on platforms with a global menu, and the stack could not
    // switch it.
    menuBar_->setNativeMenuBar(false);
    bars_->addWidget(menuBar_);
    setMenuWidget(bars_);

    QMenu* file = menuBar_->addMenu("&File");
    file->setObjectName("mnuFile");
    auto add = [this](QMenu* m, const char* name, const char* caption) {
        QAction* a = m->addAction(caption);
        a->setObjectName(name);
        return a;
    };
    connect(add(file, "mnuFNew", "&New"), &QAction::triggered, this,
            [this] { app_.editor().NewDocument(); });
    connect(add(file, "mnuFOpen", "&Open"), &QAction::triggered, this,
            [this] { app_.editor().ChooseAndOpenFile(); });
    connect(add(file, "mnuFExit", "E&xit"), &QAction::triggered, this, [this] { EndNow(); });
    file->addSeparator()->setObjectName("mnuSeparator");
    // The entries are made once and hidden until ShowMainRecentFiles fills them. Each looks up its
    // path when clicked, so it opens whatever file it shows by then.
    for (int i = 0; i < 5; ++i) {
        recent_[i] = add(file, "", "");
        recent_[i]->setObjectName(QString("mnuRecentFile%1").arg(i));
        recent_[i]->setVisible(false);
        connect(recent_[i], &QAction::triggered, this, [this, i] {
            app_.editor().OpenDocumentFile(S(recent_[i]->data().toString()));
            app_.editor().Recent().RefreshRecentFileMenus();
        });
    }
    optionsMenu_ = menuBar_->addMenu("&Options");
    optionsMenu_->setObjectName("mnuOptions");
    QAction* tb = add(optionsMenu_, "mnuOToolbar", "&Toolbar");
    tb->setCheckable(true);
    connect(optionsMenu_, &QMenu::aboutToShow, this,
            [this, tb] { tb->setChecked(toolbarShown()); });
    // Null, as the click came from this window's own menu and no document window has a mark to
    // update.
    connect(tb, &QAction::triggered, this, [this] { ToggleToolbar(nullptr); });
    AddKeySchemeMenu(*optionsMenu_, nullptr);
}

// Searches the main window's own bar only, whichever bar is on show; null when no entry has the
// name.
QAction* frmMDI::action(const QString& name) const {
    return menuBar_->findChild<QAction*>(name);
}

QMenuBar* frmMDI::shownMenuBar() const {
    return qobject_cast<QMenuBar*>(bars_->currentWidget());
}

// Adding the bar makes the stack its parent. It has to happen before the window becomes active,
// since updateMenuBar can only switch to a bar that is already in the stack.
void frmMDI::adoptMenuBar(QMenuBar* bar) {
    bar->setNativeMenuBar(false);
    bars_->addWidget(bar);
}

void frmMDI::releaseMenuBar(QMenuBar* bar) {
    if (closing_ || !bars_) return;
    // This takes the bar out without deleting it; another bar is then chosen for display.
    bars_->removeWidget(bar);
    updateMenuBar();
}

void frmMDI::updateMenuBar() {
    if (closing_) return;
    frmNotePad* np = activeNotePad();
    bars_->setCurrentWidget(np ? np->menuBar() : menuBar_);
}

frmNotePad* frmMDI::activeNotePad() const {
    // currentSubWindow stays set while another top-level window (a wizard) has the focus.
    QMdiSubWindow* s = mdi_->currentSubWindow();
    if (!s) s = mdi_->activeSubWindow();
    return s ? qobject_cast<frmNotePad*>(s->widget()) : nullptr;
}

// --- tessary::Ui

void frmMDI::ShowMainWindow() {
    ApplyKeyScheme(*menuBar_, RememberedKeyScheme(app_));
    show();
}
void frmMDI::SetMainCaption(const std::string& c) {
    setWindowTitle(Q(c));
}
std::string frmMDI::MainCaption() const {
    return S(windowTitle());
}
// With no handler registered under the name, RunCommand returns false and nothing happens.
void frmMDI::LoadProjectManager() {
    RunCommand("LoadProjectManager");
}
void frmMDI::ShowProjectManager() {
    RunCommand("ShowProjectManager");
}

DocumentWindow* frmMDI::CreateDocumentWindow(Document& document) {
    auto* np = new frmNotePad(app_, document);
    QMdiSubWindow* sub = mdi_->addSubWindow(np);
    // Closing the sub window deletes it together with the document window inside, so the returned
    // pointer is good only until then.
    sub->setAttribute(Qt::WA_DeleteOnClose);
    GiveMenuKeysPrecedence(*sub, *np->menuBar());
    const QSize area = mdi_->viewport()->size();
    // Three quarters of the area, but at least 300 by 200: an area of 880 by 560 gives 660 by 420.
    sub->resize(std::max(300, area.width() * 3 / 4), std::max(200, area.height() * 3 / 4));
    // New windows cascade from the top left, so each one's title bar shows.
    const int step = 24;
    // The new window is already in the list, hence the 1 taken off.
    const int others = int(mdi_->subWindowList().size()) - 1;
    // How many steps fit before a window would pass the bottom edge. With an area 560 high and a
    // window of 420, 140 / 24 + 1 = 6, so the seventh window starts at the top left again. An area
    // lower than the window gives 1, which also keeps the remainder below from dividing by zero.
    const int room = std::max(1, (area.height() - sub->height()) / step + 1);
    sub->move(step * (others % room), step * (others % room));
    // An explicit hide, so showing the main window does not bring it up as well; the caller
    // decides when it shows.
    sub->hide();
    return np;
}

DocumentWindow* frmMDI::ActiveDocumentWindow() {
    return activeNotePad();
}

void frmMDI::ApplyToolbarRule(bool open) {
    cut_->setVisible(open);
    copy_->setVisible(open);
    paste_->setVisible(open);
    save_->setVisible(open);
    save_->setEnabled(open);
    preview_->setVisible(open);
    preview_->setEnabled(open);
}

// Qt stacks override cursors, so each call with true needs one with false: after on, on, off the
// wait cursor still shows. A surplus off is ignored and cannot remove a cursor set elsewhere.
void frmMDI::SetWaitCursor(bool on) {
    if (on) {
        ++waitDepth_;
        QApplication::setOverrideCursor(Qt::WaitCursor);
    } else if (waitDepth_ > 0) {
        --waitDepth_;
        QApplication::restoreOverrideCursor();
    }
}

void frmMDI::ShowMainRecentFiles(const std::vector<std::string>& paths) {
    for (std::size_t i = 0; i < paths.size() && i < 4; ++i) {
        // The caption is the path itself: an "&" in it is no access key.
        recent_[i]->setText(Q(paths[i]).replace('&', "&&"));
        // The plain path, without the doubled "&" of the caption, is what a click opens.
        recent_[i]->setData(Q(paths[i]));
        recent_[i]->setVisible(true);
    }
}

void frmMDI::Quit() {
    // Set before the loop is told to end, as quitting can send close events, and closeEvent must
    // accept them without running ExitSequence again.
    quitRequested_ = true;
    // The exit is decided: the event loop ends whatever tool windows are on screen. quit() only
    // asks: it closes the top-level windows one by one, stops at the first that refuses (the
    // project manager hides instead), and then gives up while one it did not reach is visible
    // (Document Properties has no parent window), so the process stayed.
    if (app_.runsEventLoop())
        QCoreApplication::exit(0);
    else
        QCoreApplication::quit();
}

// --- commands

bool frmMDI::toolbarShown() const {
    // Asks for the toolbar's own state; isVisible would also be false while the main window itself
    // is not shown.
    return !picToolbar_->isHidden();
}

void frmMDI::ToggleToolbar(frmNotePad* from) {
    // The entry is checkable, so a click has flipped its mark already; the mark showed the
    // toolbar's state when the menu opened, so the toolbar itself says what the mark was.
    const bool show = !toolbarShown();
    // setChecked does not emit triggered, so this does not call ToggleToolbar again.
    action("mnuOToolbar")->setChecked(show);
    if (from)
        if (QAction* mark = from->action("mnuOToolbar")) mark->setChecked(show);
    picToolbar_->setVisible(show);
}

void frmMDI::Cascade() {
    std::vector<QMdiSubWindow*> windows;
    for (QMdiSubWindow* s : mdi_->subWindowList(QMdiArea::StackingOrder))
        if (s->isVisible() && !s->isMinimized()) windows.push_back(s);
    if (windows.empty()) return;
    const QSize area = mdi_->viewport()->size();
    const int n = int(windows.size());
    // Each window one title bar lower and to the right of the one behind it, so every title
    // shows; the windows stay large, and a long row starts again from the top left.
    QMdiSubWindow* first = windows.front();
    const int step = first->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, first) +
                     first->style()->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, first);
    // The windows shrink by one step for each further window, but not below two thirds of the
    // area. With a width of 900 and a step of 28, 4 windows get 900 - 84 = 816, while 20 would get
    // 368 and so take 600.
    const int w = std::max(area.width() * 2 / 3, area.width() - step * (n - 1));
    const int h = std::max(area.height() * 2 / 3, area.height() - step * (n - 1));
    // The positions that fit both ways. For 20 windows of 600 by 400 in an area of 900 by 600, the
    // smaller of 300 / 28 = 10 and 200 / 28 = 7, plus 1, is 8: the ninth window starts again at
    // the top left.
    const int room =
        std::max(1, std::min((area.width() - w) / step, (area.height() - h) / step) + 1);
    // Bottom of the stack first: the active window ends on top, lowest down.
    for (int i = 0; i < n; ++i) {
        QMdiSubWindow* s = windows[std::size_t(i)];
        if (s->isMaximized()) s->showNormal();
        const int k = i % room;
        s->setGeometry(k * step, k * step, w, h);
        s->raise();
    }
}

// Stacks the windows as full-width rows in the order they were made. Heights are whole pixels: 7
// windows in 600 get 85 each and leave 5 free at the bottom. The return on an empty list also
// guards the division.
void frmMDI::Tile() {
    std::vector<QMdiSubWindow*> windows;
    for (QMdiSubWindow* s : mdi_->subWindowList())
        if (s->isVisible() && !s->isMinimized()) windows.push_back(s);
    if (windows.empty()) return;
    const QSize area = mdi_->viewport()->size();
    const int h = area.height() / int(windows.size());
    for (std::size_t i = 0; i < windows.size(); ++i) {
        windows[i]->showNormal();
        windows[i]->setGeometry(0, int(i) * h, area.width(), h);
    }
}

// Ends without asking: the flag is set first, so the close below is accepted and ExitSequence is
// not run.
void frmMDI::EndNow() {
    endingNow_ = true;
    Quit();
    close();
}

// Leaves the decision to closeEvent, where ExitSequence can refuse and keep the window open.
void frmMDI::Exit() {
    close();
}

void frmMDI::closeEvent(QCloseEvent* e) {
    if (endingNow_ || quitRequested_) {
        e->accept();
        return;
    }
    if (app_.editor().ExitSequence())
        e->accept();
    else
        e->ignore();
}

// The next and the previous document window, in the order they opened.
TESSARY_COMMAND(mnuWNext) {
    // The area's activation order is left at Qt's default, the order of creation; setting another
    // one would change what both commands do.
    app.mainWindow().mdiArea()->activateNextSubWindow();
}

TESSARY_COMMAND(mnuWPrevious) {
    app.mainWindow().mdiArea()->activatePreviousSubWindow();
}
