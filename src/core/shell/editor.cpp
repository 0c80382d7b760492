#include "core/shell/editor.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "common/codepage.h"
#include "core/documents/disk_changes.h"
#include "core/documents/document_encoding.h"
#include "core/documents/file_io.h"
#include "core/documents/find.h"
#include "core/documents/interrupted_saves.h"
#include "core/documents/recovery.h"
#include "core/projects/project_list.h"
#include "core/shell/program_paths.h"
#include "core/shell/recent_files.h"
#include "core/shell/registration.h"

namespace tessary {

Editor::Editor(Ui& u, Prompts& p, SettingsStore& s, ProgramLauncher& l, EditorPaths ps)
    : ui(u),
      prompts(p),
      settings(s),
      launcher(l),
      paths(std::move(ps)),
      Recent(std::make_unique<RecentFiles>(*this)),
      Projects(std::make_unique<ProjectList>(*this)),
      Programs(std::make_unique<ProgramPaths>(*this)),
      Find(std::make_unique<FindState>()),
      Disk(std::make_unique<DiskChanges>(Documents, prompts, ui)),
      Recover(std::make_unique<Recovery>(
          prompts, *Disk, [this]() -> Document& { return *Documents.Of(*NewDocument()); })) {
    Disk->Reloaded = [this](Document& d) { Recover->Forget(d); };
}

Editor::~Editor() = default;

// --- start-up

void Editor::StartUp(const std::string& commandLine) {
    CommandLine = commandLine;
    if (commandLine.empty()) {
        ShowMainWindow();
        ui.ShowProjectManager();
    } else {
        // The third character is dropped, whatever it is: "/p site.tsp" and "/pXsite.tsp" alike.
        std::string sw, rest;
        if (commandLine.size() > 3) {
            sw = commandLine.substr(0, 2);
            rest = commandLine.substr(3);
        }
        for (char& c : sw) c = char(std::tolower(static_cast<unsigned char>(c)));
        if (sw == "/p") {
            ShowMainWindow();
            ui.ShowProjectManager();
            Projects->OpenProjectFile(ResolveStartPath(rest));
        } else {
            ui.ShowProjectManager();
            // A desktop starts programs in the home folder: a default project is read where it
            // exists, and not left behind where it does not.
            Projects->OpenProjectFile(ResolveStartPath("Project1.tsp"), false);
            Projects->OpenFileInEditor(ResolveStartPath(commandLine));
        }
    }
    ShowMainWindow();
    OfferInterruptedSaves(prompts);
    Recover->BeginRun();
    Recover->OfferRestore();
}

std::string Editor::ResolveStartPath(const std::string& path) const {
    if (path.empty() || path[0] == '/' || paths.StartDirectory.empty()) return path;
    std::string dir = paths.StartDirectory;
    if (dir.back() != '/') dir += '/';
    return dir + path;
}

void Editor::ShowMainWindow() {
    if (mainShown_) return;
    mainShown_ = true;
    MainWindowInit();
}

void Editor::MainWindowInit() {
    ui.ShowMainWindow();
    ui.ApplyToolbarRule(false);
    ui.LoadProjectManager();
    CurrentProjectPath = "Untitled Project";
    ui.SetMainCaption("Tessary - " + CurrentProjectPath);
    RegisterProjectFileType(*this);
    if (!paths.ProgramFolder.empty()) {
        std::error_code ec;  // a folder that cannot be entered leaves the directory as it was
        std::filesystem::current_path(paths.ProgramFolder, ec);
    }
    Documents.Reset();
    CreateWindow(1, kUntitled)->Show();
    Recent->RefreshRecentFileMenus();
    Find->SearchDown = true;
    Programs->InitProgramPath(ProgramSetting::Browser);
    Programs->InitProgramPath(ProgramSetting::GraphicEditor);
    Programs->InitProgramPath(ProgramSetting::MapEditor);
    Programs->InitProgramPath(ProgramSetting::UserProgram);
}

// --- document windows

Document* Editor::ActiveDocument() {
    DocumentWindow* w = ui.ActiveDocumentWindow();
    return w ? Documents.Of(*w) : nullptr;
}

TextTarget* Editor::ActiveTarget() {
    DocumentWindow* w = ui.ActiveDocumentWindow();
    return w ? &w->Text() : nullptr;
}

DocumentWindow* Editor::CreateWindow(int slot, const std::string& path) {
    Document& d = Documents.Slot(slot);
    d.Open(path);
    DocumentWindow* w = ui.CreateDocumentWindow(d);
    d.SetWindow(w);
    ui.ApplyToolbarRule(true);
    Recent->RefreshRecentFileMenus();
    return w;
}

DocumentWindow* Editor::NewDocument() {
    const int n = FindFreeSlot();
    DocumentWindow* w = CreateWindow(n, std::string(kUntitled) + ":" + std::to_string(n));
    w->Show();
    return w;
}

bool Editor::CloseDialogue(DocumentWindow& window) {
    Document* d = Documents.Of(window);
    if (!d || !d->Changed()) return true;
    const std::string caption = d->Path();
    MsgAnswer a = prompts.Message(
        "The text in [" + caption + "] has changed.\n\rDo you want to save the changes?",
        ui.MainCaption(), MsgIcon::Exclamation, MsgButtons::YesNoCancel);
    if (a == MsgAnswer::Cancel) return false;
    if (a == MsgAnswer::No) return true;
    const std::string name = IsUntitledCaption(caption) ? AskSaveFileName("untitled.txt") : caption;
    // A cancelled Save dialog or a failed save keeps the window open: its text is not lost.
    if (name.empty()) return false;
    return SaveDocument(window, name);
}

void Editor::RetireWindow(DocumentWindow& window) {
    Document* d = Documents.Of(window);
    if (!d) return;
    Recover->Forget(*d);
    Disk->Forget(*d);
    d->Retire();
    if (AnyDocumentOpen()) return;
    ui.ApplyToolbarRule(false);
    Recent->RefreshRecentFileMenus();
}

bool Editor::ExitSequence() {
    const std::vector<DocumentWindow*> windows = Documents.OpenWindows();
    for (DocumentWindow* w : windows)
        if (!CloseDialogue(*w)) return false;
    for (DocumentWindow* w : windows) w->Discard();
    Projects->SaveProjectAs();
    if (!AnyDocumentOpen()) ui.Quit();
    return true;
}

// --- files

bool Editor::RunFileDialog(FileDialogKind kind) {
    if (!prompts.ShowFileDialog(kind, CMDialog1)) return false;
    std::string& name = CMDialog1.FileName;
    if (!CMDialog1.DefaultExt.empty() && !name.empty()) {
        const auto slash = name.find_last_of('/');
        const std::string base = slash == std::string::npos ? name : name.substr(slash + 1);
        std::error_code ec;
        // An Open dialog keeps a typed name that exists as it is (extensionless files are common).
        const bool keep = kind == FileDialogKind::Open && std::filesystem::exists(name, ec);
        if (!base.empty() && base.find('.') == std::string::npos && !keep)
            name += "." + CMDialog1.DefaultExt;
    }
    return true;
}

void Editor::ChooseAndOpenFile() {
    CMDialog1.FileName.clear();
    CMDialog1.Title = "Open File";
    CMDialog1.Filter = kDocumentFilter;
    if (!RunFileDialog(FileDialogKind::Open)) return;
    const std::string path = CMDialog1.FileName;
    if (Projects->ProjectListContains(path)) {
        prompts.Message("File Already Loaded");
        return;
    }
    // Only a file that actually opened joins the recent files and the project list.
    if (!OpenDocumentFile(path)) return;
    Recent->AddRecentFile(path);
    Projects->AddToProjectList(path);
}

DocumentWindow* Editor::OpenDocumentFile(const std::string& path) {
    OfferInterruptedSaves(prompts, path);  // the file is made whole before it is read
    ReadResult r = ReadDocumentFile(path);
    if (!r.ok) {
        prompts.Message(OpenFailureMessage(path, r));
        return nullptr;
    }
    ui.SetWaitCursor(true);
    const int n = FindFreeSlot();
    DocumentWindow* w = CreateWindow(n, path);
    Document& d = Documents.Slot(n);
    d.SetEncoding(r.encoding);
    w->Text().SetText(r.bytes);
    r.bytes = std::string();
    d.SetChanged(false);
    Disk->Record(d);
    w->Show();
    ui.SetWaitCursor(false);
    return w;
}

std::string Editor::AskSaveFileName(const std::string& proposed) {
    CMDialog1.FileName = proposed;
    CMDialog1.Filter = kDocumentFilter;
    CMDialog1.Title = "Save";
    if (!RunFileDialog(FileDialogKind::Save)) return {};
    return CMDialog1.FileName;
}

bool Editor::SaveDocument(DocumentWindow& window, const std::string& path) {
    Document* d = Documents.Of(window);
    if (!d) return false;
    if (!Disk->MaySave(*d, path)) return false;
    return WriteDocument(*d, path);
}

bool Editor::WriteDocument(Document& document, const std::string& path) {
    DocumentWindow& window = *document.Window();
    const DocumentEncoding encoding = document.Encoding();
    ui.SetWaitCursor(true);
    const std::string_view text = window.Text().Text();
    SafeFileWriter file;
    std::string error = file.Open(path);
    EncodeError bad;
    if (error.empty()) error = WriteDocumentText(file, text, encoding, bad);
    if (bad) {
        file.Abort();
        ui.SetWaitCursor(false);
        // Nothing was written; the document may go to the same file as UTF-8 instead.
        if (prompts.Message(Cp1252SaveRefusal(bad, path), kAppTitle, MsgIcon::Exclamation,
                            MsgButtons::YesNo) != MsgAnswer::Yes ||
            document.Free() || document.Window() != &window)
            return false;
        document.SetEncoding(kUtf8);
        if (WriteDocument(document, path)) return true;
        document.SetEncoding(encoding);
        return false;
    }
    if (error.empty()) error = file.Write("\r\n");
    if (error.empty()) error = file.Commit();
    ui.SetWaitCursor(false);
    if (!error.empty()) {
        prompts.Message(SaveFailureMessage(path, error), kAppTitle, MsgIcon::Exclamation);
        return false;
    }
    document.SetPath(path);
    document.SetChanged(false);
    Disk->Record(document);
    Recover->Forget(document);
    // Told once per document; the file is saved either way.
    if (!document.CharsetNoted()) {
        if (std::optional<std::string> note = CharsetNote(text, encoding, path)) {
            document.SetCharsetNoted();
            prompts.Message(*note, kAppTitle, MsgIcon::Information);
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

void Editor::SaveActiveDocumentAs() {
    DocumentWindow* w = ActiveWindow();
    Document* d = ActiveDocument();
    if (!d) return;
    const std::string name = AskSaveFileName(d->HasFile() ? d->Path() : "Hyper.htm");
    if (name.empty()) return;
    // Only a save that succeeded joins the recent files.
    if (SaveDocument(*w, name)) Recent->AddRecentFile(name);
}

}  // namespace tessary
