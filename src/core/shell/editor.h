#pragma once
// The editor's application logic: start-up, the document table and its windows, files, exit.
// Forms call into it; it drives the windows through Ui and DocumentWindow and asks the user
// through Prompts. Each subsystem it owns is handed only the seams and parts it uses; forms and
// the shell's commands reach the subsystems through it.
#include <iostream>
#include <memory>
#include <string>

#include "core/documents/active_document.h"
#include "core/documents/document_table.h"
#include "core/documents/document_window.h"
#include "core/documents/file_dialog.h"
#include "core/projects/project_list.h"
#include "core/seams/program_launcher.h"
#include "core/seams/prompts.h"
#include "core/seams/settings_store.h"
#include "core/seams/text_target.h"
#include "core/shell/editor_paths.h"
#include "core/shell/ui.h"

namespace tessary {

class RecentFiles;
class ProgramPaths;
class Recovery;
class DiskChanges;
struct FindState;
struct ReplaceState;

inline constexpr char kDocumentFilter[] =
    "Hypertext(*.html)|*.html|Hypertext(*.htm)|*.htm|Hypertext(*.htm*)|*.htm|Map "
    "Files(*.map)|*.map|"
    "Text(*.txt)|*.txt";

class Editor : public ActiveDocumentSource, private ProjectHost {
public:
    Editor(Ui& ui, Prompts& prompts, SettingsStore& settings, ProgramLauncher& launcher,
           EditorPaths paths);
    ~Editor() override;
    Editor(const Editor&) = delete;
    Editor& operator=(const Editor&) = delete;

    // --- the seams and subsystems
    Ui& ui() { return ui_; }
    Prompts& prompts() { return prompts_; }
    ProgramLauncher& launcher() { return launcher_; }
    SettingsStore& settings() { return settings_; }
    const EditorPaths& paths() const { return paths_; }
    // The whole text after the program name, kept for the run.
    const std::string& CommandLine() const { return commandLine_; }
    DocumentTable& Documents() { return documents_; }
    // The main window's shared file dialog (CMDialog1).
    SharedFileDialog& FileDialog() { return fileDialog_; }
    RecentFiles& Recent() { return *recent_; }
    ProjectList& Projects() { return *projects_; }
    ProgramPaths& Programs() { return *programs_; }
    FindState& Find() { return *find_; }
    ReplaceState& Replace() { return *replace_; }
    DiskChanges& Disk() { return *disk_; }
    Recovery& Recover() { return *recover_; }

    // --- start-up
    // The start-up routine with the command line (argv after the program name, joined by blanks).
    // Why a document named there did not open goes to `errors`.
    void StartUp(const std::string& commandLine, std::ostream& errors = std::cerr);
    // Shows the main window; its first showing runs the main-window initialisation.
    void ShowMainWindow() override;
    bool MainWindowShown() const { return mainShown_; }

    // --- the active document, looked up afresh at every use
    DocumentWindow* ActiveWindow() { return ui_.ActiveDocumentWindow(); }
    Document* ActiveDocument() override;

    // --- document windows
    int FindFreeSlot() { return documents_.FindFreeSlot(); }
    bool AnyDocumentOpen() const { return documents_.AnyDocumentOpen(); }
    DocumentWindow* NewDocument();
    // The close dialogue: true when the window may close.
    bool CloseDialogue(DocumentWindow& window);
    // After a window has closed.
    void RetireWindow(DocumentWindow& window);
    // The exit sequence; false when the user cancelled it.
    bool ExitSequence();

    // --- files
    void ChooseAndOpenFile();
    DocumentWindow* OpenDocumentFile(const std::string& path) override;
    std::string AskSaveFileName(const std::string& proposed);
    bool SaveDocument(DocumentWindow& window, const std::string& path);
    void SaveActiveDocument();
    void SaveActiveDocumentAs();

    // Resolves a path given on the command line against the start directory.
    std::string ResolveStartPath(const std::string& path) const;

private:
    // SaveDocument once the file may be written: the refusal's UTF-8 save comes back here.
    bool WriteDocument(Document& document, const std::string& path);
    DocumentWindow* CreateWindow(int slot, const std::string& path);
    void MainWindowInit();

    Ui& ui_;
    Prompts& prompts_;
    SettingsStore& settings_;
    ProgramLauncher& launcher_;
    EditorPaths paths_;
    std::string commandLine_;
    DocumentTable documents_;
    SharedFileDialog fileDialog_;
    std::unique_ptr<RecentFiles> recent_;
    std::unique_ptr<ProjectList> projects_;
    std::unique_ptr<ProgramPaths> programs_;
    std::unique_ptr<FindState> find_;
    std::unique_ptr<ReplaceState> replace_;
    std::unique_ptr<DiskChanges> disk_;
    std::unique_ptr<Recovery> recover_;
    bool mainShown_ = false;
};

}  // namespace tessary
