#pragma once
// Line numbers in the margin of a document window, the margin as wide as the line count needs,
// in the palette's colours.
#include <QObject>

class QsciScintilla;

namespace tessary::app {

class LineNumberMargin : public QObject {
public:
    LineNumberMargin(QsciScintilla& sci, bool on);
    void SetOn(bool on);
    // The width for the current line count (0 when off), in pixels.
    int Width() const;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void Fit();
    void ApplyPalette();
    QsciScintilla& sci_;
    bool on_;
    int digits_ = 0;
};

}  // namespace tessary::app
