/*
 * Builds one context menu and pops it up at a given point. Cut, Copy and Paste act directly on the
 * editor with the application clipboard, while the other entries run a named command for the
 * active document window.
 */
#include "app/documents/frm_menus.h"

#include <QMenu>
#include <QPointer>

#include "app/documents/qt_clipboard.h"
#include "app/shell/app.h"
#include "app/shell/commands.h"
#include "app/shell/frm_mdi.h"
#include "core/documents/editing.h"

using namespace tessary;
using namespace tessary::app;

namespace {
// Becomes null by itself when the main window deletes its children, so Instance never returns a
// dangling object.
QPointer<frmMenus> g_menus;
}

frmMenus& frmMenus::Instance(App& app) {
    if (!g_menus) g_menus = new frmMenus(app);
    return *g_menus;
}

frmMenus::frmMenus(App& app) : QWidget(&app.mainWindow(), Qt::Window), app_(app) {
    setObjectName("frmMenus");
    htmls_ = new QMenu("HtmLs", this);
    htmls_->setObjectName("mnuBar");
    auto add = [this](const char* name, const char* caption, auto fn) {
        QAction* a = htmls_->addAction(caption);
        a->setObjectName(name);
        connect(a, &QAction::triggered, this, fn);
    };
    // The lambda keeps only the cmd pointer, so the string must outlive the menu, as the literals
    // below do. The active window is looked up when the entry is chosen, not when the menu is
    // built.
    auto command = [this](const char* name, const char* caption, const char* cmd) {
        QAction* a = htmls_->addAction(caption);
        a->setObjectName(name);
        a->setProperty(kCommandProperty, cmd);
        connect(a, &QAction::triggered, this,
                [this, cmd] { RunCommand(cmd, app_.activeNotePad()); });
    };
    add("mnuRcut", "Cut", [this] { CutSelection(app_.editor(), AppClipboard()); });
    add("mnuRcopy", "Copy", [this] { CopySelection(app_.editor(), AppClipboard()); });
    add("mnuRpaste", "Paste", [this] { PasteClipboard(app_.editor(), AppClipboard()); });
    htmls_->addSeparator()->setObjectName("mnuRblank1");
    command("mnuRFCol", "Font/Color", "FontWizfrm");
    command("mnuRLink", "HyperLink", "HyperLinkTxtfrm");
    command("mnuRcomment", "Comment", "commentmnu");
}

void frmMenus::ShowEditContextMenu(const QPoint& globalPos) {
    htmls_->popup(globalPos);
}
