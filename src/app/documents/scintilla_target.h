#pragma once
// TextTarget over the QScintilla control text1.
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <algorithm>
#include <map>
#include <string_view>
#include <utility>
#include <vector>

#include "common/line_ends.h"
#include "core/documents/long_line_pieces.h"
#include "core/seams/text_target.h"

class QsciScintilla;

namespace tessary::app {

class ScintillaTarget : public TextTarget {
public:
    explicit ScintillaTarget(QsciScintilla& sci);
    ~ScintillaTarget() override;
    ScintillaTarget(const ScintillaTarget&) = delete;
    ScintillaTarget& operator=(const ScintillaTarget&) = delete;
    std::string_view Text() const override;
    Pos Length() const override;
    Pos SelStart() const override;
    Pos SelLength() const override;
    void SetSelection(Pos start, Pos length) override;
    void ReplaceSelection(std::string_view text) override;
    void SetText(std::string_view text) override;
    void ReplaceRanges(const std::vector<TextEdit>& edits) override;
    void ReplaceRange(Pos start, Pos length, std::string_view text) override;
    Pos LineCount() const override;
    Pos LineStart(Pos line) const override;
    void SetColour(Pos start, Pos length, ColourRef colour) override;
    void ApplyColourRuns(Pos start, const std::vector<ColourRun>& runs) override;
    // The colour of the character at pos (tests and the outline read it back).
    ColourRef ColourAt(Pos pos) const;

    QsciScintilla& control() { return sci_; }
    // Whether a styler gives the text its styles as the control asks for them (SCN_STYLENEEDED),
    // as the colours of HTML do: a loaded text then leaves its styles for the control to ask for
    // as it shows the text. Otherwise the plain styles a load gives are all it needs, and the
    // target tells the control so whenever it asks.
    void SetStylesOnDemand(bool onDemand) { stylesOnDemand_ = onDemand; }
    // The plain text and its background in the control's palette, the colours lightened to
    // read on it where it is dark; the window follows palette changes with it.
    void ApplyPalette();

    // Enter types the line end most of the text's lines end with (CR LF in a new or mixed text).
    // The counts follow every change; this brings the control's line-end mode up to them, which
    // must happen before a key that types a line end is handled.
    void FollowLineEnds();
    // How many line ends of each kind the text holds, as kept edit by edit (the status bar's).
    const LineEndCounts& LineEnds() {
        CountInsertedText();
        return lineEnds_;
    }

private:
    int StyleFor(ColourRef colour);
    // Gives [start, start + length) the style (or, with onlyLongLines, restyles the parts of it
    // in long lines), splitting long lines into short pieces for the control's measuring.
    // kKeepStyles as the style keeps each character's colour and only splits the long lines.
    void StyleRange(Pos start, Pos length, int style, bool onlyLongLines);
    static constexpr int kKeepStyles = -1;
    // Splits the long lines of [from, to) of text, which starts at textStart and holds the style
    // there throughout.
    void StylePieces(std::string_view text, Pos textStart, std::size_t from, std::size_t to,
                     int style);
    void SplitPendingInserts();
    // The drawn part of the line holding pos (see long_line_pieces.h), in positions.
    long_lines::Span DrawnPartAt(Pos pos, std::size_t column) const;
    long_lines::Span DrawnPartAt(Pos pos) const { return DrawnPartAt(pos, drawnColumn_); }
    // Calls hidden(a, b) and drawn(a, b) for the pieces of [start, end), which lies inside one
    // line, outside and inside the line's drawn part.
    template <typename Hidden, typename Drawn>
    void ForDrawnAndHidden(Pos start, Pos end, Hidden&& hidden, Drawn&& drawn) const {
        const long_lines::Span d = DrawnPartAt(start);
        const Pos from = Pos(d.from), to = Pos(d.to);
        if (start < from) hidden(start, std::min(end, from));
        if (std::max(start, from) < std::min(end, to))
            drawn(std::max(start, from), std::min(end, to));
        if (std::max(start, to) < end) hidden(std::max(start, to), end);
    }
    // Moves the drawn part of lines of megabytes to where the caret went, and draws again a
    // caret's line that grew past or shrank below the length drawn whole.
    void FollowCaret();
    // Puts the note under every line drawn in part, saying which part is drawn.
    void NoteLinesDrawnInPart();
    // Counts the line ends of an insert the control has made since it told of it: the text is
    // known only once it is in.
    void CountInsertedText();
    void LineEndsChanging(int type, Pos position, Pos length);
    // Widens the stretch an insert or delete may leave with the styles of a drawn part elsewhere.
    void NoteEdit(int type, Pos position, Pos length);
    QsciScintilla& sci_;
    std::map<ColourRef, int> styles_;
    std::map<int, ColourRef> colours_;
    bool ownInsert_ = false;
    bool stylesOnDemand_ = false;
    std::vector<std::pair<Pos, Pos>> pendingInserts_;  // inserts the control made on its own
    std::size_t drawnColumn_ = 0;                      // where lines of megabytes are drawn from
    Pos editedFrom_ = 0, editedTo_ = 0;                // edited since the drawn part last moved
    QObject followContext_;  // ends the pending FollowCaret calls with the target
    LineEndCounts lineEnds_;
    Pos uncountedAt_ = 0, uncounted_ = 0;  // an insert whose line ends are not counted yet
    LineEnd lineEndMode_ = LineEnd::CrLf;
    QMetaObject::Connection modified_, updated_, styleNeeded_;
    QPointer<QObject> paletteFollower_;
};

// text1's font (bold 8.5 pt sans serif), its colours from the palette, and the editor settings
// that keep big documents fast.
void SetUpEditingControl(QsciScintilla& sci);
// The caret of a line of many megabytes stays lit: each blink would redraw the whole line.
void StopCaretBlinkOnLongLines(QsciScintilla& sci);

}  // namespace tessary::app
