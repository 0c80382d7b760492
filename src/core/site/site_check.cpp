#include "core/site/site_check.h"

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <unordered_map>

#include "core/analysis/html_check.h"
#include "core/analysis/link_check.h"

namespace tessary::site {
namespace {

using analysis::CheckRow;
using analysis::CheckSeverity;
using analysis::LinkTarget;

// Anchors are kept as 64-bit hashes: a site of thousands of pages holds hundreds of thousands of
// names, and only membership is ever asked.
std::uint64_t Hash(std::string_view s) {
    std::uint64_t h = 1469598103934665603ull;
    for (const char c : s) {
        h ^= static_cast<unsigned char>(c);
        h *= 1099511628211ull;
    }
    return h;
}

bool NeedsAnchor(const analysis::ResolvedLink& r) {
    if (!r.HasFragment || r.Fragment.empty()) return false;
    // A browser scrolls to the top for "top" without such an anchor.
    std::string lower = r.Fragment;
    for (char& c : lower) c = c >= 'A' && c <= 'Z' ? char(c + 32) : c;
    return lower != "top";
}

bool IsWithin(const std::string& path, const std::string& folder) {
    if (folder == "/") return true;
    return path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 &&
           path[folder.size()] == '/';
}

// What lies at the paths that are not pages of the site, each looked up once.
class TargetCache {
public:
    explicit TargetCache(const SiteTexts& texts) : texts_(texts) {}
    bool Exists(const std::string& path) {
        Shard& s = shard(path);
        std::lock_guard lock(s.m);
        auto [it, fresh] = s.exists.try_emplace(path, false);
        if (fresh) {
            struct stat st {};
            it->second = texts_.IsOpen(path) || ::stat(path.c_str(), &st) == 0;
        }
        return it->second;
    }

private:
    struct Shard {
        std::mutex m;
        std::unordered_map<std::string, bool> exists;
    };
    Shard& shard(const std::string& path) { return shards_[Hash(path) % kShards]; }
    static constexpr std::size_t kShards = 64;
    const SiteTexts& texts_;
    Shard shards_[kShards];
};

// A reference with a fragment whose anchors are known only once every page has been read. A
// site holds millions of them and nearly all are found, so each is kept small, and its row is
// made only when the anchor is missing.
struct PendingAnchor {
    std::uint32_t Offset;  // of the reference's value in its page
    std::uint32_t Target;  // a page of the site, or kOutside plus an index into the other files
    std::uint64_t Fragment;
};
constexpr std::uint32_t kOutside = 0x80000000u;

struct PageResult {
    std::vector<CheckRow> Rows;
    std::vector<PendingAnchor> Pending;
    std::vector<std::uint64_t> Anchors;  // sorted
    bool Read = false;
    std::size_t References = 0, External = 0, Missing = 0, Outside = 0, Structure = 0;
};

CheckRow MakeRow(const analysis::LinkReference& ref, CheckSeverity severity, const char* kind,
                 std::string message) {
    CheckRow r;
    r.Offset = ref.ValueOffset;
    r.Length = std::max<Pos>(ref.ValueLength, 0);
    r.Severity = severity;
    r.Kind = kind;
    r.Message = std::move(message);
    return r;
}

CheckRow FileRow(CheckSeverity severity, const char* kind, std::string message, Pos line = 1) {
    CheckRow r;
    r.Line = line;
    r.Column = 1;
    r.Severity = severity;
    r.Kind = kind;
    r.Message = std::move(message);
    return r;
}

std::string Plural(std::size_t n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

class Checker {
public:
    Checker(const SiteModel& site, const SiteTexts& texts, const SiteCheckOptions& options)
        : site_(site),
          texts_(texts),
          options_(options),
          targets_(texts),
          pages_(site.Files.size()),
          linked_(std::make_unique<std::atomic<bool>[]>(site.Files.size())) {}

    void CheckPage(std::size_t i) {
        const SiteFile& file = site_.Files[i];
        PageResult& page = pages_[i];
        if (!file.Exists || !file.IsHtml) return;
        SiteTexts::Text text = texts_.Load(file.Path);
        if (!text.Ok) {
            page.Rows.push_back(FileRow(CheckSeverity::Error, kUnreadable,
                                        "The file cannot be read: " + text.Error));
            return;
        }
        page.Read = true;
        analysis::ReferenceScan scan = analysis::ScanReferences(text.Bytes);
        page.Anchors.reserve(scan.Anchors.size());
        for (const std::string& a : scan.Anchors) page.Anchors.push_back(Hash(a));
        std::sort(page.Anchors.begin(), page.Anchors.end());
        scan.Anchors = {};
        page.References = scan.References.size();
        const std::string folder = FolderOf(file.Path);
        for (const analysis::LinkReference& ref : scan.References) {
            const analysis::ResolvedLink link = analysis::ResolveReference(ref.Value, folder);
            switch (link.Target) {
                case LinkTarget::None:
                    continue;
                case LinkTarget::External:
                    ++page.External;
                    continue;
                default:
                    break;
            }
            if (link.Path.empty() && !link.SameDocument) {
                ++page.Outside;
                page.Rows.push_back(MakeRow(
                    ref, CheckSeverity::Warning, kAbsolutePath,
                    "Absolute local path, which breaks when the site is published: " + ref.Value));
                continue;
            }
            if (link.SameDocument || link.Path == file.Path) {
                if (NeedsAnchor(link)) Pend(page, ref, std::uint32_t(i), link.Fragment);
                continue;
            }
            const std::size_t target = site_.Find(link.Path);
            const bool exists = target != std::string::npos ? site_.Files[target].Exists
                                                            : targets_.Exists(link.Path);
            if (!exists) {
                ++page.Missing;
                page.Rows.push_back(MakeRow(ref, CheckSeverity::Error, kMissingFile,
                                            "Missing file: " + RelativeTo(link.Path, site_.Folder) +
                                                " (" + ref.Attribute + "=\"" + ref.Value + "\")"));
                continue;
            }
            if (target != std::string::npos) {
                linked_[target].store(true, std::memory_order_relaxed);
            } else {
                // A link to a folder is a link to the page a server shows for it.
                for (const char* index : {"/index.html", "/index.htm"})
                    if (const std::size_t page = site_.Find(link.Path + index);
                        page != std::string::npos)
                        linked_[page].store(true, std::memory_order_relaxed);
            }
            if (NeedsAnchor(link))
                Pend(page, ref,
                     target != std::string::npos ? std::uint32_t(target) : OtherFile(link.Path),
                     link.Fragment);
            if (link.Target == LinkTarget::Absolute) {
                ++page.Outside;
                page.Rows.push_back(MakeRow(
                    ref, CheckSeverity::Warning, kAbsolutePath,
                    "Absolute local path, which breaks when the site is published: " + ref.Value));
            } else if (!IsWithin(link.Path, site_.Folder)) {
                ++page.Outside;
                page.Rows.push_back(
                    MakeRow(ref, CheckSeverity::Warning, kOutsideSite,
                            "Outside the site's folder, which breaks when the site is published: " +
                                ref.Value));
            }
        }
        page.Pending.shrink_to_fit();
        analysis::PlaceRows(text.Bytes, page.Rows);
        if (options_.Structure) {
            analysis::HtmlCheckOptions html;
            html.Encoding = text.Encoding;
            analysis::CheckReport structure = analysis::CheckHtml(text.Bytes, html);
            page.Structure = structure.Rows.size();
            for (CheckRow& r : structure.Rows) page.Rows.push_back(std::move(r));
        }
    }

    SiteReport Finish(bool cancelled) {
        SiteReport report;
        report.Cancelled = cancelled;
        SiteFileRows project;
        project.Path = site_.ProjectFile;
        project.Display = RelativeTo(site_.ProjectFile, site_.Folder);
        project.Listed = true;
        std::size_t missing = 0, anchors = 0, outside = 0, orphans = 0, structure = 0, external = 0,
                    entries = 0;
        for (std::size_t i = 0; i < site_.Files.size(); ++i) {
            const SiteFile& f = site_.Files[i];
            if (!f.Exists && f.ProjectLine > 0) {
                ++entries;
                project.Rows.push_back(FileRow(
                    CheckSeverity::Error, kMissingEntry,
                    "Missing file: " + f.Display + " (listed in the project)", f.ProjectLine));
            }
        }
        if (!project.Rows.empty()) report.Files.push_back(std::move(project));
        const std::string start = options_.StartPage.empty()
                                      ? std::string()
                                      : AbsolutePath(options_.StartPage, site_.Folder);
        for (std::size_t i = 0; i < site_.Files.size(); ++i) {
            const SiteFile& f = site_.Files[i];
            PageResult& page = pages_[i];
            SiteFileRows rows;
            rows.File = i;
            rows.Path = f.Path;
            rows.Display = f.Display;
            rows.Listed = f.ProjectLine > 0;
            rows.Rows = std::move(page.Rows);
            std::vector<std::uint32_t> lacking;
            for (const PendingAnchor& p : page.Pending) {
                const std::vector<std::uint64_t>* set = nullptr;
                if (!(p.Target & kOutside)) {
                    // A page that was not read (cancelled, unreadable, not HTML) is not judged.
                    if (pages_[p.Target].Read) set = &pages_[p.Target].Anchors;
                } else {
                    set = OtherAnchors(p.Target & ~kOutside);
                }
                if (set && !std::binary_search(set->begin(), set->end(), p.Fragment))
                    lacking.push_back(p.Offset);
            }
            if (!lacking.empty()) {
                anchors += lacking.size();
                AnchorRows(i, lacking, rows.Rows);
            }
            const bool exempt = f.ProjectLine == 1 || f.Path == start;
            if (!cancelled && f.Exists && !exempt && !linked_[i].load()) {
                ++orphans;
                rows.Rows.push_back(
                    FileRow(CheckSeverity::Warning, kOrphan, "No other page links to this file"));
            }
            std::stable_sort(rows.Rows.begin(), rows.Rows.end(),
                             [](const CheckRow& a, const CheckRow& b) {
                                 return a.Line != b.Line ? a.Line < b.Line : a.Column < b.Column;
                             });
            missing += page.Missing;
            outside += page.Outside;
            structure += page.Structure;
            external += page.External;
            report.References += page.References;
            report.Pages += page.Read;
            page = PageResult();
            if (!rows.Rows.empty()) report.Files.push_back(std::move(rows));
        }
        for (const SiteFileRows& f : report.Files)
            for (const CheckRow& r : f.Rows)
                (r.Severity == CheckSeverity::Error     ? report.Errors
                 : r.Severity == CheckSeverity::Warning ? report.Warnings
                                                        : report.Notes)++;
        report.Summary = std::string(cancelled ? "Check Site was cancelled: " : "Check Site: ") +
                         Plural(report.Pages, "page", "pages") + ", " +
                         Plural(report.References, "reference", "references") + ": " +
                         Plural(missing + entries, "missing file", "missing files") + ", " +
                         Plural(anchors, "missing anchor", "missing anchors") + ", " +
                         std::to_string(outside) + " outside the site's folder or absolute, " +
                         Plural(orphans, "orphan", "orphans") + ", " +
                         (options_.Structure
                              ? Plural(structure, "structure problem", "structure problems") + ", "
                              : std::string()) +
                         std::to_string(external) + " external (not checked); " +
                         Plural(report.Errors, "error", "errors") + ", " +
                         Plural(report.Warnings, "warning", "warnings") + ".";
        return report;
    }

private:
    void Pend(PageResult& page, const analysis::LinkReference& ref, std::uint32_t target,
              const std::string& fragment) {
        page.Pending.push_back({std::uint32_t(ref.ValueOffset), target, Hash(fragment)});
    }

    // The index of a file outside the site that a fragment points into.
    std::uint32_t OtherFile(const std::string& path) {
        std::lock_guard lock(othersLock_);
        auto [it, fresh] = otherIndex_.try_emplace(path, std::uint32_t(others_.size()));
        if (fresh) others_.push_back({path, nullptr});
        return kOutside | it->second;
    }

    // The anchors of a file outside the site, read the first time they are asked for; nothing
    // for a file that is not a page.
    const std::vector<std::uint64_t>* OtherAnchors(std::uint32_t index) {
        Other& o = others_[index];
        if (!IsHtmlName(o.Path)) return nullptr;
        if (!o.Anchors) {
            o.Anchors = std::make_unique<std::vector<std::uint64_t>>();
            for (const std::string& a : analysis::ScanReferences(texts_.Load(o.Path).Bytes).Anchors)
                o.Anchors->push_back(Hash(a));
            std::sort(o.Anchors->begin(), o.Anchors->end());
        }
        return o.Anchors.get();
    }

    // The rows of the references at `offsets` whose anchors are missing: the page is read again
    // for their places and names, which only the few missing ones need.
    void AnchorRows(std::size_t page, const std::vector<std::uint32_t>& offsets,
                    std::vector<CheckRow>& rows) {
        const SiteFile& file = site_.Files[page];
        const SiteTexts::Text text = texts_.Load(file.Path);
        std::vector<CheckRow> made;
        const std::string folder = FolderOf(file.Path);
        for (const analysis::LinkReference& ref : analysis::ScanReferences(text.Bytes).References) {
            if (!std::binary_search(offsets.begin(), offsets.end(), std::uint32_t(ref.ValueOffset)))
                continue;
            const analysis::ResolvedLink link = analysis::ResolveReference(ref.Value, folder);
            const bool own = link.SameDocument || link.Path == file.Path;
            made.push_back(MakeRow(
                ref, CheckSeverity::Error, kMissingAnchor,
                "No anchor named \"" + link.Fragment + "\" in " +
                    (own ? std::string("this page") : RelativeTo(link.Path, site_.Folder))));
        }
        analysis::PlaceRows(text.Bytes, made);
        for (CheckRow& r : made) rows.push_back(std::move(r));
    }

    struct Other {
        std::string Path;
        std::unique_ptr<std::vector<std::uint64_t>> Anchors;
    };
    std::mutex othersLock_;
    std::unordered_map<std::string, std::uint32_t> otherIndex_;
    std::deque<Other> others_;

    const SiteModel& site_;
    const SiteTexts& texts_;
    const SiteCheckOptions& options_;
    TargetCache targets_;
    std::vector<PageResult> pages_;
    std::unique_ptr<std::atomic<bool>[]> linked_;
};

}  // namespace

SiteReport CheckSite(const SiteModel& site, const SiteTexts& texts, const SiteCheckOptions& options,
                     analysis::CheckProgress* progress) {
    Checker checker(site, texts, options);
    if (progress) progress->Total.store(Pos(site.Files.size()));
    static const std::atomic<bool> never{false};
    ParallelFor(
        site.Files.size(),
        [&](std::size_t i) {
            checker.CheckPage(i);
            if (progress) progress->Done.fetch_add(1, std::memory_order_relaxed);
        },
        progress ? &progress->Cancel : &never);
    return checker.Finish(progress && progress->Cancelled());
}

std::string CompilerRow(const std::string& display, const analysis::CheckRow& row) {
    const char* severity = row.Severity == CheckSeverity::Error     ? "error"
                           : row.Severity == CheckSeverity::Warning ? "warning"
                                                                    : "note";
    std::string message = row.Message;
    // One row a line, whatever a message holds.
    for (char& c : message)
        if (c == '\n' || c == '\r') c = ' ';
    return display + ":" + std::to_string(row.Line) + ":" + std::to_string(row.Column) + ": " +
           severity + ": " + message;
}

}  // namespace tessary::site
