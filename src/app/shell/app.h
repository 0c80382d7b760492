#pragma once
// The running editor: the core Editor, its seams and the main window. One per process.
#include <QStringList>
#include <memory>

#include "core/seams/clock.h"
#include "core/shell/comforts.h"
#include "core/shell/editor.h"

class frmMDI;
class frmNotePad;

namespace tessary::publish {
class RemoteConnector;
class SecretPrompt;
class SecretStore;
}  // namespace tessary::publish

namespace tessary::app {

class DocumentSafety;

// What Publish reaches beyond the editor.
struct PublishSeams {
    publish::SecretStore* secrets = nullptr;        // nullptr: the desktop's keyring
    publish::SecretPrompt* secretPrompt = nullptr;  // nullptr: the password dialog
    publish::RemoteConnector* connector = nullptr;  // nullptr: SSH with libssh
};

struct AppSeams {
    Prompts* prompts = nullptr;           // nullptr: the Qt dialogs
    SettingsStore* settings = nullptr;    // nullptr: QSettings "32tesv2"
    ProgramLauncher* launcher = nullptr;  // nullptr: QProcess
    const Clock* clock = nullptr;         // nullptr: the system's clock
    EditorPaths paths;                    // empty ProgramFolder: the executable's folder
    PublishSeams publish;
};

class App {
public:
    explicit App(AppSeams seams = {});
    ~App();
    static App& Instance();
    static bool HasInstance();

    Editor& editor() { return *editor_; }
    frmMDI& mainWindow() { return *mainRaw_; }
    DocumentSafety& safety() { return *safety_; }
    const PublishSeams& publishing() const { return publish_; }
    SettingsStore& settings() { return *settings_; }
    // Today's date and the user's formats, for the commands that write them.
    const Clock& clock() const { return *clock_; }
    // The editing comforts the user chose (colours, line numbers, status bar, ...).
    ComfortSettings& comforts() { return *comforts_; }
    // The active document window, or nullptr.
    frmNotePad* activeNotePad();

    // The start-up routine with the program's arguments (argv after the program name).
    void Start(const QStringList& arguments);
    // Set by the program's main routine, which runs the event loop: the exit then ends that loop.
    void SetRunsEventLoop(bool on) { runsEventLoop_ = on; }
    bool runsEventLoop() const { return runsEventLoop_; }

private:
    std::unique_ptr<Prompts> ownPrompts_;
    std::unique_ptr<SettingsStore> ownSettings_;
    std::unique_ptr<ProgramLauncher> ownLauncher_;
    std::unique_ptr<publish::SecretStore> ownSecrets_;
    std::unique_ptr<publish::SecretPrompt> ownSecretPrompt_;
    std::unique_ptr<publish::RemoteConnector> ownConnector_;
    PublishSeams publish_;
    std::unique_ptr<Clock> ownClock_;
    const Clock* clock_ = nullptr;
    SettingsStore* settings_ = nullptr;
    std::unique_ptr<frmMDI> main_;
    frmMDI* mainRaw_ = nullptr;  // stays valid while main_ is being destroyed
    std::unique_ptr<Editor> editor_;
    std::unique_ptr<ComfortSettings> comforts_;
    std::unique_ptr<DocumentSafety> safety_;  // snapshots and changes on disk
    bool runsEventLoop_ = false;
};

}  // namespace tessary::app
