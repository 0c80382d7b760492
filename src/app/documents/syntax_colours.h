#pragma once
// The colours of HTML while typing in one document window: the control asks for the styles of
// what it is about to show, and only the lines in view are styled, from the nearest restart
// point before them, which idle slices keep up to date. Lines of more than long_lines::kLongLine
// bytes stay plain, with their twin pieces, and pass the state on unchanged.
#include <QObject>
#include <QTimer>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "core/documents/html_syntax.h"
#include "core/documents/syntax_restarts.h"
#include "core/seams/text_target.h"

class QsciScintilla;

namespace tessary::app {

class ScintillaTarget;

class SyntaxColours : public QObject {
public:
    // The style of kind k (1 ..) is kFirstStyle + k, 23 .. 30: a colour's style as the long-line
    // pieces take it (below 0x20), clear of those QuickCheck's colours take (1 .. 22).
    static constexpr int kFirstStyle = 22;

    SyntaxColours(QsciScintilla& sci, ScintillaTarget& target, bool on);

    void SetOn(bool on);
    bool On() const { return on_; }
    // QuickCheck's colours are on show: they win until the next edit or ClearQuickCheck.
    void QuickCheckShown();
    bool QuickCheckIsShown() const { return quickCheck_; }
    void ClearQuickCheck();
    // The kind the style at pos shows (plain text for any other style).
    syntax::HtmlKind KindAt(Pos pos) const;
    // The state at the start of line, once the restart points before it are known.
    std::optional<syntax::SyntaxState> StateAtLine(long line);
    // Whether the restart points reach the end of the text (the view shows its final colours).
    bool Settled() const { return editLine_ < 0 && points_.Done(); }
    // The window of the control of a document window, if it has one.
    static SyntaxColours* Of(QsciScintilla& sci);

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void DefineStyles();
    void StyleNeeded(long end);
    // Before text goes in at position.
    void Inserting(long position, long length);
    // Before an insert or delete at position.
    void Editing(long position);
    // The edit noted last is done: the restart points move with its lines.
    void SettleEdit();
    // Styles lines [first, last) that are not styled yet.
    void StyleLines(long first, long last);
    // Before a paint: the control is to ask for the lines in view that are not styled yet.
    void BeforePaint();
    std::pair<long, long> LinesInView() const;
    bool Styled(long line) const;
    void NoteStyled(long first, long last);
    // An idle slice of the restart points' frontier.
    void Advance();
    // Everything is styled afresh as it is shown.
    void RestyleAll();

    QsciScintilla& sci_;
    QWidget* viewport_ = nullptr;
    ScintillaTarget& target_;
    bool on_;
    bool quickCheck_ = false;
    std::unique_ptr<syntax::DocumentLines> lines_;
    syntax::RestartPoints points_;
    // Lines styled from a known state, [from, to) in order; an edit drops those from its line on.
    std::vector<std::pair<long, long>> styled_;
    // Lines in view were styled from a best guess: drawn again once the frontier passes them.
    bool guessed_ = false;
    long editLine_ = -1, linesBeforeEdit_ = 0;
    QTimer pass_;
};

}  // namespace tessary::app
