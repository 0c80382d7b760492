// The project manager's site commands: Check Site, Rename or Move, Find in Files, Replace in
// Files. The work runs off the user-interface thread; what changes files is listed first.
#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QProgressDialog>
#include <QThread>
#include <QTimer>
#include <memory>

#include "app/analysis/check_window.h"
#include "app/projects/proj_man_frm.h"
#include "app/shell/app.h"
#include "app/shell/commands.h"
#include "app/shell/frm_mdi.h"
#include "app/shell/qt_seams.h"
#include "app/site/site_dialogs.h"
#include "core/documents/disk_changes.h"
#include "core/seams/settings_store.h"
#include "core/shell/editor.h"
#include "core/site/site_check.h"
#include "core/site/site_editor.h"
#include "core/site/site_search.h"
#include "core/site/site_settings.h"

using namespace tessary;
using namespace tessary::app;
using tessary::analysis::CheckProgress;

namespace {

// Remembered between uses and runs.
constexpr char kFindSection[] = "FindInFiles";

// The fallback counts only when the key is absent: a stored value other than "1" reads as false
// even where otherwise is true.
bool Flag(SettingsStore& s, const char* section, const char* key, bool otherwise) {
    const std::optional<std::string> v = s.Get(section, key);
    return v ? *v == "1" : otherwise;
}
std::string Text(SettingsStore& s, const char* section, const char* key) {
    return s.Get(section, key).value_or("");
}

// Dialogs open over the project manager while it is visible, otherwise over the main window.
QWidget* Parent(App& app) {
    if (ProjManFrm* p = ProjManFrm::Loaded(); p && p->isVisible()) return p;
    return &app.mainWindow();
}

// A relative project path is resolved against the process's current directory, so the result
// depends on when this is called; the commands call it once and use that one path throughout.
std::string ProjectFile(App& app) {
    return site::AbsolutePath(app.editor().Projects().CurrentProjectPath,
                              QDir::currentPath().toStdString());
}

// Runs the work on a thread of its own under a progress window with Cancel; false when the user
// cancelled it.
bool RunWithProgress(QWidget* parent, const QString& label,
                     const std::function<void(CheckProgress&)>& work) {
    // Shared by the worker, the poll timer and the Cancel handler: the worker writes the counts,
    // this thread reads them and sets Cancel.
    auto progress = std::make_shared<CheckProgress>();
    QProgressDialog dialog(label, "Cancel", 0, 1000, parent);
    dialog.setWindowTitle("Tessary");
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.setMinimumDuration(300);
    // With these two on, the dialog would reset and hide as soon as the bar reached 1000, although
    // the worker may still be busy. The end of the thread decides instead.
    dialog.setAutoClose(false);
    dialog.setAutoReset(false);
    QEventLoop loop;
    // This function does not return before the thread has ended, so the work may capture the
    // caller's locals by reference, as the callers here do.
    QThread* thread = QThread::create([progress, work] { work(*progress); });
    // Connected before the start, so the signal can't be missed. It comes from the other thread
    // and is queued, so even work that ends before loop.exec() still makes the loop quit.
    QObject::connect(thread, &QThread::finished, &loop, &QEventLoop::quit);
    QTimer poll;
    poll.setInterval(100);
    QObject::connect(&poll, &QTimer::timeout, &dialog, [&] {
        const Pos total = progress->Total.load(), done = progress->Done.load();
        // Scales the counts to the dialog's range of 0 to 1000: 250 done of 2000 gives 125. While
        // the total is still 0 the bar is left alone, which also avoids a division by zero.
        if (total > 0) dialog.setValue(int(std::min<Pos>(1000, done * 1000 / total)));
    });
    // Cancel only raises a flag. The loop goes on until the work notices it and ends, so a
    // cancelled run returns no sooner than its thread stops.
    QObject::connect(&dialog, &QProgressDialog::canceled, &dialog,
                     [progress] { progress->Cancel = true; });
    FocusReturn back;
    thread->start(QThread::LowPriority);
    poll.start();
    loop.exec();
    // The finished signal is sent just before the thread has really ended, and deleting a QThread
    // that still runs aborts the program.
    thread->wait();
    delete thread;
    return !progress->Cancelled();
}

// The report of a plan carried out: what changed, and what did not and why.
void TellApplied(App& app, const site::ApplyReport& report) {
    // Failures come first and in full, each with its reason; the changed files follow, cut to
    // twenty.
    std::string text = report.Summary;
    if (!report.Failed.empty()) {
        text += "\n\nNot changed:";
        for (const auto& [file, reason] : report.Failed) text += "\n  " + file + ": " + reason;
    }
    if (!report.Changed.empty()) {
        text += "\n\nChanged:";
        std::size_t shown = 0;
        for (const std::string& file : report.Changed) {
            // With 23 changed files the count reaches 21 at the next one, so 20 names are shown
            // and the line says "and 3 others".
            if (++shown > 20) {
                text += "\n  and " + std::to_string(report.Changed.size() - 20) +
                        " others, not listed here";
                break;
            }
            text += "\n  " + file;
        }
    }
    app.editor().prompts().Message(text, kAppTitle,
                                   report.Ok() ? MsgIcon::Information : MsgIcon::Exclamation);
}

// Lists the plan's changes and makes them on OK; Cancel writes nothing.
void ConfirmAndApply(App& app, const site::RewritePlan& plan) {
    // A refused plan and an empty one each end in a message of their own, so the list is shown
    // only for a plan with something to carry out.
    Prompts& prompts = app.editor().prompts();
    if (!plan.Refusal.empty()) {
        prompts.Message(plan.Refusal, kAppTitle, MsgIcon::Exclamation);
        return;
    }
    if (plan.Empty()) {
        prompts.Message(plan.Summary + "\n\nNothing needs to change.");
        return;
    }
    frmSiteChanges list(Parent(app), plan);
    if (!list.Ask()) return;
    Editor& editor = app.editor();
    site::RewriteIo io = site::EditorIo(editor.Documents(), editor.Disk(), editor.Projects());
    // Applying runs on the calling thread, unlike the planning before it, so the window does not
    // respond until it is done.
    editor.ui().SetWaitCursor(true);
    const site::ApplyReport report = site::ApplyPlan(plan, io);
    editor.ui().SetWaitCursor(false);
    TellApplied(app, report);
}

// On first use the texts are empty, the options are off and the scope is the project's files.
FindInFilesFields RememberedFind(SettingsStore& s) {
    FindInFilesFields f;
    f.Search.What = Text(s, kFindSection, "FindWhat");
    f.ReplaceWith = Text(s, kFindSection, "ReplaceWith");
    f.Search.MatchCase = Flag(s, kFindSection, "MatchCase", false);
    f.Search.WholeWord = Flag(s, kFindSection, "WholeWord", false);
    f.Search.RegularExpression = Flag(s, kFindSection, "RegularExpressions", false);
    f.Scope = Flag(s, kFindSection, "Folder", false) ? site::SiteScope::Folder
                                                     : site::SiteScope::ProjectFiles;
    f.Patterns.Include = Text(s, kFindSection, "Include");
    f.Patterns.Exclude = Text(s, kFindSection, "Exclude");
    return f;
}

void RememberFind(SettingsStore& s, const FindInFilesFields& f, bool replace) {
    s.Set(kFindSection, "FindWhat", f.Search.What);
    // Find in Files leaves the stored replacement as it was, ready for the next Replace in Files.
    if (replace) s.Set(kFindSection, "ReplaceWith", f.ReplaceWith);
    s.Set(kFindSection, "MatchCase", f.Search.MatchCase ? "1" : "0");
    s.Set(kFindSection, "WholeWord", f.Search.WholeWord ? "1" : "0");
    s.Set(kFindSection, "RegularExpressions", f.Search.RegularExpression ? "1" : "0");
    s.Set(kFindSection, "Folder", f.Scope == site::SiteScope::Folder ? "1" : "0");
    s.Set(kFindSection, "Include", f.Patterns.Include);
    s.Set(kFindSection, "Exclude", f.Patterns.Exclude);
}

// The fields of Find in Files or Replace in Files; nothing on Cancel.
std::optional<FindInFilesFields> AskFind(App& app, bool replace) {
    SettingsStore& settings = app.editor().settings();
    // The last search is the starting point. A selection of 1 to 199 characters overrides its
    // text; with none, or with 200 or more, the remembered text stays.
    FindInFilesFields remembered = RememberedFind(settings);
    // The selected text of the active document is what is looked for, as Find takes it.
    if (TextTarget* t = app.editor().ActiveTarget();
        t && t->SelLength() > 0 && t->SelLength() < 200)
        remembered.Search.What = t->SelText();
    frmFindInFiles dialog(Parent(app), replace, remembered);
    if (!dialog.Ask()) return std::nullopt;
    const FindInFilesFields f = dialog.Fields();
    // Stored only after OK, so Cancel keeps the earlier fields.
    RememberFind(settings, f, replace);
    return f;
}

// Find and Replace share the dialog, the matcher and the texts, then part: Find hands its work to
// the check window and returns, while Replace waits for a plan and has it confirmed.
void FindOrReplaceInFiles(App& app, bool replace) {
    const std::optional<FindInFilesFields> f = AskFind(app, replace);
    if (!f) return;
    std::string error;
    // Made before any file is looked at, so a search that can't be used ends here with the text
    // put in error. A plain find passes an empty replacement.
    std::shared_ptr<site::FilesMatcher> matcher =
        site::FilesMatcher::Make(f->Search, replace ? f->ReplaceWith : std::string(), error);
    if (!matcher) {
        app.editor().prompts().Message(error, kAppTitle, MsgIcon::Exclamation);
        return;
    }
    // Gathered on this thread before the work starts; the work itself then uses these texts and
    // does not reach into the editor's documents. Shared ownership keeps them alive after this
    // function returns.
    auto texts =
        std::make_shared<site::SiteTexts>(site::OpenDocumentTexts(app.editor().Documents()));
    const std::string project = ProjectFile(app);
    const std::vector<std::string> entries = app.editor().Projects().Entries();
    if (!replace) {
        // Captures copies and shared pointers, never references, because the work must not depend
        // on locals of a function that does not wait for it.
        frmCheck::Show(app).StartSite(frmCheck::Kind::Search, [texts, project, entries, matcher,
                                                               f = *f](CheckProgress& progress) {
            const site::SiteModel model =
                site::BuildSite(project, entries, f.Scope, *texts, f.Patterns);
            site::SearchReport found = site::FindInFiles(model, *texts, *matcher, &progress);
            // The check window takes one kind of report for both searches and site checks, so the
            // search result is moved into that form, with its cancelled state.
            site::SiteReport report;
            report.Files = std::move(found.Files);
            report.Summary = std::move(found.Summary);
            report.Cancelled = found.Cancelled;
            return report;
        });
        return;
    }
    // Filled by the worker through a reference and read only after RunWithProgress returns true,
    // when the thread is over. On Cancel the plan is dropped and nothing is written.
    site::RewritePlan plan;
    if (!RunWithProgress(Parent(app), "Finding what to replace...", [&](CheckProgress& progress) {
            const site::SiteModel model =
                site::BuildSite(project, entries, f->Scope, *texts, f->Patterns);
            plan = site::PlanReplaceInFiles(model, *texts, *matcher, &progress);
        }))
        return;
    ConfirmAndApply(app, plan);
}

}  // namespace

