/*
 * Plans the move or renaming of one file or folder together with the references it would break,
 * then applies that plan. PlanMove touches nothing on disk: it checks the request, scans the pages
 * in parallel and collects edits, new project entries and a summary. ApplyPlan moves first, then
 * edits open documents through the callbacks, rewrites closed files in parallel and writes the
 * project file last. Size and hash, taken when planning and compared again when applying, tie each
 * edit to the exact text its offsets were measured in.
 */
#include "core/site/site_rewrite.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <optional>
#include <system_error>

#include "common/relative_path.h"
#include "common/safe_file.h"
#include "core/analysis/check_report.h"
#include "core/analysis/link_check.h"
#include "core/documents/document_encoding.h"
#include "core/documents/file_io.h"
#include "core/projects/project_list.h"

namespace tessary::site {
namespace {

// True only for what lies below the folder, not for the folder itself. The separator test keeps
// siblings apart: "/a/bc" starts with "/a/b" but has 'c' where the '/' must be.
bool IsWithin(const std::string& path, const std::string& folder) {
    if (folder == "/") return path.size() > 1;
    return path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 &&
           path[folder.size()] == '/';
}

// Where a path is once the move is made. Only a folder takes what lies under it: "a.htm/x" names
// no file inside a page, and stays a reference to nothing when a.htm moves.
struct Mover {
    // Both paths are absolute. With From "/s/img" and To "/s/pics", "/s/img/a.png" keeps its tail
    // "/a.png" and becomes "/s/pics/a.png".
    std::string From, To;
    bool Folder = false;
    std::string operator()(const std::string& path) const {
        if (path == From) return To;
        if (Folder && IsWithin(path, From)) return To + path.substr(From.size());
        return path;
    }
};

// A path as a reference value holds it: the characters a URL or an attribute value cannot hold
// as they are, escaped.
std::string EscapeForReference(std::string_view path) {
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    for (const char c : path) {
        const auto b = static_cast<unsigned char>(c);
        if (b == '&') {
            out += "&amp;";
        } else if (b <= ' ' || b == 0x7F || b == '%' || b == '#' || b == '?' || b == '"' ||
                   b == '\'' || b == '<' || b == '>') {
            out += '%';
            out += hex[b >> 4];
            out += hex[b & 15];
        } else {
            out += c;
        }
    }
    return out;
}

// The value written again for its new target, in its own form: the blanks around it, its query
// and fragment, its separator, a "./" in front and a "/" at the end stay as they were.
std::string RewrittenValue(std::string_view raw, const std::string& target,
                           const std::string& page) {
    std::size_t b = 0, e = raw.size();
    while (b < e && static_cast<unsigned char>(raw[b]) <= ' ') ++b;
    while (e > b && static_cast<unsigned char>(raw[e - 1]) <= ' ') --e;
    const std::string_view value = raw.substr(b, e - b);
    // Without a query or fragment find_first_of gives npos, and the minimum turns that into the
    // full length, so the later substr(cut) is empty instead of throwing.
    const std::size_t cut = std::min(value.find_first_of("?#"), value.size());
    const std::string_view path = value.substr(0, cut);
    const std::size_t firstSep = path.find_first_of("/\\");
    const char sep = firstSep != std::string_view::npos ? path[firstSep] : '/';
    // The steps below assume '/' separators; backslashes are put in only at the end. For
    // ".\img\a.png#x" and a relative path of "pics/a.png", the "./" is added, the separators are
    // turned, and "#x" is appended: ".\pics\a.png#x".
    std::string rel = RelativePath(target, page);
    if ((path.starts_with("./") || path.starts_with(".\\")) && !rel.starts_with("../"))
        rel = "./" + rel;
    if (!path.empty() && (path.back() == '/' || path.back() == '\\') && !rel.ends_with("/"))
        rel += '/';
    // Only the new path is escaped. Query and fragment are taken from the raw value, already in
    // their written form, and escaping them again would change them.
    std::string out = EscapeForReference(rel);
    if (sep == '\\')
        for (char& c : out)
            if (c == '/') c = '\\';
    return std::string(raw.substr(0, b)) + out + std::string(value.substr(cut)) +
           std::string(raw.substr(e));
}

std::string Plural(std::size_t n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

// Every reference of one page that the move changes.
std::optional<FileChange> PlanPage(const SiteFile& file, const SiteTexts& texts,
                                   const Mover& moved) {
    const std::string newPath = moved(file.Path);
    const bool pageMoves = newPath != file.Path;
    const bool open = texts.IsOpen(file.Path);
    // A file that is not an existing page has no references to rewrite. It still matters when it
    // is open and moves, because its window must take the new path.
    if (!file.IsHtml || !file.Exists) {
        if (!open || !pageMoves) return std::nullopt;
    }
    SiteTexts::Text text = texts.Load(file.Path);
    if (!text.Ok) return std::nullopt;
    FileChange change;
    change.Path = file.Path;
    change.NewPath = newPath;
    change.Display = file.Display;
    change.Open = text.Open;
    change.Encoding = text.Encoding;
    // ApplyPlan compares this hash and size with the text it finds later, since the offsets below
    // mean nothing in any other text.
    change.TextHash = TextFingerprint(text.Bytes);
    change.TextSize = text.Bytes.size();
    if (file.IsHtml) {
        const std::string oldFolder = FolderOf(file.Path), newFolder = FolderOf(newPath);
        std::vector<analysis::CheckRow> places;
        for (const analysis::LinkReference& ref : analysis::ScanReferences(text.Bytes).References) {
            // The value is resolved from the page's old folder, which is what it meant before the
            // move.
            const analysis::ResolvedLink link = analysis::ResolveReference(ref.Value, oldFolder);
            if ((link.Target != analysis::LinkTarget::Local &&
                 link.Target != analysis::LinkTarget::Absolute) ||
                link.Path.empty())
                continue;
            const std::string target = moved(link.Path);
            // Neither end moves, so the reference keeps its meaning.
            if (target == link.Path && !pageMoves) continue;
            // An absolute path to what stays is still right wherever the page goes.
            if (link.Target == analysis::LinkTarget::Absolute && target == link.Path) continue;
            // The old value may still lead to the right place. When folder "a" becomes "b", a link
            // "y.htm" from a/x.htm resolves to b/y.htm from the new folder as well, and needs no
            // edit.
            if (analysis::ResolveReference(ref.Value, newFolder).Path == target) continue;
            const std::string value = RewrittenValue(ref.Value, target, newPath);
            if (value == ref.Value) continue;
            change.Edits.push_back({ref.ValueOffset, ref.ValueLength, value});
            ChangeRow row;
            row.Offset = ref.ValueOffset;
            row.Length = ref.ValueLength;
            row.Before = ref.Value;
            row.After = value;
            change.Rows.push_back(std::move(row));
            analysis::CheckRow place;
            place.Offset = ref.ValueOffset;
            places.push_back(place);
        }
        // Line and column are worked out for all rows in one pass. places and change.Rows are
        // filled in step, so the same index names the same reference in both.
        analysis::PlaceRows(text.Bytes, places);
        for (std::size_t i = 0; i < places.size(); ++i) {
            change.Rows[i].Line = places[i].Line;
            change.Rows[i].Column = places[i].Column;
        }
    }
    // A closed file without edits needs no entry, since the rename alone carries it along. An open
    // one that moves is kept even with no edits, so that its window learns the new path.
    if (change.Edits.empty() && !(open && pageMoves)) return std::nullopt;
    return change;
}

}  // namespace

std::uint64_t TextFingerprint(std::string_view text) {
    return BytesHash(text);
}

// The edits must be in ascending order and must not overlap, with offsets that refer to the
// original text. For "abcdef" with {1, 2, "X"} and {4, 1, "YZ"}, the pieces are "a", "X", "d",
// "YZ" and "f", giving "aXdYZf".
std::string ApplyEdits(std::string_view text, const std::vector<TextEdit>& edits) {
    std::string out;
    std::size_t grow = 0;
    for (const TextEdit& e : edits) grow += e.Text.size();
    out.reserve(text.size() + grow);
    Pos at = 0;
    for (const TextEdit& e : edits) {
        out.append(text.substr(std::size_t(at), std::size_t(e.Offset - at)));
        out += e.Text;
        at = e.Offset + e.Length;
    }
    out.append(text.substr(std::size_t(at)));
    return out;
}

RewritePlan PlanMove(const SiteModel& site, const SiteTexts& texts, const std::string& fromPath,
                     const std::string& toPath, const std::vector<std::string>& entries,
                     std::atomic<bool>* cancel) {
    RewritePlan plan;
    plan.ProjectFile = site.ProjectFile;
    const std::string from = AbsolutePath(fromPath, site.Folder);
    const std::string to = AbsolutePath(toPath, site.Folder);
    struct stat st {};
    // lstat looks at a symbolic link itself, not at what it points to, so a link can be moved too,
    // and further down even a dangling link counts as occupying the new name.
    if (::lstat(from.c_str(), &st) != 0) {
        plan.Refusal = "There is no file or folder " + RelativeTo(from, site.Folder) + ".";
        return plan;
    }
    // Read now, because the check of the new name reuses st.
    const bool folder = S_ISDIR(st.st_mode);
    if (from == to) {
        plan.Refusal = "The new name is the old one.";
    } else if (::lstat(to.c_str(), &st) == 0) {
        plan.Refusal = RelativeTo(to, site.Folder) + " exists already.";
    } else if (folder && IsWithin(to, from)) {
        plan.Refusal = "A folder cannot be moved into itself.";
    } else if (site.ProjectFile == from || IsWithin(site.ProjectFile, from)) {
        plan.Refusal =
            "The project file would move too: move the folder with the file manager, "
            "then open the project from its new place.";
    }
    if (!plan.Refusal.empty()) return plan;
    plan.Moves.push_back({from, to, folder});
    const Mover moved{from, to, folder};

    std::vector<std::optional<FileChange>> changes(site.Files.size());
    // Each call writes only its own slot, so no lock is needed and the changes stay in the site's
    // order whichever page finishes first.
    ParallelFor(
        site.Files.size(),
        [&](std::size_t i) { changes[i] = PlanPage(site.Files[i], texts, moved); }, cancel);
    // A cancelled scan may have left slots empty, which would look like pages without references.
    // The move is dropped as well, so the plan holds nothing to apply.
    if (cancel && cancel->load()) {
        plan.Cancelled = true;
        plan.Moves.clear();
        plan.Summary = "Cancelled: nothing will be changed.";
        return plan;
    }
    std::size_t references = 0;
    for (std::optional<FileChange>& c : changes)
        if (c) {
            references += c->Edits.size();
            plan.Changes.push_back(std::move(*c));
        }

    plan.NewEntries = entries;
    for (std::string& e : plan.NewEntries) {
        const std::string path = AbsolutePath(e, site.Folder);
        const std::string now = moved(path);
        if (now == path) continue;
        // An entry keeps its style: absolute stays absolute, relative stays relative to the site's
        // folder, and one written only with backslashes gets backslashes again.
        const bool absolute = !e.empty() && (e[0] == '/' || e[0] == '\\');
        std::string written = absolute ? now : RelativeTo(now, site.Folder);
        if (e.find('\\') != std::string::npos && e.find('/') == std::string::npos)
            for (char& c : written)
                if (c == '/') c = '\\';
        // The row copies the old entry before the next statement overwrites it.
        plan.EntryRows.emplace_back(e, written);
        e = std::move(written);
        plan.EntriesChange = true;
    }
    plan.Summary = (folder ? "Move the folder " : "Rename ") + RelativeTo(from, site.Folder) +
                   " to " + RelativeTo(to, site.Folder) + ": " +
                   Plural(references, "reference", "references") + " in " +
                   Plural(plan.Changes.size(), "file", "files") +
                   (plan.EntriesChange
                        ? ", " + Plural(plan.EntryRows.size(), "project entry", "project entries")
                        : std::string()) +
                   ".";
    return plan;
}

// Sets only writing and renaming. ApplyPlan tests the callbacks for open documents and for the
// entry list before calling them, so an io without them can be used.
RewriteIo FileSystemIo() {
    RewriteIo io;
    io.WriteFile = [](const std::string& path, std::string_view bytes) {
        return WriteFileSafely(path, bytes);
    };
    // An empty string means success, as ApplyPlan expects. Missing parent folders are created
    // first, because a rename does not create them.
    io.Rename = [](const std::string& from, const std::string& to) -> std::string {
        std::error_code ec;
        std::filesystem::create_directories(std::filesystem::path(to).parent_path(), ec);
        if (ec) return ec.message();
        // Never over a file that appeared since the plan was made.
        if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) != 0)
            return std::strerror(errno);
        return {};
    };
    return io;
}

