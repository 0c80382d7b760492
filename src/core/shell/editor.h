#pragma once
// The editor's application logic: start-up, the document table and its windows, files, exit.
// Forms call into it; it drives the windows through Ui and DocumentWindow and asks the user
// through Prompts. Subsystems hang off it as members that their own files define.
#include <memory>
#include <string>

#include "core/documents/document_table.h"
#include "core/documents/document_window.h"
#include "core/seams/program_launcher.h"
#include "core/seams/prompts.h"
#include "core/seams/settings_store.h"
#include "core/seams/text_target.h"
#include "core/shell/ui.h"

namespace tessary {

class RecentFiles;
class ProjectList;
class ProgramPaths;
class Recovery;
class DiskChanges;
struct FindState;

inline constexpr char kDocumentFilter[] =
    "Hypertext(*.html)|*.html|Hypertext(*.htm)|*.htm|Hypertext(*.htm*)|*.htm|Map "
    "Files(*.map)|*.map|"
    "Text(*.txt)|*.txt";

struct EditorPaths {
    std::string ProgramFolder;   // the folder of the running program: path files, help, print file
    std::string ProgramPath;     // the running program's absolute path
    std::string StartDirectory;  // the current directory when the program started
    // Where the help file and the help pages are; empty: the program's folder.
    std::string DataFolder;
    // A copy installed on the system rather than run from its build folder: its path and print
    // files live in the user's configuration folder and its registration is the package's.
    bool Installed = false;
    const std::string& ShippedFilesFolder() const {
        return DataFolder.empty() ? ProgramFolder : DataFolder;
    }
};

class Editor {
public:
    Editor(Ui& ui, Prompts& prompts, SettingsStore& settings, ProgramLauncher& launcher,
           EditorPaths paths);
    ~Editor();
    Editor(const Editor&) = delete;
    Editor& operator=(const Editor&) = delete;

    Ui& ui;
    Prompts& prompts;
    SettingsStore& settings;
    ProgramLauncher& launcher;
    EditorPaths paths;

    std::string CommandLine;  // the whole text after the program name, kept for the run
    std::string CurrentProjectPath = "Untitled Project";
    FileDialogState CMDialog1;
    DocumentTable Documents;

    std::unique_ptr<RecentFiles> Recent;
    std::unique_ptr<ProjectList> Projects;
    std::unique_ptr<ProgramPaths> Programs;
    std::unique_ptr<FindState> Find;
    std::unique_ptr<DiskChanges> Disk;
    std::unique_ptr<Recovery> Recover;

    // --- start-up
    // The start-up routine with the command line (argv after the program name, joined by blanks).
    void StartUp(const std::string& commandLine);
    // Shows the main window; its first showing runs the main-window initialisation.
    void ShowMainWindow();
    bool MainWindowShown() const { return mainShown_; }

    // --- the active document, looked up afresh at every use
    DocumentWindow* ActiveWindow() { return ui.ActiveDocumentWindow(); }
    Document* ActiveDocument();
    TextTarget* ActiveTarget();

    // --- document windows
    int FindFreeSlot() { return Documents.FindFreeSlot(); }
    bool AnyDocumentOpen() const { return Documents.AnyDocumentOpen(); }
    DocumentWindow* NewDocument();
    // The close dialogue: true when the window may close.
    bool CloseDialogue(DocumentWindow& window);
    // After a window has closed.
    void RetireWindow(DocumentWindow& window);
    // The exit sequence; false when the user cancelled it.
    bool ExitSequence();

    // --- files
    // The shared dialog with the default extension added to a name typed without one.
    bool RunFileDialog(FileDialogKind kind);
    void ChooseAndOpenFile();
    DocumentWindow* OpenDocumentFile(const std::string& path);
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
    bool mainShown_ = false;
};

}  // namespace tessary
