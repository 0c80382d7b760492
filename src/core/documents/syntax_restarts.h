#pragma once
// The colours of HTML in a document of any size: the state the styling is in at the start of
// every few lines (restart points), so that the lines in view are styled from a point just
// before them and never from the start of the text. The points are made a block of lines at a
// time off the hot path, up to a frontier; an edit moves the frontier back to its line, and the
// points after it are checked again only until one comes out as it was.
#include <chrono>
#include <string_view>
#include <vector>

#include "core/documents/html_syntax.h"
#include "core/seams/text_target.h"

namespace tessary::syntax {

// The lines of the text as the editing control counts them: LF, CR and CR LF each end one.
class DocumentLines {
public:
    virtual ~DocumentLines() = default;
    virtual long Count() const = 0;
    // The position of line's first byte, for 0 .. Count() (Count() gives the text's length).
    virtual Pos Start(long line) const = 0;
    // The bytes of [from, to), whole lines; valid until the next call.
    virtual std::string_view Text(Pos from, Pos to) const = 0;
};

// The kinds of a run of short lines starting at from.
struct KindRun {
    Pos from = 0;
    std::vector<HtmlKind> kinds;
};

// Styles lines [first, last) from state and returns the state after them. A line longer than
// long_lines::kLongLine stays plain (it is not in any run) and passes the state on unread. With
// runs null only the state is worked out.
SyntaxState StyleLines(const DocumentLines& lines, long first, long last, SyntaxState state,
                       std::vector<KindRun>* runs);

class RestartPoints {
public:
    // Lines between two points made afresh: what styling a line in view may have to read first.
    static constexpr long kLinesApart = 128;

    struct Guess {
        SyntaxState state = kTextState;
        bool known = false;  // false: a best guess, until the frontier passes the line
    };

    // All the text is new.
    void Clear();
    // Text was put in or taken out (one of the two) from line on, adding lines after it (fewer
    // than 0: removing them). A replace is a delete, then an insert.
    void Edited(long line, long added);
    // The state at the start of line; reads at most kLinesApart lines.
    Guess StateAt(const DocumentLines& lines, long line) const;
    bool Known(long line) const { return line <= verified_; }
    // Moves the frontier on until deadline (a block of lines at least); false once it is at the
    // end of the text.
    bool Advance(const DocumentLines& lines, std::chrono::steady_clock::time_point deadline);
    bool Done() const { return verified_ == kAll; }

private:
    static constexpr long kAll = 0x7FFFFFFFFFFFFFFF;
    struct Point {
        long line;
        SyntaxState state;
    };
    // The last point at or before line.
    std::size_t PointBefore(long line) const;

    std::vector<Point> points_{{0, kTextState}};
    // The points up to this line are right (kAll: all of them, to the end of the text), and so
    // is points_[frontier_], the last of them the frontier moves on from.
    long verified_ = 0;
    std::size_t frontier_ = 0;
    // Lines after the frontier edited since the points after them were made, in order: a point
    // that comes out as it was vouches for the points after it only up to the next of them.
    std::vector<long> edits_;
};

}  // namespace tessary::syntax