ApplyReport ApplyPlan(const RewritePlan& plan, RewriteIo& io) {
    ApplyReport report;
    const std::string folder = FolderOf(plan.ProjectFile);
    if (!plan.Refusal.empty() || plan.Cancelled) {
        report.Summary = "Nothing was changed.";
        return report;
    }
    // The move comes before any edit because the later steps read and write files under their new
    // paths. If it fails, the function returns before any text is touched.
    for (const MoveStep& m : plan.Moves) {
        const std::string what = RelativeTo(m.From, folder) + " to " + RelativeTo(m.To, folder);
        if (std::string error = io.Rename(m.From, m.To); !error.empty()) {
            report.Failed.emplace_back(
                RelativeTo(m.From, folder),
                "cannot be moved to " + RelativeTo(m.To, folder) + ": " + error);
            report.Summary = "Nothing was changed: " + what + " could not be done (" + error + ").";
            return report;
        }
        report.Changed.push_back(RelativeTo(m.From, folder) + " (now " + RelativeTo(m.To, folder) +
                                 ")");
    }
    // Open documents change on the calling thread (their windows' thread); closed files are
    // rewritten on all cores, each on its own.
    std::vector<std::string> failures(plan.Changes.size());
    // Workers set elements at the same time, which is fine for separate chars; vector<bool> packs
    // its elements into shared bits, where such writes would race.
    std::vector<char> done(plan.Changes.size(), 0);
    for (std::size_t i = 0; i < plan.Changes.size(); ++i) {
        const FileChange& c = plan.Changes[i];
        if (!c.Open) continue;
        std::string reason;
        if (io.EditOpenDocument && io.EditOpenDocument(c, reason))
            done[i] = 1;
        else
            failures[i] = reason.empty() ? "its window is gone" : reason;
    }
    ParallelFor(plan.Changes.size(), [&](std::size_t i) {
        const FileChange& c = plan.Changes[i];
        if (c.Open || c.Edits.empty()) return;
        // The file is read afresh and must match the planned size and hash, so edits never land in
        // text that another program has changed meanwhile.
        ReadResult r = ReadDocumentFile(c.NewPath);
        if (!r.ok) {
            failures[i] = "cannot be read: " + r.error;
            return;
        }
        if (r.bytes.size() != c.TextSize || TextFingerprint(r.bytes) != c.TextHash) {
            failures[i] = "was changed by another program since the list was made";
            return;
        }
        // The edited text is turned back into the encoding the file was read with. No result means
        // that encoding cannot hold it, and the file is left unwritten.
        const std::optional<std::string> bytes =
            DocumentBytes(ApplyEdits(r.bytes, c.Edits), r.encoding);
        if (!bytes) {
            failures[i] = "the new text holds a character that Windows-1252 cannot hold";
            return;
        }
        failures[i] = io.WriteFile(c.NewPath, *bytes);
        done[i] = failures[i].empty();
    });
    // Results are gathered only after the parallel part, in plan order, so the workers never touch
    // the report. A change with neither mark nor failure had nothing to write and gets no row.
    for (std::size_t i = 0; i < plan.Changes.size(); ++i) {
        const std::string display = RelativeTo(plan.Changes[i].NewPath, folder);
        if (done[i])
            report.Changed.push_back(display);
        else if (!failures[i].empty())
            report.Failed.emplace_back(display, failures[i]);
    }
    if (plan.EntriesChange) {
        // The list in memory takes the entries even when there is no project file on disk; the
        // file is written only if it exists already.
        if (io.EntriesChanged) io.EntriesChanged(plan.NewEntries);
        struct stat st {};
        const std::string display = RelativeTo(plan.ProjectFile, folder);
        if (::stat(plan.ProjectFile.c_str(), &st) == 0) {
            if (std::string error =
                    io.WriteFile(plan.ProjectFile, ProjectFileBytes(plan.NewEntries));
                !error.empty())
                report.Failed.emplace_back(display, error);
            else
                report.Changed.push_back(display);
        }
    }
    // The count is of rows in the report, the move included: one move, two rewritten pages and the
    // project file give "Changed 4 files."
    report.Summary = report.Failed.empty()
                         ? "Changed " + Plural(report.Changed.size(), "file", "files") + "."
                         : "Changed " + Plural(report.Changed.size(), "file", "files") + "; " +
                               Plural(report.Failed.size(), "file was", "files were") +
                               " not changed and " + (report.Failed.size() == 1 ? "is" : "are") +
                               " as before.";
    return report;
}

}  // namespace tessary::site
