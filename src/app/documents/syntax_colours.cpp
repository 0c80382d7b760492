#include "app/documents/syntax_colours.h"

#include <Qsci/qsciscintilla.h>

#include <QEvent>
#include <QPalette>
#include <QTimer>
#include <string>
#include <vector>

#include "app/documents/scintilla_target.h"
#include "app/shell/qt_seams.h"
#include "core/documents/long_line_pieces.h"
#include "core/documents/text_colours.h"

namespace tessary::app {

using syntax::HtmlKind;

SyntaxColours::SyntaxColours(QsciScintilla& sci, ScintillaTarget& target, bool on)
    : QObject(&sci), sci_(sci), target_(target), on_(on) {
    setObjectName("SyntaxColours");
    DefineStyles();
    sci.installEventFilter(this);  // the desktop's theme may change while the window is open
    target_.SetStylesOnDemand(on_);
    connect(&sci, &QsciScintillaBase::SCN_STYLENEEDED, this,
            [this](int position) { StyleNeeded(position); });
    // The next edit ends QuickCheck's show.
    connect(&sci, &QsciScintillaBase::SCN_MODIFIED, this,
            [this](int position, int type, const char*, int length, int, int, int, int, int, int) {
                if (quickCheck_ && (type & (QsciScintillaBase::SC_MOD_BEFOREINSERT |
                                            QsciScintillaBase::SC_MOD_BEFOREDELETE)))
                    ClearQuickCheck();
                if (type & QsciScintillaBase::SC_MOD_BEFOREINSERT) Inserting(position, length);
            });
    if (on_) RestyleAll();
}

SyntaxColours* SyntaxColours::Of(QsciScintilla& sci) {
    return sci.findChild<SyntaxColours*>("SyntaxColours", Qt::FindDirectChildrenOnly);
}

void SyntaxColours::DefineStyles() {
    // On the palette's background, lightened where it is dark, as QuickCheck's colours are.
    const QPalette& p = sci_.palette();
    const ColourRef text = ColourRefOf(p.color(QPalette::Active, QPalette::Text));
    const ColourRef base = ColourRefOf(p.color(QPalette::Active, QPalette::Base));
    for (int k = 1; k < syntax::kHtmlKinds; ++k) {
        const long colour = long(DisplayColour(syntax::KindColour(HtmlKind(k)), text, base));
        const int style = kFirstStyle + k;
        for (int s :
             {style, style | int(long_lines::kTwinBit), style | int(long_lines::kHiddenBits)}) {
            sci_.SendScintilla(QsciScintillaBase::SCI_STYLESETFORE, s, colour);
            sci_.SendScintilla(QsciScintillaBase::SCI_STYLESETBACK, s, long(base));
        }
        sci_.SendScintilla(QsciScintillaBase::SCI_STYLESETVISIBLE,
                           style | int(long_lines::kHiddenBits), 0L);
    }
}

bool SyntaxColours::eventFilter(QObject* watched, QEvent* e) {
    if (watched == &sci_ && e->type() == QEvent::PaletteChange) DefineStyles();
    return false;
}

void SyntaxColours::RestyleAll() {
    sci_.SendScintilla(QsciScintillaBase::SCI_STARTSTYLING, 0L, 0L);
    sci_.viewport()->update();
}

void SyntaxColours::SetOn(bool on) {
    if (on == on_) return;
    on_ = on;
    target_.SetStylesOnDemand(on_);
    if (quickCheck_) return;  // QuickCheck's colours stay until they are cleared
    if (on_) {
        RestyleAll();
    } else {
        target_.SetColour(0, target_.Length(), kBlack);
        sci_.SendScintilla(QsciScintillaBase::SCI_STARTSTYLING, long(target_.Length()), 0L);
    }
}

void SyntaxColours::QuickCheckShown() {
    quickCheck_ = true;
}

void SyntaxColours::ClearQuickCheck() {
    if (!quickCheck_) return;
    quickCheck_ = false;
    // Once the edit that ends the show is done (this may be its notice): every character plain,
    // long lines with their pieces, and the colours of HTML anew where they are on.
    QTimer::singleShot(0, this, [this] {
        if (quickCheck_) return;
        target_.SetColour(0, target_.Length(), kBlack);
        if (on_)
            RestyleAll();
        else
            sci_.SendScintilla(QsciScintillaBase::SCI_STARTSTYLING, long(target_.Length()), 0L);
        sci_.viewport()->update();
    });
    if (on_) RestyleAll();
}

void SyntaxColours::Inserting(long position, long length) {
    if (!on_ || quickCheck_) return;
    auto send = [this](unsigned int msg, long w = 0) { return long(sci_.SendScintilla(msg, w)); };
    const long lines = send(QsciScintillaBase::SCI_GETLINECOUNT);
    const long line = send(QsciScintillaBase::SCI_LINEFROMPOSITION, position);
    const long start = send(QsciScintillaBase::SCI_POSITIONFROMLINE, line);
    const long next = line + 1 < lines ? send(QsciScintillaBase::SCI_POSITIONFROMLINE, line + 1)
                                       : send(QsciScintillaBase::SCI_GETLENGTH);
    // The line's parts before and after the insert keep their colours; a long line has none.
    const long head = position - start, tail = next - position;
    if (head + tail == 0 || head + tail > long(long_lines::kLongLine) ||
        head + tail + length <= long(long_lines::kLongLine))
        return;  // nothing coloured, or no line this insert can make long
    // Once the insert is done: the coloured parts of a line grown long go plain, pieces and all,
    // as long lines are. They are short, so this costs little whatever was inserted.
    QTimer::singleShot(0, this, [this, position, length, head, tail] {
        if (!on_ || quickCheck_ || position + length + tail > Pos(target_.Length())) return;
        auto lineLengthAt = [this](Pos at) {
            const long line = long(sci_.SendScintilla(QsciScintillaBase::SCI_LINEFROMPOSITION, at));
            return Pos(sci_.SendScintilla(QsciScintillaBase::SCI_LINELENGTH, line));
        };
        const Pos end = position + length;
        if (head > 0 && lineLengthAt(position) > Pos(long_lines::kLongLine))
            target_.SetColour(position - head, head, kBlack);
        if (tail > 0 && lineLengthAt(end) > Pos(long_lines::kLongLine))
            target_.SetColour(end, tail, kBlack);
    });
}

HtmlKind SyntaxColours::KindAt(Pos pos) const {
    const int style = int(sci_.SendScintilla(QsciScintillaBase::SCI_GETSTYLEAT, long(pos))) &
                      int(long_lines::kColourBits);
    const int k = style - kFirstStyle;
    return k > 0 && k < syntax::kHtmlKinds ? HtmlKind(k) : HtmlKind::Text;
}

void SyntaxColours::StyleNeeded(long end) {
    auto send = [this](unsigned int msg, unsigned long w = 0, long l = 0) {
        return sci_.SendScintilla(msg, w, l);
    };
    const long length = send(QsciScintillaBase::SCI_GETLENGTH);
    end = std::min(end, length);
    if (!on_ || quickCheck_) {
        // Nothing to style: the control need not ask again.
        send(QsciScintillaBase::SCI_STARTSTYLING, (unsigned long)end);
        return;
    }
    const long first = send(QsciScintillaBase::SCI_LINEFROMPOSITION,
                            (unsigned long)send(QsciScintillaBase::SCI_GETENDSTYLED));
    const long last = send(QsciScintillaBase::SCI_LINEFROMPOSITION, (unsigned long)end);
    syntax::SyntaxState state =
        first == 0 ? syntax::kTextState
                   : syntax::SyntaxState(send(QsciScintillaBase::SCI_GETLINESTATE, first));
    std::vector<HtmlKind> kinds;
    std::string styles;
    long batchStart = send(QsciScintillaBase::SCI_POSITIONFROMLINE, first);
    auto flush = [&](long next) {
        if (!styles.empty()) {
            send(QsciScintillaBase::SCI_STARTSTYLING, batchStart);
            sci_.SendScintilla(QsciScintillaBase::SCI_SETSTYLINGEX, styles.size(), styles.data());
            styles.clear();
        }
        batchStart = next;
    };
    for (long line = first; line <= last; ++line) {
        const long from = send(QsciScintillaBase::SCI_POSITIONFROMLINE, line);
        const long to = line + 1 < send(QsciScintillaBase::SCI_GETLINECOUNT)
                            ? send(QsciScintillaBase::SCI_POSITIONFROMLINE, line + 1)
                            : length;
        if (to - from > long(long_lines::kLongLine)) {
            // Plain, pieces and all; what it holds is taken to leave the state as it was.
            flush(to);
        } else {
            const char* text = reinterpret_cast<const char*>(
                send(QsciScintillaBase::SCI_GETRANGEPOINTER, from, to - from));
            kinds.resize(std::size_t(to - from));
            state = syntax::StyleHtml(std::string_view(text, kinds.size()), state, kinds.data());
            for (HtmlKind k : kinds)
                styles.push_back(k == HtmlKind::Text ? char(0) : char(kFirstStyle + int(k)));
        }
        // Only a state that changes is set: each change tells the view, which then draws again
        // what it was drawing, every long line of it laid out anew.
        if (syntax::SyntaxState(send(QsciScintillaBase::SCI_GETLINESTATE, line + 1)) != state)
            send(QsciScintillaBase::SCI_SETLINESTATE, line + 1, long(state));
    }
    flush(0);
    const long styledTo = last + 1 < send(QsciScintillaBase::SCI_GETLINECOUNT)
                              ? send(QsciScintillaBase::SCI_POSITIONFROMLINE, last + 1)
                              : length;
    send(QsciScintillaBase::SCI_STARTSTYLING, (unsigned long)styledTo);
}

}  // namespace tessary::app