TESSARY_COMMAND(mnuPCheckSite) {
    Editor& editor = app.editor();
    SettingsStore& settings = editor.settings();
    const std::string project = ProjectFile(app);
    CheckSiteFields fields;
    // Scope and structure are stored under keys without the project, so all projects share them;
    // the start page is looked up by project.
    fields.Scope = Flag(settings, site::kSiteSection, "CheckFolder", false)
                       ? site::SiteScope::Folder
                       : site::SiteScope::ProjectFiles;
    fields.Structure = Flag(settings, site::kSiteSection, "CheckStructure", true);
    fields.StartPage = site::RememberedStartPage(settings, project);
    std::vector<std::string> pages;
    // Entries are made absolute against the project's folder and then relative to it, so the
    // dialog gets them in one form however the project holds them.
    const std::string folder = site::FolderOf(project);
    for (const std::string& e : editor.Projects().Entries())
        pages.push_back(site::RelativeTo(site::AbsolutePath(e, folder), folder));
    frmCheckSite dialog(Parent(app), fields, pages);
    if (!dialog.Ask()) return;
    fields = dialog.Fields();
    // Reached only after OK, and written before the check starts, so the choices are kept even if
    // the check is then cancelled.
    settings.Set(site::kSiteSection, "CheckFolder",
                 fields.Scope == site::SiteScope::Folder ? "1" : "0");
    settings.Set(site::kSiteSection, "CheckStructure", fields.Structure ? "1" : "0");
    site::RememberStartPage(settings, project, fields.StartPage);

    auto texts = std::make_shared<site::SiteTexts>(site::OpenDocumentTexts(editor.Documents()));
    frmCheck::Show(app).StartSite(
        frmCheck::Kind::Site,
        [texts, project, entries = editor.Projects().Entries(), fields](CheckProgress& progress) {
            const site::SiteModel model = site::BuildSite(project, entries, fields.Scope, *texts);
            site::SiteCheckOptions options;
            options.Structure = fields.Structure;
            options.StartPage = fields.StartPage;
            return site::CheckSite(model, *texts, options, &progress);
        });
}

