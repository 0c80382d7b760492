/*
 * Collects the open documents' texts for building a site and planning a move, and supplies the
 * callbacks that carry a plan out in the running editor. Both directions match documents to files
 * by absolute path, resolved against the current folder. EditorIo starts from FileSystemIo and
 * sets two more callbacks, so closed files still go through the plain file functions while open
 * ones change in their windows.
 */
#include "core/site/site_editor.h"

#include <filesystem>
#include <system_error>

#include "core/documents/disk_changes.h"
#include "core/documents/document_table.h"
#include "core/projects/project_list.h"

namespace tessary::site {
namespace {

std::string CurrentFolder() {
    std::error_code ec;
    return std::filesystem::current_path(ec).string();
}

// The path must already have the form AbsolutePath gives, because the comparison is exact. Returns
// null when no open document with a file and a text matches.
Document* OpenDocumentAt(DocumentTable& documents, const std::string& path) {
    const std::string cwd = CurrentFolder();
    for (Document* d : documents.OpenDocuments())
        if (d->HasFile() && d->Text() && AbsolutePath(d->Path(), cwd) == path) return d;
    return nullptr;
}

}  // namespace

SiteTexts OpenDocumentTexts(const DocumentTable& documents) {
    SiteTexts texts;
    const std::string cwd = CurrentFolder();
    for (const Document* d : documents.OpenDocuments())
        if (d->HasFile() && d->Text())
            texts.AddOpen(AbsolutePath(d->Path(), cwd), std::string(d->Text()->Text()),
                          d->Encoding());
    return texts;
}

SiteModel ProjectSite(const ProjectList& projects, SiteScope scope, const SiteTexts& texts,
                      const FilePatterns& patterns) {
    return BuildSite(projects.CurrentProjectPath, projects.Entries(), scope, texts, patterns);
}

// The callbacks hold references to the three arguments, which must therefore outlive the returned
// io.
RewriteIo EditorIo(DocumentTable& documents, DiskChanges& disk, ProjectList& projects) {
    RewriteIo io = FileSystemIo();
    io.EditOpenDocument = [&documents, &disk](const FileChange& c, std::string& reason) {
        Document* d = OpenDocumentAt(documents, c.Path);
        if (!d) {
            reason = "its window was closed since the list was made";
            return false;
        }
        TextTarget& text = *d->Text();
        // The edits are offsets into the text the plan was made from, so a different length or
        // hash rejects the whole change before anything is replaced.
        if (std::uint64_t(text.Length()) != c.TextSize ||
            TextFingerprint(text.Text()) != c.TextHash) {
            reason = "its window's text was changed since the list was made";
            return false;
        }
        text.ReplaceRanges(c.Edits);
        if (c.NewPath != c.Path) {
            // The file was renamed with the window's knowledge: what it knew of the file holds.
            const std::optional<DiskRecord> known = d->Disk();
            d->SetPath(c.NewPath);
            if (known) disk.RecordAs(*d, known->state);
        }
        return true;
    };
    io.EntriesChanged = [&projects](const std::vector<std::string>& entries) {
        projects.ReplaceEntries(entries);
    };
    return io;
}

}  // namespace tessary::site
