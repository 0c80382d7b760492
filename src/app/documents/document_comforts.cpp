/*
 * Gives a document window one helper object that joins its colouring, line-number margin and tag
 * marks to the app's stored choices. A View menu switch never touches a window directly: it stores
 * a changed set of choices, and each helper listens to that store and reads the set again. The
 * remaining commands find the helper of their window through Of and do nothing where there is
 * none.
 */
#include "app/documents/document_comforts.h"

#include <Qsci/qsciscintilla.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>

#include "app/documents/frm_notepad.h"
#include "app/documents/line_number_margin.h"
#include "app/documents/syntax_colours.h"
#include "app/documents/tag_marks.h"
#include "app/shell/app.h"
#include "app/shell/commands.h"
#include "app/shell/frm_mdi.h"

namespace tessary::app {

namespace {

// The name is both the menu entry's name and the command registered for it, so one row supplies
// the entry, its check mark and its toggle.
struct SwitchItem {
    const char* name;
    const char* caption;
    bool Comforts::*member;
};
const SwitchItem kSwitchItems[] = {
    {"viewcoloursmnu", "&Colours While Typing", &Comforts::SyntaxColours},
    {"viewlinenumbersmnu", "&Line Numbers", &Comforts::LineNumbers},
    {"viewstatusbarmnu", "&Status Bar", &Comforts::StatusBar},
    {"viewmatchtagsmnu", "&Matching Tags", &Comforts::MatchingTags},
    {"viewclosetagmnu", "Closing &Tag List After \"</\"", &Comforts::CloseTagCompletion},
    {"viewelementsmnu", "&Element List After \"<\"", &Comforts::ElementCompletion},
    {"viewattributesmnu", "&Attribute List in Tags", &Comforts::AttributeCompletion},
};

// Says in the status bar what a command could not do, or beeps where there is none on show.
void Tell(App& app, const char* what) {
    // The status bar can itself be switched off, hence the beep.
    QStatusBar* bar = app.mainWindow().statusBar();
    if (bar && bar->isVisible())
        bar->showMessage(what, 4000);
    else
        QApplication::beep();
}

// Changes a copy and hands back the whole set, so the change goes through Set.
void Toggle(App& app, bool Comforts::*member) {
    Comforts c = app.comforts().Get();
    c.*member = !(c.*member);
    app.comforts().Set(c);
}

}  // namespace

DocumentComforts::DocumentComforts(App& app, frmNotePad& window)
    : QObject(&window), app_(app), window_(window) {
    // Of searches for this very name; the two must stay equal.
    setObjectName("DocumentComforts");
    colours_ =
        new SyntaxColours(*window.text1(), window.target(), app.comforts().Get().SyntaxColours);
    lineNumbers_ = new LineNumberMargin(*window.text1(), app.comforts().Get().LineNumbers);
    tagMarks_ = new TagMarks(*window.text1());
    // TagMarks was given no choices when it was made; this first call supplies them.
    Follow();
    listener_ = app.comforts().AddListener([this](const Comforts&) { Follow(); });
}

DocumentComforts::~DocumentComforts() {
    // The listener captures this, so it must not stay registered after the helper is gone.
    app_.comforts().RemoveListener(listener_);
}

DocumentComforts* DocumentComforts::Of(frmNotePad& window) {
    return window.findChild<DocumentComforts*>("DocumentComforts", Qt::FindDirectChildrenOnly);
}

// Passes on every choice in the switch table but StatusBar, since the status bar belongs to the
// main window.
void DocumentComforts::Follow() {
    const Comforts& c = app_.comforts().Get();
    colours_->SetOn(c.SyntaxColours);
    lineNumbers_->SetOn(c.LineNumbers);
    tagMarks_->SetMarking(c.MatchingTags);
    tagMarks_->SetLists(c.CloseTagCompletion, c.ElementCompletion, c.AttributeCompletion);
}

void AddComfortMenus(frmNotePad& w, QMenuBar& bar, QMenu& edit) {
    edit.addSeparator();
    w.addItem(&edit, "gotomatchingtagmnu", "Go To &Matching Tag", QKeySequence("Ctrl+J"));
    w.addItem(&edit, "selectelementmnu", "Select Eleme&nt", QKeySequence("Ctrl+Shift+J"));
    QMenu* view = w.addMenu(&bar, "viewmnu", "&View");
    for (const SwitchItem& item : kSwitchItems) {
        QAction* a = w.addItem(view, item.name, item.caption);
        a->setCheckable(true);
        // The choices are shared by all windows, so another window may have changed one; the check
        // mark is read afresh at each opening.
        QObject::connect(view, &QMenu::aboutToShow, a, [a, member = item.member] {
            a->setChecked(App::Instance().comforts().Get().*member);
        });
    }
    view->addSeparator();
    w.addItem(view, "clearquickcheckmnu", "Clear &QuickCheck Colours");
}

}  // namespace tessary::app

using namespace tessary::app;

TESSARY_COMMAND(DocumentWindowCreated) {
    // The window is the helper's parent and deletes it.
    if (w && w->text1()) new DocumentComforts(app, *w);
}

namespace {

// Each switch's entry flips its choice.
[[maybe_unused]] const bool switchCommandsRegistered = [] {
    // Runs during static initialisation, before any window exists. Each command keeps its own copy
    // of the member pointer.
    for (const SwitchItem& item : kSwitchItems)
        RegisterCommand(item.name,
                        [member = item.member](App& app, frmNotePad*) { Toggle(app, member); });
    return true;
}();

}  // namespace

TESSARY_COMMAND(gotomatchingtagmnu) {
    if (frmNotePad* np = w ? w : app.activeNotePad())
        if (DocumentComforts* c = DocumentComforts::Of(*np))
            if (!c->tagMarks().GoToPartner()) Tell(app, "No matching tag for the caret's place");
}

TESSARY_COMMAND(selectelementmnu) {
    if (frmNotePad* np = w ? w : app.activeNotePad())
        if (DocumentComforts* c = DocumentComforts::Of(*np))
            if (!c->tagMarks().SelectElement()) Tell(app, "No element around the selection");
}

TESSARY_COMMAND(clearquickcheckmnu) {
    if (frmNotePad* np = w ? w : app.activeNotePad())
        if (DocumentComforts* c = DocumentComforts::Of(*np)) c->colours().ClearQuickCheck();
}
