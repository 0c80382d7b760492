#pragma once
// What Check HTML and Check Links find: rows that point at places in the checked text, and the
// progress and cancel state a check shares with whoever waits for it.
#include <atomic>
#include <string>
#include <string_view>
#include <vector>

#include "core/seams/text_target.h"

namespace tessary::analysis {

enum class CheckSeverity { Error, Warning, Info };
std::string_view SeverityName(CheckSeverity s);

struct CheckRow {
    Pos Offset = 0;  // byte offset into the checked (UTF-8) text
    Pos Length = 0;  // bytes the row marks, at least 1 unless the text is empty
    Pos Line = 0;    // from 1; CR, LF and CR LF each end a line
    Pos Column = 0;  // from 1, in characters: a tab or a non-ASCII character is one
    CheckSeverity Severity = CheckSeverity::Error;
    std::string Kind;  // the class of the message, for instance "MISSING_ENDTAG_FOR" or "missing"
    std::string Message;
};

struct CheckReport {
    std::vector<CheckRow> Rows;  // in text order
    std::string Summary;
    bool Cancelled = false;
};

// Shared between a running check and the window that shows its progress.
struct CheckProgress {
    std::atomic<bool> Cancel{false};
    std::atomic<Pos> Done{0};
    std::atomic<Pos> Total{0};
    bool Cancelled() const { return Cancel.load(std::memory_order_relaxed); }
};

// Line and column (from 1) of the character at each offset; rows are sorted by offset first.
void PlaceRows(std::string_view text, std::vector<CheckRow>& rows);

// Offset of the character at line and column (from 1, columns in characters); past the end of a
// line it stops at the line end, past the last line at the end of the text.
class LineColumnMap {
public:
    explicit LineColumnMap(std::string_view text);
    Pos OffsetOf(Pos line, Pos column);

private:
    std::string_view text_;
    std::vector<Pos> lineStarts_;
    Pos cursorLine_ = 0, cursorColumn_ = 0, cursorOffset_ = -1;
};

inline bool IsContinuationByte(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// Bytes of the character at `at`: a whole UTF-8 sequence, or 1 for any byte that starts none (so a
// stray byte counts as one character, as the checker counts it).
inline Pos CharLength(std::string_view t, Pos at) {
    const unsigned char c = static_cast<unsigned char>(t[std::size_t(at)]);
    const Pos n = c < 0xC2 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : c < 0xF5 ? 4 : 1;
    if (n == 1 || at + n > Pos(t.size())) return 1;
    for (Pos k = 1; k < n; ++k)
        if (!IsContinuationByte(t[std::size_t(at + k)])) return 1;
    return n;
}

}  // namespace tessary::analysis
