#include "core/analysis/quick_check.h"

#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tessary::analysis {

namespace {

class RunBuilder {
public:
    RunBuilder(TagColouring& out, const RunBatchSink* sink) : out_(out), sink_(sink) {}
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
        // Runs once added never change, so a full batch can go; the last run stays to merge with.
        if (sink_ && out_.runs.size() >= kRunBatch) {
            const ColourRun last = out_.runs.back();
            out_.runs.pop_back();
            (*sink_)(out_.start, out_.runs);
            out_.start = end_ - last.length;
            out_.runs.clear();
            out_.runs.push_back(last);
        }
    }

private:
    static constexpr std::size_t kRunBatch = 65536;
    void Push(Pos length, ColourRef colour) {
        if (!out_.runs.empty() && out_.runs.back().colour == colour)
            out_.runs.back().length += length;
        else
            out_.runs.push_back({length, colour});
    }
    TagColouring& out_;
    const RunBatchSink* sink_;
    bool started_ = false;
    Pos end_ = 0;
};

}  // namespace

namespace {

// Walks the brackets of the text in order. A tag is open from its "<" until a ">" closes it or the
// next "<" takes over, which leaves the part before it red: that "<" lay inside the tag.
class TagWalker {
public:
    TagWalker(TagColouring& out, Pos length, const RunBatchSink* sink)
        : out_(out), runs_(out, sink), n_(length) {}

    void Open(Pos at) {
        if (open_ >= 0)
            // Only a "<" at the very end is no inner bracket: nothing follows it inside the tag.
            runs_.Add(open_, at - open_, at < n_ - 1 ? kBracketColour : kTagColour);
        open_ = at;
    }
    void Close(Pos at) {
        if (open_ >= 0) {
            runs_.Add(open_, at - open_ + 1, kTagColour);
            Select(open_, at - open_ + 1);
            open_ = -1;
        } else {
            runs_.Add(at, 1, kBracketColour);
            lastStray_ = at;
        }
    }
    void Finish() {
        if (open_ >= 0) {
            runs_.Add(open_, n_ - open_, kTagColour);
            Select(open_, n_ - open_);
        }
        // Without any "<" the bracket pass is the last to select: its last ">".
        if (!out_.selects && lastStray_ >= 0) Select(lastStray_, 1);
    }

private:
    void Select(Pos start, Pos length) {
        out_.selects = true;
        out_.selStart = start;
        out_.selLength = length;
    }
    TagColouring& out_;
    RunBuilder runs_;
    Pos n_;
    Pos open_ = -1;
    Pos lastStray_ = -1;
};

}  // namespace

namespace {

// Calls visit(offset) for every "<" and ">" of the text, in order.
template <typename Visit>
void ForEachBracket(std::string_view text, Visit&& visit) {
    const Pos n = Pos(text.size());
    const char* base = text.data();
    Pos i = 0;
#if defined(__SSE2__)
    // Sixteen bytes at a time: most of a document is neither bracket.
    const __m128i lt = _mm_set1_epi8('<');
    const __m128i gt = _mm_set1_epi8('>');
    for (; i + 16 <= n; i += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(base + i));
        unsigned mask =
            unsigned(_mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(v, lt), _mm_cmpeq_epi8(v, gt))));
        while (mask) {
            visit(i + __builtin_ctz(mask));
            mask &= mask - 1;
        }
    }
#endif
    for (; i < n; ++i)
        if (base[i] == '<' || base[i] == '>') visit(i);
}

}  // namespace

namespace {

void WalkTags(std::string_view text, TagColouring& out, const RunBatchSink* sink) {
    TagWalker walker(out, Pos(text.size()), sink);
    ForEachBracket(text, [&](Pos at) {
        if (text[std::size_t(at)] == '<')
            walker.Open(at);
        else
            walker.Close(at);
    });
    walker.Finish();
}

}  // namespace

TagColouring ComputeTagColours(std::string_view text) {
    TagColouring out;
    // A bracket adds at most two runs: what lies before it and its own. Reserving them spares the
    // copies of a growing list, which on a big document cost more than the walk.
    std::size_t brackets = 0;
    ForEachBracket(text, [&](Pos) { ++brackets; });
    out.runs.reserve(2 * brackets + 1);
    WalkTags(text, out, nullptr);
    return out;
}

TagColouring ComputeTagColours(std::string_view text, const RunBatchSink& sink) {
    TagColouring out;
    WalkTags(text, out, &sink);
    return out;
}

void QuickCheck(TextTarget& target) {
    // Applied a batch at a time: the whole list of runs of a big page would take more memory
    // than its text.
    const RunBatchSink apply = [&target](Pos start, const std::vector<ColourRun>& runs) {
        target.ApplyColourRuns(start, runs);
    };
    const TagColouring colouring = ComputeTagColours(target.Text(), apply);
    if (!colouring.runs.empty()) target.ApplyColourRuns(colouring.start, colouring.runs);
    if (colouring.selects) target.SetSelection(colouring.selStart, colouring.selLength);
}

void QuickCheckActiveDocument(ActiveDocumentSource& documents) {
    if (TextTarget* target = documents.ActiveTarget()) QuickCheck(*target);
}

}  // namespace tessary::analysis
