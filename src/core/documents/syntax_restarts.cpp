#include "core/documents/syntax_restarts.h"

#include <algorithm>
#include <cstring>

#include "core/documents/long_line_pieces.h"

namespace tessary::syntax {

namespace {

// Lines of a few kilobytes at most are read as one text; beyond it a line at a time, so that a
// line of megabytes is never read.
constexpr Pos kReadWhole = Pos(1) << 20;

// The start of the line after the one starting at i.
std::size_t NextLine(std::string_view text, std::size_t i) {
    const char* t = text.data();
    const std::size_t n = text.size();
    const void* lf = std::memchr(t + i, '\n', n - i);
    const std::size_t end = lf ? std::size_t(static_cast<const char*>(lf) - t) : n;
    const void* cr = std::memchr(t + i, '\r', end - i);
    if (cr) {
        const std::size_t at = std::size_t(static_cast<const char*>(cr) - t);
        if (at + 1 < end || !lf) return at + 1;  // a CR on its own
    }
    return lf ? end + 1 : n;
}

// Runs of short lines are styled whole: a run comes out as styled line by line.
SyntaxState StyleRun(std::string_view text, Pos from, SyntaxState state,
                     std::vector<KindRun>* runs) {
    if (text.empty()) return state;
    if (!runs) return HtmlStateAfter(text, state);
    KindRun& run = runs->emplace_back();
    run.from = from;
    run.kinds.resize(text.size());
    return StyleHtml(text, state, run.kinds.data());
}

}  // namespace

SyntaxState StyleLines(const DocumentLines& lines, long first, long last, SyntaxState state,
                       std::vector<KindRun>* runs) {
    last = std::min(last, lines.Count());
    if (first >= last) return state;
    const Pos from = lines.Start(first), to = lines.Start(last);
    constexpr std::size_t kLong = long_lines::kLongLine;
    if (to - from <= kReadWhole) {
        const std::string_view text = lines.Text(from, to);
        std::size_t run = 0;
        for (std::size_t i = 0; i < text.size();) {
            const std::size_t next = NextLine(text, i);
            if (next - i > kLong) {
                state = StyleRun(text.substr(run, i - run), from + Pos(run), state, runs);
                run = next;
            }
            i = next;
        }
        return StyleRun(text.substr(run), from + Pos(run), state, runs);
    }
    Pos runFrom = from, start = from;
    auto flush = [&](Pos end) {
        if (end > runFrom) state = StyleRun(lines.Text(runFrom, end), runFrom, state, runs);
    };
    for (long line = first; line < last; ++line) {
        const Pos next = lines.Start(line + 1);
        if (next - start > Pos(kLong)) {
            flush(start);
            runFrom = next;
        }
        start = next;
    }
    flush(start);
    return state;
}

void RestartPoints::Clear() {
    points_.assign(1, Point{0, kTextState});
    verified_ = 0;
    frontier_ = 0;
    edits_.clear();
}

std::size_t RestartPoints::PointBefore(long line) const {
    const auto it = std::upper_bound(points_.begin(), points_.end(), line,
                                     [](long l, const Point& p) { return l < p.line; });
    return std::size_t(it - points_.begin()) - 1;  // points_[0] is at line 0
}

void RestartPoints::Edited(long line, long added) {
    // The points after the edit move with their lines; those in lines it removed go.
    const std::size_t after = PointBefore(line) + 1;
    std::size_t kept = after;
    for (std::size_t i = after; i < points_.size(); ++i) {
        const long moved = points_[i].line + added;
        if (moved > line) points_[kept++] = Point{moved, points_[i].state};
    }
    points_.resize(kept);
    std::vector<long> edits;
    for (long e : edits_) {
        const long moved = e > line ? e + added : e;
        if (moved > line) edits.push_back(moved);
    }
    if (line < verified_) {
        // The state at the start of the edited line is still right: the text before it is as it
        // was.
        verified_ = line;
        frontier_ = PointBefore(line);
    } else {
        edits.push_back(line);
    }
    std::sort(edits.begin(), edits.end());
    edits.erase(std::unique(edits.begin(), edits.end()), edits.end());
    edits_ = std::move(edits);
}

RestartPoints::Guess RestartPoints::StateAt(const DocumentLines& lines, long line) const {
    const std::size_t p = PointBefore(line);
    if (Known(line) || line - points_[p].line <= kLinesApart)
        return {StyleLines(lines, points_[p].line, line, points_[p].state, nullptr), Known(line)};
    // Far beyond the frontier: the lines just before it, from the state most lines start in.
    return {StyleLines(lines, line - kLinesApart, line, kTextState, nullptr), false};
}

bool RestartPoints::Advance(const DocumentLines& lines,
                            std::chrono::steady_clock::time_point deadline) {
    do {
        if (Done()) return false;
        const long count = lines.Count();
        const Point from = points_[frontier_];
        long next = std::min(from.line + kLinesApart, count);
        const bool existing = frontier_ + 1 < points_.size() && points_[frontier_ + 1].line <= next;
        if (existing) next = points_[frontier_ + 1].line;
        const SyntaxState state = StyleLines(lines, from.line, next, from.state, nullptr);
        // Edits before next are read through now.
        edits_.erase(edits_.begin(), std::lower_bound(edits_.begin(), edits_.end(), next));
        if (next >= count) {
            // The rest of the text is read: points after its end have no lines left.
            points_.resize(frontier_ + 1);
            edits_.clear();
            verified_ = kAll;
            return false;
        }
        if (existing) {
            Point& point = points_[++frontier_];
            const bool same = point.state == state;
            point.state = state;
            if (same) {
                // The text from here to the next edit is as it was when its points were made.
                const long upTo = edits_.empty() ? kAll : edits_.front();
                while (frontier_ + 1 < points_.size() && points_[frontier_ + 1].line <= upTo)
                    ++frontier_;
            }
        } else {
            points_.insert(points_.begin() + long(frontier_) + 1, Point{next, state});
            ++frontier_;
        }
        verified_ = points_[frontier_].line;
    } while (std::chrono::steady_clock::now() < deadline);
    return !Done();
}

}  // namespace tessary::syntax
