#include "core/analysis/quick_check.h"

#include <cstring>

#include "core/shell/editor.h"

namespace tessary::analysis {

namespace {

class RunBuilder {
public:
    explicit RunBuilder(TagColouring& out) : out_(out) {}
    void Add(Pos from, Pos length, ColourRef colour) {
        if (length <= 0) return;
        if (!started_) {
            out_.start = from;
            end_ = from;
            started_ = true;
        }
        if (from > end_) Push(from - end_, kKeepColour);
        Push(length, colour);
        end_ = from + length;
    }

private:
    void Push(Pos length, ColourRef colour) {
        if (!out_.runs.empty() && out_.runs.back().colour == colour)
            out_.runs.back().length += length;
        else
            out_.runs.push_back({length, colour});
    }
    TagColouring& out_;
    bool started_ = false;
    Pos end_ = 0;
};

}  // namespace

TagColouring ComputeTagColours(std::string_view text) {
    TagColouring out;
    RunBuilder runs(out);
    const char* base = text.data();
    const Pos n = Pos(text.size());
    auto next = [&](char c, Pos from) -> Pos {
        if (from >= n) return n;
        const void* p = std::memchr(base + from, c, std::size_t(n - from));
        return p ? Pos(static_cast<const char*>(p) - base) : n;
    };
    Pos open = next('<', 0);
    Pos close = next('>', 0);
    Pos lastClose = -1;  // the bracket pass ends on it when there is no "<" at all
    while (open < n || close < n) {
        if (close < open) {
            // Every "<" before it has its tag closed earlier: this ">" closes nothing.
            runs.Add(close, 1, kBracketColour);
            lastClose = close;
            close = next('>', close + 1);
            continue;
        }
        // The tag starting here ends at `end`; a later "<" before it starts a tag that wins.
        const Pos end = close < n ? close : n - 1;
        const Pos following = next('<', open + 1);
        out.selects = true;
        out.selStart = open;
        out.selLength = end - open + 1;
        if (following <= end) {
            // The tag is broken when the further "<" lies inside it, not at its last character.
            runs.Add(open, following - open, following < end ? kBracketColour : kTagColour);
        } else {
            runs.Add(open, end - open + 1, kTagColour);
            if (close < n) close = next('>', close + 1);
        }
        open = following;
    }
    if (!out.selects && lastClose >= 0) {
        out.selects = true;
        out.selStart = lastClose;
        out.selLength = 1;
    }
    return out;
}

void QuickCheck(TextTarget& target) {
    const TagColouring colouring = ComputeTagColours(target.Text());
    if (!colouring.runs.empty()) target.ApplyColourRuns(colouring.start, colouring.runs);
    if (colouring.selects) target.SetSelection(colouring.selStart, colouring.selLength);
}

void QuickCheckActiveDocument(Editor& editor) {
    if (TextTarget* target = editor.ActiveTarget()) QuickCheck(*target);
}

}  // namespace tessary::analysis
