// The editor's own main routine, driven as a user would drive it, for tests that need a whole
// process (one killed with SIGKILL, then started again). Not installed.
//
//   TESSARY_DRIVE=type     types into the document opened from the command line and into the
//                          "Untitled" window, prints every window, then waits to be killed
//   TESSARY_DRIVE=restore  answers Yes to the restore question, prints every window, then exits
//                          normally: No to each close question, Cancel to the project file
//   TESSARY_DRIVE=save     types "x" at the start of the document opened from the command line,
//                          prints "SAVING", saves it with File › Save, prints "SAVED <ms>", then
//                          waits to be killed
//   TESSARY_DRIVE=check    a start (with or without a document): prints "ASKED <text hex>" for each
//   question
//                          about an interrupted save and answers it with TESSARY_ANSWER (yes, no;
//                          otherwise cancel), No to the restore question, then exits as restore
//   TESSARY_DRIVE=exit     shows the tool windows named in TESSARY_TOOLS (comma separated:
//                          "properties" with one TopMost toggle, "check", "help" (a page written
//                          into the working folder), "find"), prints
//                          "SHOWN <name>" for each top-level window on screen and "READY", then
//                          exits: TESSARY_EXIT=document runs File › Exit of the document window
//                          (Cancel to the project file, OK to " Nothing Saved"); TESSARY_EXIT=main
//                          closes the document and runs the main window's File › Exit.
//                          Each dialog answered is printed as "ANSWERED <title or text>".
// Each window is printed as "WINDOW <changed 0/1> <caption hex> <text hex>"; a line "READY" ends
// the list. Any other dialog is printed as "UNEXPECTED <text>" and cancelled.
#include <Qsci/qsciscintilla.h>

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "app/analysis/viewproform.h"
#include "app/documents/frm_notepad.h"
#include "app/shell/app.h"
#include "app/shell/commands.h"
#include "app/shell/frm_mdi.h"
#include "app/shell/help_viewer.h"
#include "app/shell/program.h"
#include "core/documents/recovery.h"

using namespace tessary;
using namespace tessary::app;

namespace {

std::string Hex(const std::string& s) {
    return QByteArray::fromStdString(s).toHex().toStdString();
}

void PrintWindows(App& app) {
    for (QMdiSubWindow* s : app.mainWindow().mdiArea()->subWindowList()) {
        auto* np = qobject_cast<frmNotePad*>(s->widget());
        if (!np) continue;
        const bool changed = np->document().Changed();
        std::printf("WINDOW %d %s %s\n", changed ? 1 : 0, Hex(np->Caption()).c_str(),
                    Hex(std::string(np->Text().Text())).c_str());
    }
    std::printf("READY\n");
    std::fflush(stdout);
}

// Answers the modal dialogs of the run.
void AnswerDialogs(const std::string& mode) {
    const bool check = mode == "check", restore = mode == "restore" || check;
    const char* answer = std::getenv("TESSARY_ANSWER");
    const QMessageBox::StandardButton interrupted =
        answer && std::string(answer) == "yes"  ? QMessageBox::Yes
        : answer && std::string(answer) == "no" ? QMessageBox::No
                                                : QMessageBox::Cancel;
    auto* timer = new QTimer(qApp);
    QObject::connect(timer, &QTimer::timeout, [restore, check, interrupted, mode] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal) return;
        auto* box = qobject_cast<QMessageBox*>(modal);
        if (mode == "exit") {
            std::printf("ANSWERED %s\n",
                        (box ? box->text() : modal->windowTitle()).toUtf8().constData());
            std::fflush(stdout);
            if (box)
                box->button(QMessageBox::Ok) ? box->button(QMessageBox::Ok)->click()
                                             : box->reject();
            else if (auto* d = qobject_cast<QDialog*>(modal))
                d->reject();
            return;
        }
        if (box && check && box->text().contains("did not finish.")) {
            std::printf("ASKED %s\n", Hex(box->text().toStdString()).c_str());
            std::fflush(stdout);
            box->button(interrupted)->click();
            return;
        }
        if (box && restore && box->text().contains("did not end normally")) {
            box->button(check ? QMessageBox::No : QMessageBox::Yes)->click();
            return;
        }
        if (box && restore && box->text().contains("] has changed.")) {
            box->button(QMessageBox::No)->click();  // the exit: close without saving
            return;
        }
        if (!box && restore && qobject_cast<QFileDialog*>(modal)) {
            static_cast<QDialog*>(modal)->reject();  // the exit: no project file
            return;
        }
        std::printf("UNEXPECTED %s\n", box ? box->text().toUtf8().constData() : "dialog");
        std::fflush(stdout);
        if (auto* d = qobject_cast<QDialog*>(modal)) d->reject();
    });
    timer->start(50);
}

