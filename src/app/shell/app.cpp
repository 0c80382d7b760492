/*
 * Assembles the running editor. Each service the caller left null gets a default that the App
 * owns, and then the comfort settings, the main window, the core Editor and the document safety
 * are built, in that order, each taking what exists before it. The destructor takes the windows
 * down before the editor, and g_app gives the rest of the program access to the one instance.
 */
#include "app/shell/app.h"

#include <Qsci/qsciscintilla.h>

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QDir>

#include "app/documents/document_safety.h"
#include "app/documents/frm_notepad.h"
#include "app/projects/publish_forms.h"
#include "app/shell/document_status_bar.h"
#include "app/shell/frm_mdi.h"
#include "app/shell/qt_seams.h"
#include "app/shell/window_placement.h"
#include "core/publish/keyring.h"
#include "core/publish/ssh_connector.h"
#include "core/shell/shipped_files.h"

namespace tessary::app {
namespace {

App* g_app = nullptr;

// Qt's accessibility object for QScintilla counts characters from the start of the text at every
// edit, which costs half a second a key in a 100 MB document; a plain one does not.
QAccessibleInterface* PlainEditorAccessible(const QString& className, QObject* object) {
    // Returning nullptr for other classes lets Qt go on to its other factories. The widget test
    // has to come before the static_cast.
    if (className == QLatin1String("QsciScintilla") && object && object->isWidgetType())
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::EditableText);
    return nullptr;
}

}  // namespace

App::App(AppSeams seams) {
    // Set first, so that code run by the steps below can already call Instance(); parts not built
    // yet must not be used through it.
    g_app = this;
    QAccessible::installFactory(PlainEditorAccessible);
    WatchTopLevelWindows();
    if (!seams.prompts) {
        ownPrompts_ = std::make_unique<QtPrompts>();
        seams.prompts = ownPrompts_.get();
    }
    if (!seams.settings) {
        ownSettings_ = std::make_unique<QtSettings>();
        seams.settings = ownSettings_.get();
    }
    if (!seams.launcher) {
        ownLauncher_ = std::make_unique<QtLauncher>();
        seams.launcher = ownLauncher_.get();
    }
    // A copy, so filling in the defaults leaves the caller's struct as it was.
    publish_ = seams.publish;
    if (!publish_.secrets) {
        ownSecrets_ = std::make_unique<publish::Keyring>();
        publish_.secrets = ownSecrets_.get();
    }
    if (!publish_.secretPrompt) {
        ownSecretPrompt_ = std::make_unique<QtSecretPrompt>();
        publish_.secretPrompt = ownSecretPrompt_.get();
    }
    if (!publish_.connector) {
        ownConnector_ = std::make_unique<publish::SshConnector>();
        publish_.connector = ownConnector_.get();
    }
    if (!seams.clock) {
        ownClock_ = std::make_unique<SystemClock>();
        seams.clock = ownClock_.get();
    }
    clock_ = seams.clock;
    settings_ = seams.settings;
    // ProgramFolder alone decides: when it is given, ProgramPath and the shipped files' places are
    // taken as passed in.
    if (seams.paths.ProgramFolder.empty()) {
        seams.paths.ProgramFolder = S(QCoreApplication::applicationDirPath());
        seams.paths.ProgramPath = S(QCoreApplication::applicationFilePath());
        seams.paths = LocateShippedFiles(seams.paths, TESSARY_RELATIVE_DATADIR);
    }
    if (seams.paths.StartDirectory.empty()) seams.paths.StartDirectory = S(QDir::currentPath());
    // Before the main window, whose status bar and windows follow them.
    comforts_ = std::make_unique<ComfortSettings>(*seams.prompts, seams.paths);
    comforts_->Load();
    main_ = std::make_unique<frmMDI>(*this);
    mainRaw_ = main_.get();
    main_->setStatusBar(new DocumentStatusBar(*this));
    editor_ = std::make_unique<Editor>(*main_, *seams.prompts, *seams.settings, *seams.launcher,
                                       seams.paths);
    safety_ = std::make_unique<DocumentSafety>(*this);
}

App::~App() {
    safety_.reset();
    // A publish window is a child of the main window, so its wait for the worker ends here, while
    // the connector and the secret store still exist.
    delete main_.release();  // the windows go before the editor they report to
    mainRaw_ = nullptr;
    editor_.reset();
    g_app = nullptr;
}

App& App::Instance() {
    // Valid only while HasInstance() is true; there is no check for null.
    return *g_app;
}
bool App::HasInstance() {
    return g_app != nullptr;
}

frmNotePad* App::activeNotePad() {
    return main_->activeNotePad();
}

void App::Start(const QStringList& arguments) {
    editor_->StartUp(S(arguments.join(' ')));
}

}  // namespace tessary::app
