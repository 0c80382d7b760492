#include "app/documents/line_number_margin.h"

#include <Qsci/qsciscintilla.h>

#include <QEvent>
#include <QPalette>
#include <string>

#include "app/shell/qt_seams.h"

namespace tessary::app {

using B = QsciScintillaBase;

LineNumberMargin::LineNumberMargin(QsciScintilla& sci, bool on)
    : QObject(&sci), sci_(sci), on_(on) {
    setObjectName("LineNumberMargin");
    sci_.SendScintilla(B::SCI_SETMARGINTYPEN, 0, long(B::SC_MARGIN_NUMBER));
    ApplyPalette();
    sci.installEventFilter(this);
    // The line count is read after each change: it is kept by the control, so this costs nothing.
    connect(&sci, &B::SCN_UPDATEUI, this, [this](int) { Fit(); });
    Fit();
}

void LineNumberMargin::SetOn(bool on) {
    on_ = on;
    digits_ = -1;
    Fit();
}

int LineNumberMargin::Width() const {
    return int(sci_.SendScintilla(B::SCI_GETMARGINWIDTHN, 0L));
}

void LineNumberMargin::Fit() {
    const long lines = sci_.SendScintilla(B::SCI_GETLINECOUNT);
    // At least three digits, so that the text does not move for the first hundred lines.
    const int digits = on_ ? std::max<int>(3, int(std::to_string(lines).size())) : 0;
    if (digits == digits_) return;
    digits_ = digits;
    const std::string sample = "_" + std::string(std::size_t(digits), '9');
    const long width =
        on_ ? sci_.SendScintilla(B::SCI_TEXTWIDTH, long(B::STYLE_LINENUMBER), sample.c_str()) : 0;
    sci_.SendScintilla(B::SCI_SETMARGINWIDTHN, 0, width);
}

void LineNumberMargin::ApplyPalette() {
    const QPalette& p = sci_.palette();
    sci_.SendScintilla(B::SCI_STYLESETFORE, long(B::STYLE_LINENUMBER),
                       long(ColourRefOf(p.color(QPalette::Active, QPalette::WindowText))));
    sci_.SendScintilla(B::SCI_STYLESETBACK, long(B::STYLE_LINENUMBER),
                       long(ColourRefOf(p.color(QPalette::Active, QPalette::Window))));
    digits_ = -1;  // the font may have changed with it
    Fit();
}

bool LineNumberMargin::eventFilter(QObject* watched, QEvent* e) {
    if (watched == &sci_ && e->type() == QEvent::PaletteChange) ApplyPalette();
    return false;
}

}  // namespace tessary::app