// Keys as a user types them; "\n" is the Enter key.
void Type(frmNotePad* w, const QString& text) {
    w->Show();
    const QStringList lines = text.split('\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        for (QChar c : lines[i]) {
            if (c.unicode() < 0x80) {
                QTest::keyClick(w->text1(), c.toLatin1());
                continue;
            }
            // A character with no key of its own arrives as text, as from an input method.
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QApplication::sendEvent(w->text1(), &press);
            QApplication::sendEvent(w->text1(), &release);
        }
        if (i + 1 < lines.size()) QTest::keyClick(w->text1(), Qt::Key_Return);
    }
}

// The tool windows named, shown as a user opens them, then the exit.
void ShowToolsAndExit(App& app) {
    const QStringList tools = QString::fromLocal8Bit(std::getenv("TESSARY_TOOLS")).split(',');
    frmNotePad* doc = app.activeNotePad();
    for (const QString& tool : tools) {
        if (tool == "properties") {
            RunCommand("Profrmmnu", doc);
            viewproform::Loaded()->topMostItem()->trigger();
        } else if (tool == "check") {
            RunCommand("checkhtmlmnu", doc);
        } else if (tool == "help") {
            std::ofstream("help.htm") << "<p>help</p>";
            TheHelpViewer(&app.mainWindow()).showFile("help.htm");
        } else if (tool == "find") {
            RunCommand("mnuSFind", doc);
        } else if (!tool.isEmpty()) {
            std::printf("UNEXPECTED tool %s\n", tool.toUtf8().constData());
        }
    }
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible()) std::printf("SHOWN %s\n", w->objectName().toUtf8().constData());
    std::printf("READY\n");
    std::fflush(stdout);
    const std::string how = std::getenv("TESSARY_EXIT") ? std::getenv("TESSARY_EXIT") : "";
    if (how == "main") {
        doc->action("mnuFClose")->trigger();
        app.mainWindow().action("mnuFExit")->trigger();
    } else {
        doc->action("mnuFExit")->trigger();
    }
}

}  // namespace

int main(int argc, char** argv) {
    const std::string mode = std::getenv("TESSARY_DRIVE") ? std::getenv("TESSARY_DRIVE") : "";
    return RunProgram(
        argc, argv,
        [mode](App& app) {
            app.editor().Recover().Timing.PauseMs = 100;
            AnswerDialogs(mode);
        },
        [mode](App& app) {
            QTimer::singleShot(0, [&app, mode] {
                if (mode == "type") {
                    frmNotePad* file = app.activeNotePad();
                    frmNotePad* untitled = nullptr;
                    for (QMdiSubWindow* s : app.mainWindow().mdiArea()->subWindowList())
                        if (auto* np = qobject_cast<frmNotePad*>(s->widget()); np && np != file)
                            untitled = np;
                    if (!file || !untitled) {
                        std::printf("UNEXPECTED windows\n");
                        std::exit(2);
                    }
                    Type(file, "typed into the file\n");
                    Type(untitled, QString::fromUtf8("brand new \u20ac text\nsecond line"));
                    PrintWindows(app);
                } else if (mode == "exit") {
                    ShowToolsAndExit(app);
                } else if (mode == "save") {
                    frmNotePad* file = app.activeNotePad();
                    if (!file) {
                        std::printf("UNEXPECTED windows\n");
                        std::exit(2);
                    }
                    file->text1()->SendScintilla(QsciScintilla::SCI_DOCUMENTSTART);
                    Type(file, "x");
                    std::printf("SAVING\n");
                    std::fflush(stdout);
                    QElapsedTimer t;
                    t.start();
                    QAction* save = file->action("mnuFSave");
                    if (!save) {
                        std::printf("UNEXPECTED no File › Save\n");
                        std::exit(2);
                    }
                    save->trigger();
                    std::printf("SAVED %lld\n", static_cast<long long>(t.elapsed()));
                    std::fflush(stdout);
                } else {
                    PrintWindows(app);
                    app.mainWindow().close();  // File › Exit: the exit sequence
                }
            });
        });
}
