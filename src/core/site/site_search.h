#pragma once
// Find in Files and Replace in Files over a site's files: every match, grouped by file; a
// replacement is a plan (site_rewrite.h) listed before it is written.
#include <atomic>
#include <string>
#include <vector>

#include "core/analysis/check_report.h"
#include "core/site/files_matcher.h"
#include "core/site/site.h"
#include "core/site/site_check.h"
#include "core/site/site_rewrite.h"

namespace tessary::site {

inline constexpr char kMatchKind[] = "match";
// Where a regular expression needed more work than its limits allow; the rest of that file was
// not searched.
inline constexpr char kStoppedKind[] = "stopped";

struct SearchReport {
    // A row per match (severity Info, the message the match's line), files in site order.
    std::vector<SiteFileRows> Files;
    std::size_t Matches = 0, Searched = 0;
    std::string Summary;
    bool Cancelled = false;
};

// Searches every file of the site (pages and text files alike) on all cores; progress counts
// files. An open window's text is searched as it stands.
SearchReport FindInFiles(const SiteModel& site, const SiteTexts& texts, const FilesMatcher& matcher,
                         analysis::CheckProgress* progress = nullptr);

// Every match replaced with the matcher's replacement: one change a file, each row the line
// before and after. When a regular expression stops on its limits in any file, the plan is
// refused, as Replace All replaces nothing then.
RewritePlan PlanReplaceInFiles(const SiteModel& site, const SiteTexts& texts,
                               const FilesMatcher& matcher,
                               analysis::CheckProgress* progress = nullptr);

// The line that holds [offset, offset + length), cut to about `room` bytes around the match.
std::string LineAround(std::string_view text, Pos offset, Pos length, std::size_t room = 160);

}  // namespace tessary::site
