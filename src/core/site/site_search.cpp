/*
 * Runs one matcher over a site's files on several threads and gathers the matches as report rows
 * or as a plan of edits. Each worker writes only to the slots of its own file index, in vectors
 * sized beforehand, so the slots need no lock, and the calling thread then collects them in site
 * order. Matches carry byte offsets first; PlaceRows gives a file's rows their lines and columns
 * once they are all there. When the matcher stops early, a search keeps what it found and adds a
 * row saying so, while a replacement gives up the whole plan.
 */
#include "core/site/site_search.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <utility>

namespace tessary::site {
namespace {

using analysis::CheckRow;

std::string Plural(std::size_t n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

// As grep does: a NUL byte near the start marks a file that is not text (an image in the list).
bool LooksBinary(std::string_view text) {
    // A NUL beyond the first 8192 bytes goes unnoticed, and the file is then searched as text.
    return std::memchr(text.data(), 0, std::min<std::size_t>(text.size(), 8192)) != nullptr;
}

// Either "\n" or "\r" ends a line here, so all three styles of line break work. In "ab\r\ncd",
// offset 5 gives 4.
Pos LineStart(std::string_view t, Pos at) {
    while (at > 0 && t[std::size_t(at - 1)] != '\n' && t[std::size_t(at - 1)] != '\r') --at;
    return at;
}

// Gives the offset of the line break itself, which stays outside the line, or the text's size on
// the last line.
Pos LineEnd(std::string_view t, Pos at) {
    const Pos n = Pos(t.size());
    while (at < n && t[std::size_t(at)] != '\n' && t[std::size_t(at)] != '\r') ++at;
    return at;
}

// Steps back from the middle of a UTF-8 character to its first byte, so that a line is not cut
// inside a character.
Pos CharBoundaryBack(std::string_view t, Pos at) {
    while (at > 0 && analysis::IsContinuationByte(t[std::size_t(at)])) --at;
    return at;
}

// The line of a place, from 1.
std::size_t LineOf(std::string_view text, Pos at) {
    // PlaceRows works on a list of rows, so a list of one is made to get the line number counted
    // as it is for every other row.
    std::vector<CheckRow> one(1);
    one[0].Offset = at;
    analysis::PlaceRows(text, one);
    return std::size_t(one[0].Line);
}

}  // namespace

std::string LineAround(std::string_view text, Pos offset, Pos length, std::size_t room) {
    // The end is looked for from the end of the match, so a match that spans several lines brings
    // all of them, line breaks included.
    Pos b = LineStart(text, offset), e = LineEnd(text, offset + length);
    if (e - b > Pos(room)) {
        // Half the room goes on each side of the match, so the result can exceed `room` by the
        // match's length. With room 160, a match of 4 bytes at offset 500 in a line from 0 to 1000
        // gives 420 to 584. The max and min keep the cut inside the line when the match is near
        // one of its ends.
        const Pos half = Pos(room) / 2;
        b = std::max(b, CharBoundaryBack(text, std::max<Pos>(0, offset - half)));
        e = std::min(
            e, CharBoundaryBack(text, std::min<Pos>(Pos(text.size()), offset + length + half)));
    }
    std::string line(text.substr(std::size_t(b), std::size_t(e - b)));
    std::replace(line.begin(), line.end(), '\t', ' ');
    return line;
}

SearchReport FindInFiles(const SiteModel& site, const SiteTexts& texts, const FilesMatcher& matcher,
                         analysis::CheckProgress* progress) {
    SearchReport report;
    std::vector<std::vector<CheckRow>> found(site.Files.size());
    // These are char and not bool because std::vector<bool> packs its elements into shared bits,
    // and two workers setting neighbouring files would then race.
    std::vector<char> searched(site.Files.size(), 0), stopped(site.Files.size(), 0);
    if (progress) progress->Total.store(Pos(site.Files.size()));
    ParallelFor(
        site.Files.size(),
        [&](std::size_t i) {
            const SiteFile& f = site.Files[i];
            if (f.Exists) {
                const SiteTexts::Text t = texts.Load(f.Path);
                if (t.Ok && !LooksBinary(t.Bytes)) {
                    // Set before matching starts, so a file whose search stops part-way still
                    // counts as searched.
                    searched[i] = 1;
                    std::vector<CheckRow>& rows = found[i];
                    std::string why;
                    Pos at = 0;
                    const bool whole = matcher.EachMatch(
                        t.Bytes, false,
                        [&](const FoundMatch& m) {
                            CheckRow r;
                            r.Offset = m.Offset;
                            r.Length = m.Length;
                            r.Severity = analysis::CheckSeverity::Info;
                            r.Kind = kMatchKind;
                            r.Message = LineAround(t.Bytes, m.Offset, m.Length);
                            rows.push_back(std::move(r));
                        },
                        &why, &at);
                    // The stop becomes the file's last row, at the place the matcher reported.
                    // `stopped` records that this row is there, so that it can be left out of the
                    // count of matches.
                    if (!whole) {
                        CheckRow r;
                        r.Offset = at;
                        r.Severity = analysis::CheckSeverity::Warning;
                        r.Kind = kStoppedKind;
                        r.Message = why + " The rest of this file was not searched.";
                        rows.push_back(std::move(r));
                        stopped[i] = 1;
                    }
                    // Must come after the last push_back, or the row for a stop would have no line
                    // and column.
                    analysis::PlaceRows(t.Bytes, rows);
                }
            }
            // Missing, unreadable and binary files count as done too, so that Done can reach
            // Total. Relaxed order is enough because no other data is handed over through this
            // counter.
            if (progress) progress->Done.fetch_add(1, std::memory_order_relaxed);
        },
        progress ? &progress->Cancel : nullptr);
    // A cancelled search still reports the rows found until then; a cancelled replacement returns
    // no changes.
    report.Cancelled = progress && progress->Cancelled();
    std::size_t files = 0, stoppedFiles = 0;
    for (std::size_t i = 0; i < site.Files.size(); ++i) {
        report.Searched += std::size_t(searched[i]);
        stoppedFiles += std::size_t(stopped[i]);
        if (found[i].empty()) continue;
        ++files;
        // The row for a stop is not a match: three matches and a stop are 4 rows, counted as 3.
        // The size has to be read before the rows are moved out below.
        report.Matches += found[i].size() - std::size_t(stopped[i]);
        report.Files.push_back({i, site.Files[i].Path, site.Files[i].Display, std::move(found[i]),
                                site.Files[i].ProjectLine > 0});
    }
    report.Summary =
        std::string(report.Cancelled ? "Find in Files was cancelled: " : "Find in Files: ") +
        Plural(report.Matches, "match", "matches") + " in " + Plural(files, "file", "files") +
        " (" + Plural(report.Searched, "file", "files") + " searched).";
    if (stoppedFiles > 0)
        report.Summary += " The regular expression needed more work than its limits allow in " +
                          Plural(stoppedFiles, "file", "files") + ", searched only in part.";
    return report;
}

RewritePlan PlanReplaceInFiles(const SiteModel& site, const SiteTexts& texts,
                               const FilesMatcher& matcher, analysis::CheckProgress* progress) {
    RewritePlan plan;
    plan.ProjectFile = site.ProjectFile;
    // A slot left empty means the file has nothing to change, and it stays out of the plan.
    std::vector<std::optional<FileChange>> changes(site.Files.size());
    // Why and where a regular expression stopped, by file.
    std::vector<std::optional<std::pair<std::string, Pos>>> stops(site.Files.size());
    if (progress) progress->Total.store(Pos(site.Files.size()));
    ParallelFor(
        site.Files.size(),
        [&](std::size_t i) {
            const SiteFile& f = site.Files[i];
            const SiteTexts::Text t = f.Exists ? texts.Load(f.Path) : SiteTexts::Text();
            if (t.Ok && !LooksBinary(t.Bytes)) {
                FileChange c;
                std::vector<CheckRow> places;
                std::string why;
                Pos at = 0;
                const bool whole = matcher.EachMatch(
                    t.Bytes, true,
                    [&](const FoundMatch& m) {
                        const std::string& with = m.Replacement;
                        // Replacing "Home" with "home" without match case finds "home" as well,
                        // and that one is dropped here. A file with only such matches gets no
                        // edits, and the summary does not count them.
                        if (with.size() == std::size_t(m.Length) &&
                            t.Bytes.compare(std::size_t(m.Offset), std::size_t(m.Length), with) ==
                                0)
                            return;  // nothing would change
                        ChangeRow row;
                        row.Offset = m.Offset;
                        row.Length = m.Length;
                        row.Before = LineAround(t.Bytes, m.Offset, m.Length);
                        // Edits, Rows and places grow together, so the same index stands for the
                        // same match in all three. The loop below depends on that.
                        c.Edits.push_back({m.Offset, m.Length, with});
                        c.Rows.push_back(std::move(row));
                        CheckRow place;
                        place.Offset = m.Offset;
                        places.push_back(place);
                    },
                    &why, &at);
                if (!whole) {
                    // The edits gathered so far are dropped with `c`. The line is worked out now,
                    // while the file's text is still loaded.
                    stops[i].emplace(std::move(why), Pos(LineOf(t.Bytes, at)));
                } else if (!c.Edits.empty()) {
                    analysis::PlaceRows(t.Bytes, places);
                    // Each row shows its line as it will read, with every change on it made.
                    const std::string after = ApplyEdits(t.Bytes, c.Edits);
                    // Row offsets refer to the old text; `shift` is how far the earlier edits have
                    // moved the text by then. With "cat" replaced by "tiger" at 10 and 20, the
                    // rows are looked up in `after` at 10 and 22.
                    Pos shift = 0;
                    for (std::size_t k = 0; k < c.Rows.size(); ++k) {
                        ChangeRow& row = c.Rows[k];
                        row.Line = places[k].Line;
                        row.Column = places[k].Column;
                        row.After =
                            LineAround(after, row.Offset + shift, Pos(c.Edits[k].Text.size()));
                        // Added only after the row has been used, since an edit moves what follows
                        // it and not its own start.
                        shift += Pos(c.Edits[k].Text.size()) - c.Edits[k].Length;
                    }
                    c.Path = c.NewPath = f.Path;
                    c.Display = f.Display;
                    c.Open = t.Open;
                    c.Encoding = t.Encoding;
                    c.TextHash = TextFingerprint(t.Bytes);
                    c.TextSize = t.Bytes.size();
                    changes[i] = std::move(c);
                }
            }
            if (progress) progress->Done.fetch_add(1, std::memory_order_relaxed);
        },
        progress ? &progress->Cancel : nullptr);
    // Checked before anything is collected, because after a cancel some files may never have been
    // looked at and the plan would be incomplete.
    if (progress && progress->Cancelled()) {
        plan.Cancelled = true;
        plan.Summary = "Cancelled: nothing will be changed.";
        return plan;
    }
    for (std::size_t i = 0; i < site.Files.size(); ++i)
        if (stops[i]) {
            // The first stopped file in site order is the one named, so the message does not
            // depend on which worker finished first. Changes is still empty at this point.
            plan.Refusal = stops[i]->first + " It stopped in " + site.Files[i].Display +
                           " at line " + std::to_string(stops[i]->second) +
                           ". Nothing will be replaced.";
            plan.Summary = plan.Refusal;
            return plan;
        }
    std::size_t matches = 0;
    for (std::optional<FileChange>& c : changes)
        if (c) {
            matches += c->Edits.size();
            plan.Changes.push_back(std::move(*c));
        }
    plan.Summary = "Replace " + Plural(matches, "match", "matches") + " in " +
                   Plural(plan.Changes.size(), "file", "files") + ".";
    return plan;
}

}  // namespace tessary::site
