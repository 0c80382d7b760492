// QuickCheck's colours cover exactly the text and agree, byte for byte and in the selection they
// leave, with a plain walk of the rules one character at a time.
#include "core/analysis/quick_check.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fake_text_target.h"
#include "fuzz_check.h"

using namespace tessary;
using namespace tessary::analysis;

namespace {

struct Expected {
    std::vector<ColourRef> colours;
    bool selects = false;
    Pos selStart = 0, selLength = 0;
};

// A tag runs from "<" to the next ">"; a "<" inside it leaves what came before red (unless it is
// the last character), a ">" outside every tag is red.
Expected Walk(std::string_view t) {
    const Pos n = Pos(t.size());
    Expected e;
    e.colours.assign(t.size(), kBlack);
    auto paint = [&](Pos from, Pos len, ColourRef c) {
        for (Pos i = from; i < from + len; ++i) e.colours[std::size_t(i)] = c;
    };
    auto select = [&](Pos from, Pos len) {
        e.selects = true;
        e.selStart = from;
        e.selLength = len;
    };
    Pos open = -1, stray = -1;
    for (Pos i = 0; i < n; ++i) {
        if (t[std::size_t(i)] == '<') {
            if (open >= 0) paint(open, i - open, i < n - 1 ? kBracketColour : kTagColour);
            open = i;
        } else if (t[std::size_t(i)] == '>') {
            if (open >= 0) {
                paint(open, i - open + 1, kTagColour);
                select(open, i - open + 1);
                open = -1;
            } else {
                paint(i, 1, kBracketColour);
                stray = i;
            }
        }
    }
    if (open >= 0) {
        paint(open, n - open, kTagColour);
        select(open, n - open);
    }
    if (!e.selects && stray >= 0) select(stray, 1);
    return e;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const TagColouring c = ComputeTagColours(text);
    Pos covered = 0;
    for (const ColourRun& r : c.runs) {
        FUZZ_CHECK(r.length > 0);
        FUZZ_CHECK(r.colour == kKeepColour || r.colour == kTagColour || r.colour == kBracketColour);
        covered += r.length;
    }
    FUZZ_CHECK(c.start >= 0 && c.start + covered <= Pos(size));
    FUZZ_CHECK(c.runs.empty() || c.runs.back().colour != kKeepColour);

    test::FakeTextTarget target(text);
    QuickCheck(target);
    const Expected e = Walk(text);
    FUZZ_CHECK(target.text == text);
    FUZZ_CHECK(target.colours == e.colours);
    FUZZ_CHECK(c.selects == e.selects);
    if (e.selects) {
        FUZZ_CHECK(target.selStart == e.selStart);
        FUZZ_CHECK(target.selLength == e.selLength);
    }
    return 0;
}
