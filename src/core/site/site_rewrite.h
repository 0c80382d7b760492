#pragma once
// Changes to many files of a site at once, listed before anything is written: renaming or moving
// a file or a folder (every reference follows), and Replace in Files. Applying a plan writes each
// closed file through the safe save, so a failure part-way leaves every file wholly old or wholly
// new; open documents change in their windows, one Undo step each.
#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "common/encoding.h"
#include "core/seams/text_target.h"
#include "core/site/site.h"

namespace tessary::site {

// One change as the list shows it.
struct ChangeRow {
    Pos Line = 0, Column = 0;  // from 1, in the text before the change
    Pos Offset = 0, Length = 0;
    std::string Before, After;  // the reference's value, or the line with the match
};

// The changes to one file's text.
struct FileChange {
    std::string Path;     // where the text is now
    std::string NewPath;  // where it is after the plan's moves (Path when it stays)
    std::string Display;  // relative to the project file's folder
    bool Open = false;    // an open document: changed in its window
    DocumentEncoding Encoding;
    std::vector<TextEdit> Edits;  // in text order, not overlapping
    std::vector<ChangeRow> Rows;
    // The text the edits were computed on, to see whether it is still the same when applied.
    std::uint64_t TextHash = 0;
    std::uint64_t TextSize = 0;
};

struct MoveStep {
    std::string From, To;  // absolute
    bool Folder = false;
};

struct RewritePlan {
    std::vector<MoveStep> Moves;  // done first; when one fails, nothing else is
    std::vector<FileChange> Changes;
    // The project's entries after the plan, when any of them changes.
    bool EntriesChange = false;
    std::vector<std::string> NewEntries;
    std::vector<std::pair<std::string, std::string>> EntryRows;  // before, after
    std::string ProjectFile;                                     // written when it exists
    // Set when the plan cannot be carried out at all (the reason); the plan then changes nothing.
    std::string Refusal;
    std::string Summary;
    bool Cancelled = false;
    bool Empty() const { return Moves.empty() && Changes.empty() && !EntriesChange; }
};

// The hash a plan keeps of a text.
std::uint64_t TextFingerprint(std::string_view text);

// Renames or moves `from` (a file or a folder) to `to`: every reference to what moves, in every
// page of the site, rewritten as the relative path from its page, and every reference inside a
// page that moves rewritten from its new folder. References keep their form: quotes, the
// attribute's letter case, fragment and query, "/" or "\" as written. `entries` are the
// project's entries, which follow the move.
RewritePlan PlanMove(const SiteModel& site, const SiteTexts& texts, const std::string& from,
                     const std::string& to, const std::vector<std::string>& entries,
                     std::atomic<bool>* cancel = nullptr);

// What ApplyPlan needs from outside.
struct RewriteIo {
    // Writes the bytes as the file's whole content, safely; "" or the reason it failed.
    std::function<std::string(const std::string& path, std::string_view bytes)> WriteFile;
    // Renames without replacing anything that exists; "" or the reason.
    std::function<std::string(const std::string& from, const std::string& to)> Rename;
    // The open document at `path` takes the edits as one Undo step and, when `newPath` differs,
    // the new path. False (with the reason) when its text is no longer what the plan saw.
    std::function<bool(const FileChange& change, std::string& reason)> EditOpenDocument;
    // The project's entries have changed.
    std::function<void(const std::vector<std::string>& entries)> EntriesChanged;
};
// The real file system's WriteFile and Rename; the editor adds the rest.
RewriteIo FileSystemIo();

struct ApplyReport {
    std::vector<std::string> Changed;                         // displays, in plan order
    std::vector<std::pair<std::string, std::string>> Failed;  // display, reason
    std::string Summary;
    bool Ok() const { return Failed.empty(); }
};

ApplyReport ApplyPlan(const RewritePlan& plan, RewriteIo& io);

// The text with the edits made (in text order, not overlapping).
std::string ApplyEdits(std::string_view text, const std::vector<TextEdit>& edits);

}  // namespace tessary::site
