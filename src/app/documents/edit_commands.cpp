// The Edit menu's commands, the Find dialog's front placement and the text's context menu.

#include <QCursor>
#include <QGuiApplication>

#include "app/documents/frm_find.h"
#include "app/documents/frm_menus.h"
#include "app/documents/qt_clipboard.h"
#include "app/shell/app.h"
#include "app/shell/commands.h"
#include "core/documents/editing.h"
#include "core/documents/find.h"
#include "core/shell/editor_commands.h"

using namespace tessary;
using namespace tessary::app;

TESSARY_COMMAND(mnuECut) {
    CutSelection(app.editor(), AppClipboard());
}
TESSARY_COMMAND(mnuECopy) {
    CopySelection(app.editor(), AppClipboard());
}
TESSARY_COMMAND(mnuEPaste) {
    PasteClipboard(app.editor(), AppClipboard());
}
TESSARY_COMMAND(mnuEDelete) {
    DeleteAtCaret(app.editor());
}
TESSARY_COMMAND(mnuESelectAll) {
    SelectAll(app.editor());
}

TESSARY_COMMAND(mnuETime) {
    static const SystemClock clock;
    InsertTimeDate(app.editor(), clock);
}

TESSARY_COMMAND(mnuSFind) {
    frmFind::FindCommand(app);
}

TESSARY_COMMAND(mnuSFindNext) {
    if (!FindNextCommand(app.editor())) frmFind::FindCommand(app);
}

TESSARY_COMMAND(text1GotFocus) {
    frmFind::BringToFront();
}

TESSARY_COMMAND(ContextMenu) {
    // Only the right button alone opens it (the keyboard's menu key has no button down).
    const Qt::MouseButtons buttons = QGuiApplication::mouseButtons();
    if (buttons != Qt::NoButton && buttons != Qt::RightButton) return;
    frmMenus::Instance(app).ShowEditContextMenu(QCursor::pos());
}
