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
    add("mnuRcut", "Cut", [this] { CutSelection(app_.editor(), AppClipboard()); });
    add("mnuRcopy", "Copy", [this] { CopySelection(app_.editor(), AppClipboard()); });
    add("mnuRpaste", "Paste", [this] { PasteClipboard(app_.editor(), AppClipboard()); });
    htmls_->addSeparator()->setObjectName("mnuRblank1");
    add("mnuRFCol", "Font/Color", [this] { RunCommand("FontWizfrm", app_.activeNotePad()); });
    add("mnuRLink", "HyperLink", [this] { RunCommand("HyperLinkTxtfrm", app_.activeNotePad()); });
    add("mnuRcomment", "Comment", [this] { RunCommand("commentmnu", app_.activeNotePad()); });
}

void frmMenus::ShowEditContextMenu(const QPoint& globalPos) {
    htmls_->popup(globalPos);
}