TESSARY_COMMAND(mnuERenameFile) {
    Editor& editor = app.editor();
    const std::string project = ProjectFile(app);
    const std::string folder = site::FolderOf(project);
    RenameFields fields;
    const std::vector<std::string>& entries = editor.Projects().Entries();
    // An index of -1 stands for no project manager or no selection. The range check below also
    // guards against an index beyond the entries; in either case the dialog opens with both names
    // empty.
    const int selected = ProjManFrm::Loaded() ? ProjManFrm::Loaded()->selectedIndex() : -1;
    if (selected >= 0 && std::size_t(selected) < entries.size())
        fields.From = fields.To = site::AbsolutePath(entries[std::size_t(selected)], folder);
    frmRenameFile dialog(Parent(app), fields);
    if (!dialog.Ask()) return;
    fields = dialog.Fields();
    // An empty old or new name ends the command without a message.
    if (fields.From.empty() || fields.To.empty()) return;
    auto texts = std::make_shared<site::SiteTexts>(site::OpenDocumentTexts(editor.Documents()));
    site::RewritePlan plan;
    // The worker gets its own copy, since RunWithProgress keeps handling events on this thread and
    // the project's list could change meanwhile.
    const std::vector<std::string> copy = entries;
    if (!RunWithProgress(Parent(app), "Finding every reference...", [&](CheckProgress& progress) {
            const site::SiteModel model =
                site::BuildSite(project, copy, site::SiteScope::ProjectFiles, *texts);
            // PlanMove takes just the cancel flag and reports no counts, so the move counts as one
            // step: the bar stays at 0 until 1 of 1 is done, then goes to 1000.
            progress.Total.store(1);
            plan = site::PlanMove(model, *texts, fields.From, fields.To, copy, &progress.Cancel);
            progress.Done.store(1);
        }))
        return;
    ConfirmAndApply(app, plan);
}

// Never changes a file: the false leads to the check window's results, not to a plan.
TESSARY_COMMAND(mnuEFindInFiles) {
    FindOrReplaceInFiles(app, false);
}

// Writes only after the user accepts the list of changes in ConfirmAndApply.
TESSARY_COMMAND(mnuEReplaceInFiles) {
    FindOrReplaceInFiles(app, true);
}
