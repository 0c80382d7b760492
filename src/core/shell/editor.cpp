/*
 * Carries the editor from start-up to exit and moves documents between files and windows. StartUp
 * picks what to open from the command line, and the main window is set up once on the way. Each
 * document sits in a numbered slot of documents_ and is linked to its window by CreateWindow;
 * opening, saving and closing find it through that link. DiskChanges and Recovery follow along: a
 * successful read or write is recorded with the first, and a save or a closed window makes the
 * second forget the document.
 */
#include "core/shell/editor.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "common/ascii.h"
#include "common/codepage.h"
#include "common/line_ends.h"
#include "core/documents/disk_changes.h"
#include "core/documents/document_encoding.h"
#include "core/documents/file_io.h"
#include "core/documents/find.h"
#include "core/documents/interrupted_saves.h"
#include "core/documents/recovery.h"
#include "core/documents/replace.h"
#include "core/projects/project_list.h"
#include "core/shell/program_paths.h"
#include "core/shell/recent_files.h"
#include "core/shell/registration.h"

namespace tessary {

Editor::Editor(Ui& u, Prompts& p, SettingsStore& s, ProgramLauncher& l, EditorPaths ps)
    : ui_(u),
      prompts_(p),
      settings_(s),
      launcher_(l),
      paths_(std::move(ps)),
      fileDialog_(p),
      recent_(std::make_unique<RecentFiles>(settings_, ui_, documents_)),
      projects_(std::make_unique<ProjectList>(static_cast<ProjectHost&>(*this), prompts_,
                                              fileDialog_, *recent_)),
      programs_(std::make_unique<ProgramPaths>(prompts_, fileDialog_, paths_)),
      find_(std::make_unique<FindState>()),
      replace_(std::make_unique<ReplaceState>()),
      disk_(std::make_unique<DiskChanges>(documents_, prompts_, ui_)),
      recover_(std::make_unique<Recovery>(
          prompts_, *disk_, [this]() -> Document& { return *documents_.Of(*NewDocument()); })) {
    // When a document is reloaded, its recovery state is dropped too, as after a save.
    disk_->Reloaded = [this](Document& d) { recover_->Forget(d); };
}

Editor::~Editor() = default;

// --- start-up

namespace {

// Paths here start with "/": a file of that name is a document, even one in "/proc" or "/pub".
bool NamesAFile(const std::string& path) {
    // The error_code form keeps a path that cannot be examined from throwing; it then counts as no
    // file. Links are followed, and a folder does not count.
    std::error_code ec;
    const std::filesystem::file_status st = std::filesystem::status(path, ec);
    return !ec && std::filesystem::exists(st) && !std::filesystem::is_directory(st);
}

}  // namespace

// The command line is one string, not split at spaces, so a document's path may contain them.
void Editor::StartUp(const std::string& commandLine, std::ostream& errors) {
    commandLine_ = commandLine;
    if (commandLine.empty()) {
        ShowMainWindow();
        ui_.ShowProjectManager();
    } else {
        // The third character is dropped, whatever it is: "/p site.tsp" and "/pXsite.tsp" alike.
        std::string sw, rest;
        // "/P site.tsp" gives sw "/P", lowered below to "/p", and rest "site.tsp". With three
        // characters or fewer sw stays empty and the line is taken as a document.
        if (commandLine.size() > 3) {
            sw = commandLine.substr(0, 2);
            rest = commandLine.substr(3);
        }
        for (char& c : sw) c = AsciiLower(c);
        if (sw == "/p" && !NamesAFile(ResolveStartPath(commandLine))) {
            ShowMainWindow();
            ui_.ShowProjectManager();
            projects_->OpenProjectFile(ResolveStartPath(rest));
        } else {
            ui_.ShowProjectManager();
            // A desktop starts programs in the home folder: a default project is read where it
            // exists, and not left behind where it does not.
            projects_->OpenProjectFile(ResolveStartPath("Project1.tsp"), false);
            projects_->OpenFileInEditor(ResolveStartPath(commandLine), &errors);
        }
    }
    // Does nothing in the branches that have already shown the window.
    ShowMainWindow();
    OfferInterruptedSaves(prompts_);
    recover_->BeginRun();
    recover_->OfferRestore();
}

// Relative paths are tied to the start directory because MainWindowInit may change the working
// directory to the program folder. With "/work" as start directory, "site.tsp" becomes
// "/work/site.tsp"; absolute paths and an unset start directory leave the path alone.
std::string Editor::ResolveStartPath(const std::string& path) const {
    if (path.empty() || path[0] == '/' || paths_.StartDirectory.empty()) return path;
    std::string dir = paths_.StartDirectory;
    if (dir.back() != '/') dir += '/';
    return dir + path;
}

void Editor::ShowMainWindow() {
    if (mainShown_) return;
    // Set before the set-up runs, so a call to ShowMainWindow from within it returns at once.
    mainShown_ = true;
    MainWindowInit();
}

void Editor::MainWindowInit() {
    ui_.ShowMainWindow();
    ui_.ApplyToolbarRule(false);
    ui_.LoadProjectManager();
    projects_->CurrentProjectPath = kUntitledProject;
    ui_.SetMainCaption("Tessary - " + projects_->CurrentProjectPath);
    RegisterProjectFileType(paths_);
    if (!paths_.ProgramFolder.empty()) {
        std::error_code ec;  // a folder that cannot be entered leaves the directory as it was
        std::filesystem::current_path(paths_.ProgramFolder, ec);
    }
    // The reset must precede the first window, which takes slot 1 directly instead of asking for a
    // free one.
    documents_.Reset();
    CreateWindow(1, kUntitled)->Show();
    recent_->RefreshRecentFileMenus();
    find_->SearchDown = true;
    programs_->InitProgramPath(ProgramSetting::Browser);
    programs_->InitProgramPath(ProgramSetting::GraphicEditor);
    programs_->InitProgramPath(ProgramSetting::MapEditor);
    programs_->InitProgramPath(ProgramSetting::UserProgram);
}

// --- document windows

Document* Editor::ActiveDocument() {
    DocumentWindow* w = ui_.ActiveDocumentWindow();
    return w ? documents_.Of(*w) : nullptr;
}

// Leaves showing the window to the caller, so that OpenDocumentFile can fill in the text first.
// The document gets its path before the window is made from it, and the window is then stored in
// the document, where WriteDocument looks it up.
DocumentWindow* Editor::CreateWindow(int slot, const std::string& path) {
    Document& d = documents_.Slot(slot);
    d.Open(path);
    DocumentWindow* w = ui_.CreateDocumentWindow(d);
    d.SetWindow(w);
    ui_.ApplyToolbarRule(true);
    recent_->RefreshRecentFileMenus();
    return w;
}

DocumentWindow* Editor::NewDocument() {
    const int n = FindFreeSlot();
    // The slot number tells untitled documents apart: slot 3 gets the untitled name followed by
    // ":3".
    DocumentWindow* w = CreateWindow(n, std::string(kUntitled) + ":" + std::to_string(n));
    w->Show();
    return w;
}

// Returns whether the window may close; closing it is left to the caller. Answering No returns
// true with the document still marked as changed.
bool Editor::CloseDialogue(DocumentWindow& window) {
    Document* d = documents_.Of(window);
    if (!d || !d->Changed()) return true;
    const std::string caption = d->Path();
    MsgAnswer a = prompts_.Message(
        "The text in [" + caption + "] has changed.\n\rDo you want to save the changes?",
        ui_.MainCaption(), MsgIcon::Exclamation, MsgButtons::YesNoCancel);
    if (a == MsgAnswer::Cancel) return false;
    if (a == MsgAnswer::No) return true;
    const std::string name = IsUntitledCaption(caption) ? AskSaveFileName("untitled.txt") : caption;
    // A cancelled Save dialog or a failed save keeps the window open: its text is not lost.
    if (name.empty()) return false;
    return SaveDocument(window, name);
}

// Both helpers forget the document before its slot is retired. The toolbar and menus change only
// when the last document has gone.
void Editor::RetireWindow(DocumentWindow& window) {
    Document* d = documents_.Of(window);
    if (!d) return;
    recover_->Forget(*d);
    disk_->Forget(*d);
    d->Retire();
    if (AnyDocumentOpen()) return;
    ui_.ApplyToolbarRule(false);
    recent_->RefreshRecentFileMenus();
}

// Asks about every window before discarding any. If the third of three is answered with Cancel,
// all three stay open, though the first two may already have been saved.
bool Editor::ExitSequence() {
    const std::vector<DocumentWindow*> windows = documents_.OpenWindows();
    for (DocumentWindow* w : windows)
        if (!CloseDialogue(*w)) return false;
    for (DocumentWindow* w : windows) w->Discard();
    projects_->SaveProjectAs();
    if (!AnyDocumentOpen()) ui_.Quit();
    return true;
}

// --- files

void Editor::ChooseAndOpenFile() {
    FileDialogState& dialog = fileDialog_.State();
    dialog.FileName.clear();
    dialog.Title = "Open File";
    dialog.Filter = kDocumentFilter;
    if (!fileDialog_.Run(FileDialogKind::Open)) return;
    // Copied because the dialog state is shared, and a later dialog would overwrite the name.
    const std::string path = dialog.FileName;
    if (projects_->ProjectListContains(path)) {
        prompts_.Message("File Already Loaded");
        return;
    }
    // Only a file that actually opened joins the recent files and the project list.
    if (!OpenDocumentFile(path)) return;
    recent_->AddRecentFile(path);
    projects_->AddToProjectList(path);
}

DocumentWindow* Editor::OpenDocumentFile(const std::string& path) {
    OfferInterruptedSaves(prompts_, path);  // the file is made whole before it is read
    ReadResult r = ReadDocumentFile(path);
    if (!r.ok) {
        prompts_.Message(OpenFailureMessage(path, r));
        return nullptr;
    }
    ui_.SetWaitCursor(true);
    // A slot is taken only after the read succeeded, so a failed open leaves no empty window
    // behind.
    const int n = FindFreeSlot();
    DocumentWindow* w = CreateWindow(n, path);
    Document& d = documents_.Slot(n);
    d.SetEncoding(r.encoding);
    w->Text().SetText(r.bytes);
    r.bytes = std::string();
    // The flags are set after the text goes in, overriding whatever filling the control did to
    // them.
    d.SetChanged(false);
    d.SetTextAsRead(true);
    disk_->Record(d);
    w->Show();
    ui_.SetWaitCursor(false);
    return w;
}

// An empty result means the dialog was cancelled; callers then save nothing.
std::string Editor::AskSaveFileName(const std::string& proposed) {
    FileDialogState& dialog = fileDialog_.State();
    dialog.FileName = proposed;
    dialog.Filter = kDocumentFilter;
    dialog.Title = "Save";
    if (!fileDialog_.Run(FileDialogKind::Save)) return {};
    return dialog.FileName;
}

// The check for changes on disk comes before the writer opens the file. WriteDocument itself does
// not ask, so its second attempt as UTF-8 does not repeat the question.
bool Editor::SaveDocument(DocumentWindow& window, const std::string& path) {
    Document* d = documents_.Of(window);
    if (!d) return false;
    if (!disk_->MaySave(*d, path)) return false;
    return WriteDocument(*d, path);
}

// Returns true only once the file is committed; until then the document keeps its path and changed
// mark. Each step runs only while error is empty, so the first failure is the one reported.
bool Editor::WriteDocument(Document& document, const std::string& path) {
    DocumentWindow& window = *document.Window();
    const DocumentEncoding encoding = document.Encoding();
    const bool asRead = document.TextAsRead();
    ui_.SetWaitCursor(true);
    const std::string_view text = window.Text().Text();
    SafeFileWriter file;
    std::string error = file.Open(path);
    EncodeError bad;
    if (error.empty()) error = WriteDocumentText(file, text, encoding, bad);
    // Text that the encoding cannot hold is handled apart from ordinary write errors, because the
    // user can choose another encoding.
    if (bad) {
        file.Abort();
        ui_.SetWaitCursor(false);
        // Nothing was written; the document may go to the same file as UTF-8 instead.
        if (prompts_.Message(Cp1252SaveRefusal(bad, path), kAppTitle, MsgIcon::Exclamation,
                             MsgButtons::YesNo) != MsgAnswer::Yes ||
            document.Free() || document.Window() != &window)
            return false;
        // The retry reads the encoding from the document, so it is switched first and put back if
        // the retry fails.
        document.SetEncoding(kUtf8);
        if (WriteDocument(document, path)) return true;
        document.SetEncoding(encoding);
        return false;
    }
    // A file that ends without a line end keeps that end until the text is edited.
    if (error.empty() && !asRead && !EndsWithLineEnd(text)) error = file.Write("\r\n");
    if (error.empty()) error = file.Commit();
    ui_.SetWaitCursor(false);
    if (!error.empty()) {
        prompts_.Message(SaveFailureMessage(path, error), kAppTitle, MsgIcon::Exclamation);
        return false;
    }
    // The path is set before Record, which is given only the document; after Save As it must
    // already carry the new name.
    document.SetPath(path);
    document.SetChanged(false);
    disk_->Record(document);
    recover_->Forget(document);
    // Told once per document; the file is saved either way.
    if (!document.CharsetNoted()) {
        if (std::optional<std::string> note = CharsetNote(text, encoding, path)) {
            document.SetCharsetNoted();
            prompts_.Message(*note, kAppTitle, MsgIcon::Information);
        }
    }
    return true;
}

void Editor::SaveActiveDocument() {
    DocumentWindow* w = ActiveWindow();
    Document* d = ActiveDocument();
    if (!d) return;
    const std::string name = d->HasFile() ? d->Path() : AskSaveFileName("");
    if (!name.empty()) SaveDocument(*w, name);
}

// A document without a file is offered "Hyper.htm" as its name. Unlike a plain save, this one adds
// the file to the recent files.
void Editor::SaveActiveDocumentAs() {
    DocumentWindow* w = ActiveWindow();
    Document* d = ActiveDocument();
    if (!d) return;
    const std::string name = AskSaveFileName(d->HasFile() ? d->Path() : "Hyper.htm");
    if (name.empty()) return;
    // Only a save that succeeded joins the recent files.
    if (SaveDocument(*w, name)) recent_->AddRecentFile(name);
}

}  // namespace tessary
