#pragma once
// The colours of HTML while typing in one document window: the control asks for the styles of
// what it is about to show, and gets them a line at a time from the state its line starts in,
// which the control keeps per line (SCI_SETLINESTATE). Lines of more than long_lines::kLongLine
// bytes stay plain, with their twin pieces, and pass the state on unchanged.
#include <QObject>

#include "core/documents/html_syntax.h"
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
    // The window of the control of a document window, if it has one.
    static SyntaxColours* Of(QsciScintilla& sci);

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void DefineStyles();
    void StyleNeeded(long end);
    // Before text goes in at position.
    void Inserting(long position, long length);
    // Everything is styled afresh as it is shown.
    void RestyleAll();

    QsciScintilla& sci_;
    ScintillaTarget& target_;
    bool on_;
    bool quickCheck_ = false;
};

}  // namespace tessary::app
