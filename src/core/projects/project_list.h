#pragma once
// The project list: the files of the project, which is also the editor's record of the files
// already loaded. Project files hold one entry a line, CR LF after every line.
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

#include "core/seams/prompts.h"

namespace tessary {

class DocumentWindow;
class RecentFiles;
class SharedFileDialog;

inline constexpr char kUntitledProject[] = "Untitled Project";
inline constexpr char kDefaultProjectFile[] = "Project1.tsp";
inline constexpr char kOpenProjectTitle[] = "Open Tessary Project";
inline constexpr char kOpenProjectFilter[] = "Tessary Project(*.tsp)|*.tsp";
inline constexpr char kSaveProjectTitle[] = "Save Tessary Project AS";
inline constexpr char kSaveProjectFilter[] = "Tessary Project (*.TSP)|*TSP";
inline constexpr char kProjectExtension[] = "TSP";
inline constexpr char kAddFileTitle[] = "Add Files To Project";
inline constexpr char kAddFileFilter[] =
    "All Hypertext Files (*.htm*)|*.htm*|Hypertext Files (*.html)|*.html|Hypertext Files "
    "(*.htm)|*.htm|Text Files (*.txt)|*.txt|All Files (*.*)|*.*";
inline constexpr char kNothingSaved[] = " Nothing Saved";

// The project manager window, as the list tells it what changed.
class ProjectView {
public:
    virtual ~ProjectView() = default;
    virtual void EntriesReset(const std::vector<std::string>& entries) = 0;
    virtual void EntryAdded(const std::string& entry) = 0;
    virtual void EntryRemoved(int index) = 0;
};

// Project file bytes for the entries: each followed by CR LF; an empty list is an empty file.
std::string ProjectFileBytes(const std::vector<std::string>& entries);
// The entries of a project file: a line ends at CR, CR LF or LF; lines of at most 2 characters
// are skipped; the rest are taken as they stand, duplicates included.
std::vector<std::string> ParseProjectFile(std::string_view bytes);
// Whether two paths are equal ignoring letter case.
bool SamePathIgnoringCase(std::string_view a, std::string_view b);

// What the project list asks of the editor.
class ProjectHost {
public:
    virtual ~ProjectHost() = default;
    virtual void ShowMainWindow() = 0;
    // The file in a new document window; nullptr when it could not be opened.
    virtual DocumentWindow* OpenDocumentFile(const std::string& path) = 0;
};

class ProjectList {
public:
    ProjectList(ProjectHost& host, Prompts& prompts, SharedFileDialog& fileDialog,
                RecentFiles& recent);

    // The project file the list was last read from or written to; the main window's caption
    // names it.
    std::string CurrentProjectPath = kUntitledProject;

    bool ProjectListContains(const std::string& path) const;
    // Appends the path unless the list holds it in any letter case.
    void AddToProjectList(const std::string& path);
    // Loads a project file into the list, creating it empty when it does not exist.
    // createMissing false reads a project only when its file exists (the start-up's default
    // project).
    void OpenProjectFile(const std::string& path, bool createMissing = true);
    // Writes the list to the file; false when it could not be written.
    bool WriteProjectFile(const std::string& path);
    // Opens a file into a new document window; a file whose size cannot be read is skipped.
    // With `skipped` (the command line's document), a file that cannot be opened is skipped
    // without a message and its reason written there.
    void OpenFileInEditor(const std::string& path, std::ostream* skipped = nullptr);
    // As OpenFileInEditor, but the list stays as it is: for a file that an entry names in another
    // spelling (relative to the project file's folder, with "\" or "./"), which must not gain
    // the path as a second entry, and for a file a search of the project's folder found, which
    // must not join the project because the user looked at it.
    void OpenListedFile(const std::string& path);

    // --- the project manager's commands
    void OpenProject();
    void SaveProject();
    // Also run by the exit sequence.
    void SaveProjectAs();
    void AddFile();
    // index: the selected entry, -1 when none is selected.
    void RemoveFile(int index);
    void OpenInEditor(int index);

    const std::vector<std::string>& Entries() const { return entries_; }
    // The entries after files of the project were renamed or moved.
    void ReplaceEntries(std::vector<std::string> entries);
    // The file name the project manager's dialogs open with.
    const std::string& RememberedFileName() const { return dialog_.FileName; }

    void SetView(ProjectView* view);

private:
    bool RunDialog(FileDialogKind kind, const char* title, const char* filter,
                   const char* defaultExt);
    void ReadProjectInto(const std::string& path, bool createMissing = true);

    ProjectHost& host_;
    Prompts& prompts_;
    SharedFileDialog& fileDialog_;
    RecentFiles& recent_;
    std::vector<std::string> entries_;
    // The project manager's own file dialog: its title, filter and file name are not the main
    // window's, so a project dialog never changes what the document dialogs show.
    FileDialogState dialog_;
    ProjectView* view_ = nullptr;
};

}  // namespace tessary
