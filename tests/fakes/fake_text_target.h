/*
 * Edits text in memory while keeping one colour entry per byte, so whatever changes the text must
 * change the colours with it. The selection is counted in bytes too, and an edit replaces whatever
 * it covers.
 */
#pragma once
// A TextTarget over a std::string, with the colour of every byte.
#include <algorithm>
#include <string>
#include <vector>

#include "core/seams/text_target.h"

namespace tessary::test {

class FakeTextTarget : public TextTarget {
public:
    std::string text;
    Pos selStart = 0;
    Pos selLength = 0;
    std::vector<ColourRef> colours;  // one per byte, kept as long as text
    int changes = 0;                 // every change of the characters

    explicit FakeTextTarget(std::string t = {})
        : text(std::move(t)), colours(text.size(), kBlack) {}

    std::string_view Text() const override { return text; }
    Pos SelStart() const override { return selStart; }
    Pos SelLength() const override { return selLength; }
    void SetSelection(Pos start, Pos length) override {
        Pos n = Pos(text.size());
        // The start is clamped first because the length depends on it: in 10 bytes, start 8 and
        // length 5 become 8 and 2.
        selStart = std::clamp<Pos>(start, 0, n);
        selLength = std::clamp<Pos>(length, 0, n - selStart);
    }
    void ReplaceSelection(std::string_view t) override {
        text.replace(size_t(selStart), size_t(selLength), t);
        // Must run before the selection moves below, as it uses the old range.
        colours.erase(colours.begin() + selStart, colours.begin() + selStart + selLength);
        colours.insert(colours.begin() + selStart, t.size(), kBlack);
        selStart += Pos(t.size());
        selLength = 0;
        ++changes;
    }
    void SetText(std::string_view t) override {
        text = std::string(t);
        colours.assign(text.size(), kBlack);
        selStart = selLength = 0;
        ++changes;
    }
    void SetColour(Pos start, Pos length, ColourRef c) override {
        // A range past the end is cut off there; start must not be negative.
        for (Pos i = start; i < start + length && i < Pos(colours.size()); ++i)
            colours[size_t(i)] = c;
    }
};

}  // namespace tessary::test
