// The commands that start external programs, choose them, and open the help.
#include <QFileInfo>
#include <QKeySequence>
#include <QShortcut>

#include "app/documents/frm_notepad.h"
#include "app/shell/app.h"
#include "app/shell/commands.h"
#include "app/shell/frm_mdi.h"
#include "app/shell/help_viewer.h"
#include "app/shell/qt_seams.h"
#include "core/shell/external_programs.h"
#include "core/shell/program_paths.h"

using namespace tessary;
using namespace tessary::app;

// The macro enters each body in the command table during static initialisation; the body itself
// runs when RunCommand is given its name and an App exists. The four choosers differ only in the
// setting they pass.
TESSARY_COMMAND(selbrowser) {
    app.editor().Programs().SelectProgramPath(ProgramSetting::Browser);
}
TESSARY_COMMAND(SelGraphPro) {
    app.editor().Programs().SelectProgramPath(ProgramSetting::GraphicEditor);
}
TESSARY_COMMAND(selmapromnu) {
    app.editor().Programs().SelectProgramPath(ProgramSetting::MapEditor);
}
TESSARY_COMMAND(SelUsrProMnu) {
    app.editor().Programs().SelectProgramPath(ProgramSetting::UserProgram);
}

TESSARY_COMMAND(previewmnu) {
    PreviewDocument(app.editor());
}
TESSARY_COMMAND(edgraphmnu) {
    EditGraphic(app.editor());
}
TESSARY_COMMAND(mapappmnu) {
    StartMapProgram(app.editor());
}
TESSARY_COMMAND(StartUsrPromnu) {
    StartUserProgram(app.editor());
}
TESSARY_COMMAND(FtPmnu) {
    ShowFtpMessage(app.editor());
}
// The main toolbar's help button runs this by name.
TESSARY_COMMAND(Image6) {
    ShowWebHelp(app.editor());
}

TESSARY_COMMAND(HelpFile) {
    const QString path = Q(HelpFilePath(app.editor().paths()));
    // A missing path and a folder both fail this test; the viewer then stays closed.
    if (!QFileInfo(path).isFile()) {
        app.editor().prompts().Message("Cannot find the help file " + S(path) + ".");
        return;
    }
    TheHelpViewer(&app.mainWindow()).showFile(path);
}
// Goes through the table, so each handler registered for HelpFile runs.
TESSARY_COMMAND(help2mnu) {
    RunCommand("HelpFile", w);
}

// F1 in every window of the editor (main window, document windows, wizards, the help itself):
// one application-wide shortcut, made with the first document window.
TESSARY_COMMAND(DocumentWindowCreated) {
    // This hook can run many times, and the object name marks the shortcut as made. A second F1
    // shortcut with the same scope would make the key ambiguous, and Qt would then no longer emit
    // activated for it.
    frmMDI& main = app.mainWindow();
    if (main.findChild<QShortcut*>("HelpFileShortcut")) return;
    auto* f1 = new QShortcut(QKeySequence(Qt::Key_F1), &main);
    f1->setObjectName("HelpFileShortcut");
    f1->setContext(Qt::ApplicationShortcut);
    QObject::connect(f1, &QShortcut::activated, &main, [] { RunCommand("HelpFile"); });
}
