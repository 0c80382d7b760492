// The Edit menu's commands, the Find and Replace dialogs' front placement and the text's context
// menu.

#include <Qsci/qsciscintilla.h>

#include <QAction>
#include <QCursor>
#include <QGuiApplication>
#include <QMenu>

#include "app/documents/frm_find.h"
#include "app/documents/frm_go_to_line.h"
#include "app/documents/frm_menus.h"
#include "app/documents/frm_notepad.h"
#include "app/documents/frm_replace.h"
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
    frmReplace::BringToFront();
}

TESSARY_COMMAND(mnuEReplace) {
    frmReplace::ReplaceCommand(app);
}

TESSARY_COMMAND(mnuEGoToLine) {
    frmGoToLine::GoToLineCommand(app);
}

TESSARY_COMMAND(mnuEUndo) {
    if (frmNotePad* np = w ? w : app.activeNotePad()) np->text1()->undo();
}

TESSARY_COMMAND(mnuERedo) {
    if (frmNotePad* np = w ? w : app.activeNotePad()) np->text1()->redo();
}

// Undo and Redo are greyed in the Edit menu while there is nothing to undo or redo. The control
// reports no undo events (its notifications are kept to the few that cost nothing in big
// documents), so the menu asks it as it opens, which costs nothing. Closed, the menu leaves both
// entries on: their keys then always reach the control, which does nothing when there is nothing
// to do, while a greyed entry would let the key through to be typed.
TESSARY_COMMAND(DocumentWindowCreated) {
    if (!w || !w->text1()) return;
    QAction* undo = w->action("mnuEUndo");
    QAction* redo = w->action("mnuERedo");
    QMenu* edit = w->menu("mnuEdit");
    if (!undo || !redo || !edit) return;
    QsciScintilla* t = w->text1();
    QObject::connect(edit, &QMenu::aboutToShow, undo, [t, undo, redo] {
        undo->setEnabled(t->SendScintilla(QsciScintillaBase::SCI_CANUNDO) != 0);
        redo->setEnabled(t->SendScintilla(QsciScintillaBase::SCI_CANREDO) != 0);
    });
    QObject::connect(edit, &QMenu::aboutToHide, undo, [undo, redo] {
        undo->setEnabled(true);
        redo->setEnabled(true);
    });
}

TESSARY_COMMAND(ContextMenu) {
    // Only the right button alone opens it (the keyboard's menu key has no button down).
    const Qt::MouseButtons buttons = QGuiApplication::mouseButtons();
    if (buttons != Qt::NoButton && buttons != Qt::RightButton) return;
    frmMenus::Instance(app).ShowEditContextMenu(QCursor::pos());
}
