#include "core/analysis/check_report.h"

#include <algorithm>

namespace tessary::analysis {

std::string_view SeverityName(CheckSeverity s) {
    switch (s) {
        case CheckSeverity::Error:
            return "Error";
        case CheckSeverity::Warning:
            return "Warning";
        case CheckSeverity::Info:
            return "Info";
    }
    return "";
}

void PlaceRows(std::string_view text, std::vector<CheckRow>& rows) {
    const auto byOffset = [](const CheckRow& a, const CheckRow& b) { return a.Offset < b.Offset; };
    if (!std::is_sorted(rows.begin(), rows.end(), byOffset))
        std::stable_sort(rows.begin(), rows.end(), byOffset);
    // One walk over the text for all rows, so many rows on one long line stay linear.
    const Pos n = Pos(text.size());
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    Pos at = 0, line = 1, column = 1;
    for (CheckRow& r : rows) {
        const Pos target = std::clamp<Pos>(r.Offset, 0, n);
        // The lines before the row's own are only counted (a block at a time where a block holds
        // no line end) and its columns counted from its line's start: the character walk lands on
        // every line end, so it would stand at that start with the same line and column.
        constexpr Pos kBlock = 64;
        Pos lineStart = -1;
        for (Pos i = at; i < target;) {
            if (target - i >= kBlock) {
                unsigned char ends = 0;
                for (Pos k = 0; k < kBlock; ++k)
                    ends |=
                        static_cast<unsigned char>((bytes[i + k] == '\n') | (bytes[i + k] == '\r'));
                if (!ends) {
                    i += kBlock;
                    continue;
                }
            }
            const Pos stop = std::min(target, i + kBlock);
            for (; i < stop; ++i) {
                const unsigned char c = bytes[i];
                if (c == '\n' || (c == '\r' && (i + 1 >= n || bytes[i + 1] != '\n'))) {
                    ++line;
                    lineStart = i + 1;
                }
            }
        }
        if (lineStart >= 0) {
            at = lineStart;
            column = 1;
        }
        while (at < target) {
            const char c = text[std::size_t(at)];
            if (c == '\n' || (c == '\r' && (at + 1 >= n || text[std::size_t(at + 1)] != '\n'))) {
                ++line;
                column = 1;
                ++at;
            } else if (c == '\r') {
                ++at;  // the CR of a CR LF
            } else {
                at = std::min(target, at + CharLength(text, at));
                ++column;
            }
        }
        r.Line = line;
        r.Column = column;
    }
}

LineColumnMap::LineColumnMap(std::string_view text) : text_(text) {
    lineStarts_.push_back(0);
    const Pos n = Pos(text.size());
    for (Pos i = 0; i < n; ++i) {
        const char c = text[std::size_t(i)];
        if (c == '\n')
            lineStarts_.push_back(i + 1);
        else if (c == '\r' && (i + 1 >= n || text[std::size_t(i + 1)] != '\n'))
            lineStarts_.push_back(i + 1);
    }
}

Pos LineColumnMap::OffsetOf(Pos line, Pos column) {
    const Pos n = Pos(text_.size());
    if (line < 1) return 0;
    if (line > Pos(lineStarts_.size())) return n;
    if (column < 1) column = 1;
    // Reports mostly come in text order: go on from the last place when it lies before this one.
    if (cursorOffset_ < 0 || line != cursorLine_ || column < cursorColumn_) {
        cursorLine_ = line;
        cursorColumn_ = 1;
        cursorOffset_ = lineStarts_[std::size_t(line - 1)];
    }
    const Pos lineEnd = line < Pos(lineStarts_.size()) ? lineStarts_[std::size_t(line)] : n;
    Pos at = cursorOffset_, col = cursorColumn_;
    while (col < column && at < lineEnd) {
        const char c = text_[std::size_t(at)];
        if (c == '\r' || c == '\n') break;
        at = std::min(lineEnd, at + CharLength(text_, at));
        ++col;
    }
    cursorOffset_ = at;
    cursorColumn_ = col;
    return at;
}

}  // namespace tessary::analysis
