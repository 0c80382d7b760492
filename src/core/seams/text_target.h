#pragma once
// The editing control of a document window, as the core sees it. Positions are byte offsets into
// the UTF-8 text (for ASCII text they are character positions); offsets are 64-bit throughout.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tessary {

using Pos = std::int64_t;

// A colour in the byte order of the program's colour numbers: 0x00BBGGRR.
using ColourRef = std::uint32_t;
constexpr ColourRef kBlack = 0x000000;
// A run of this colour leaves the colours it covers as they are.
constexpr ColourRef kKeepColour = 0xFFFFFFFF;

// A range of the text and what replaces it.
struct TextEdit {
    Pos Offset = 0;
    Pos Length = 0;
    std::string Text;
};

struct ColourRun {
    Pos length = 0;
    ColourRef colour = kBlack;
};

class TextTarget {
public:
    virtual ~TextTarget() = default;

    // The whole text, valid until the next change.
    virtual std::string_view Text() const = 0;
    virtual Pos Length() const { return Pos(Text().size()); }

    virtual Pos SelStart() const = 0;
    virtual Pos SelLength() const = 0;
    virtual std::string SelText() const {
        return std::string(Text().substr(size_t(SelStart()), size_t(SelLength())));
    }
    virtual void SetSelection(Pos start, Pos length) = 0;

    // Replaces the selection; the caret then stands after the new text with nothing selected.
    virtual void ReplaceSelection(std::string_view text) = 0;
    virtual void SetText(std::string_view text) = 0;
    // Replaces the ranges (in text order, not overlapping) as one Undo step; the selection keeps
    // its place in the text around it.
    virtual void ReplaceRanges(const std::vector<TextEdit>& edits);
    // Replaces [start, start + length) as one step for Undo; where the selection goes is left to
    // the caller.
    virtual void ReplaceRange(Pos start, Pos length, std::string_view text) {
        SetSelection(start, length);
        ReplaceSelection(text);
    }

    // Lines as the control counts them (CR LF, LF and CR each end one), from 0.
    virtual Pos LineCount() const;
    // Where a line starts; the text's length past the last line.
    virtual Pos LineStart(Pos line) const;

    // Offset of the first match at or after `from`, ignoring ASCII case; -1 when there is none.
    virtual Pos FindNoCase(std::string_view what, Pos from) const;

    // Colours a range; colours move with the text and are not an undo step.
    virtual void SetColour(Pos start, Pos length, ColourRef colour) = 0;
    // Colours consecutive runs from `start` in one batch.
    virtual void ApplyColourRuns(Pos start, const std::vector<ColourRun>& runs) {
        for (const ColourRun& r : runs) {
            if (r.colour != kKeepColour) SetColour(start, r.length, r.colour);
            start += r.length;
        }
    }
};

// Offset of the first match of `what` at or after `from` in `text`, ignoring ASCII case; -1 if
// none.
Pos FindIgnoringCase(std::string_view text, std::string_view what, Pos from);

}  // namespace tessary
