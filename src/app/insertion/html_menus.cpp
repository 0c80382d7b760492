#include "app/insertion/html_menus.h"

#include <QMenuBar>

#include "app/documents/frm_notepad.h"

void AddHtmlMenus(frmNotePad& w, QMenuBar& bar) {
    w.addMenu(&bar, "stylemnu", "&Styles");
    w.addMenu(&bar, "headmnu", "&Head");
    w.addMenu(&bar, "bodymnu", "&Body");
    w.addMenu(&bar, "specialmnu", "S&pecial");
    w.addMenu(&bar, "commonmnu", "&Common");
    w.addMenu(&bar, "toolsmnu", "&Tools");
}
