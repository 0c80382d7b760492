#pragma once
// Check Site: every page of a site at once. Broken links and missing anchors across pages (an
// anchor in another page counts), missing images and other files, references that leave the
// site's folder, files of the project that no other page links to, and what Check HTML finds.
#include <cstddef>
#include <string>
#include <vector>

#include "core/analysis/check_report.h"
#include "core/site/site.h"

namespace tessary::site {

struct SiteCheckOptions {
    // Check HTML's structure problems as well (Tidy checks one page at a time, so this is the
    // slow part of a big site).
    bool Structure = true;
    // A page no link needs to reach besides the project's first entry: a path, absolute or
    // relative to the project file's folder.
    std::string StartPage;
};

// The rows of one file, in text order.
struct SiteFileRows {
    static constexpr std::size_t kProjectFile = std::size_t(-1);
    std::size_t File = kProjectFile;  // index into the site's files; kProjectFile for the project
    std::string Path;                 // absolute
    std::string Display;              // relative to the project file's folder
    std::vector<analysis::CheckRow> Rows;
    // Opening the file from a row adds no entry: one names it already (perhaps spelt otherwise
    // than Path), or it is the project file itself.
    bool Listed = false;
};

struct SiteReport {
    std::vector<SiteFileRows> Files;  // only files with rows: the project file, then site order
    std::string Summary;
    bool Cancelled = false;
    std::size_t Errors = 0, Warnings = 0, Notes = 0;
    std::size_t Pages = 0, References = 0;
};

// The row kinds of the site's own findings (structure rows keep Check HTML's kinds).
inline constexpr char kMissingFile[] = "missing";
inline constexpr char kMissingAnchor[] = "anchor";
inline constexpr char kOutsideSite[] = "outside";
inline constexpr char kAbsolutePath[] = "absolute";
inline constexpr char kOrphan[] = "orphan";
inline constexpr char kMissingEntry[] = "missing-entry";
inline constexpr char kUnreadable[] = "unreadable";

// Runs on all cores; progress counts files. An open window's text is checked as it stands.
SiteReport CheckSite(const SiteModel& site, const SiteTexts& texts,
                     const SiteCheckOptions& options = {},
                     analysis::CheckProgress* progress = nullptr);

// "FILE:LINE:COLUMN: SEVERITY: MESSAGE", as compilers write their rows (severity "error",
// "warning" or "note").
std::string CompilerRow(const std::string& display, const analysis::CheckRow& row);

}  // namespace tessary::site
