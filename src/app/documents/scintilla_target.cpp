#include "app/documents/scintilla_target.h"

#include <Qsci/qsciscintilla.h>

#include <QEvent>
#include <QPalette>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <string_view>

#include "app/shell/qt_seams.h"
#include "core/documents/long_line_pieces.h"
#include "core/documents/text_colours.h"

namespace tessary::app {

namespace {
// Styles 1..22 for the colours given to the text; 23..30 are the colours of HTML (SyntaxColours),
// 31 the note under a long line, 32.. Scintilla's own.
constexpr int kMaxColourStyles = 22;
constexpr int kNoteStyle = 31;

// The plain text's colour and its background, both the palette's: a fixed colour on a background
// that follows the desktop's theme can vanish into it.
std::pair<ColourRef, ColourRef> PlainColours(const QsciScintilla& sci) {
    const QPalette& p = sci.palette();
    return {ColourRefOf(p.color(QPalette::Active, QPalette::Text)),
            ColourRefOf(p.color(QPalette::Active, QPalette::Base))};
}

void SetNoteColours(QsciScintilla& sci) {
    const QPalette& p = sci.palette();
    sci.SendScintilla(QsciScintillaBase::SCI_STYLESETFORE, kNoteStyle,
                      long(ColourRefOf(p.color(QPalette::Active, QPalette::PlaceholderText))));
    sci.SendScintilla(QsciScintillaBase::SCI_STYLESETBACK, kNoteStyle,
                      long(ColourRefOf(p.color(QPalette::Active, QPalette::AlternateBase))));
}

// The styles the target writes (a colour given to a range, the pieces and hidden twins of long
// lines) leave the point up to which the control takes the text as styled where it was. Left at the
// end of the last piece written, it would have the control ask for styles at every paint, and
// compare each line shown with its layout byte by byte each time (50 ms on a 10 MB line); or have
// a styler that styles on demand skip the text before the pieces.
class EndStyledKept {
public:
    explicit EndStyledKept(QsciScintilla& sci)
        : sci_(sci), endStyled_(sci.SendScintilla(QsciScintillaBase::SCI_GETENDSTYLED)) {}
    ~EndStyledKept() { sci_.SendScintilla(QsciScintillaBase::SCI_STARTSTYLING, endStyled_, 0L); }
    EndStyledKept(const EndStyledKept&) = delete;
    EndStyledKept& operator=(const EndStyledKept&) = delete;

private:
    QsciScintilla& sci_;
    long endStyled_;
};

class PaletteFollower : public QObject {
public:
    PaletteFollower(QsciScintilla& sci, std::function<void()> apply)
        : QObject(&sci), apply_(std::move(apply)) {
        sci.installEventFilter(this);
    }
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::PaletteChange) apply_();
        return false;
    }

private:
    std::function<void()> apply_;
};

}  // namespace

using namespace long_lines;

void SetUpEditingControl(QsciScintilla& sci) {
    sci.setLexer(nullptr);
    sci.SendScintilla(QsciScintillaBase::SCI_SETCODEPAGE, QsciScintillaBase::SC_CP_UTF8);
    sci.SendScintilla(QsciScintillaBase::SCI_STYLESETFONT, QsciScintillaBase::STYLE_DEFAULT,
                      "Sans Serif");
    sci.SendScintilla(QsciScintillaBase::SCI_STYLESETSIZEFRACTIONAL,
                      QsciScintillaBase::STYLE_DEFAULT, 850);
    sci.SendScintilla(QsciScintillaBase::SCI_STYLESETBOLD, QsciScintillaBase::STYLE_DEFAULT, 1);
    const auto [text, base] = PlainColours(sci);
    sci.SendScintilla(QsciScintillaBase::SCI_STYLESETFORE, QsciScintillaBase::STYLE_DEFAULT,
                      long(text));
    sci.SendScintilla(QsciScintillaBase::SCI_STYLESETBACK, QsciScintillaBase::STYLE_DEFAULT,
                      long(base));
    sci.SendScintilla(QsciScintillaBase::SCI_STYLECLEARALL);
    sci.SendScintilla(QsciScintillaBase::SCI_SETCARETFORE, long(text));
    // The plain style's hidden twin, for the parts of lines of megabytes that are not drawn, and
    // the note under such a line.
    sci.SendScintilla(QsciScintillaBase::SCI_STYLESETVISIBLE, kHiddenBits, 0L);
    SetNoteColours(sci);
    sci.SendScintilla(QsciScintillaBase::SCI_STYLESETBOLD, kNoteStyle, 0L);
    sci.SendScintilla(QsciScintillaBase::SCI_STYLESETITALIC, kNoteStyle, 1L);
    sci.SendScintilla(QsciScintillaBase::SCI_ANNOTATIONSETVISIBLE,
                      QsciScintillaBase::ANNOTATION_STANDARD);
    sci.SendScintilla(QsciScintillaBase::SCI_SETEOLMODE, QsciScintillaBase::SC_EOL_CRLF);
    sci.SendScintilla(QsciScintillaBase::SCI_SETMARGINWIDTHN, 0, 0L);
    sci.SendScintilla(QsciScintillaBase::SCI_SETMARGINWIDTHN, 1, 0L);
    // Only the notifications that mark a document changed or restyled; the others make every edit
    // in a large document walk its text.
    sci.SendScintilla(QsciScintillaBase::SCI_SETMODEVENTMASK,
                      QsciScintillaBase::SC_MOD_BEFOREINSERT |
                          QsciScintillaBase::SC_MOD_BEFOREDELETE |
                          QsciScintillaBase::SC_MOD_CHANGESTYLE);
    sci.SendScintilla(QsciScintillaBase::SCI_SETLAYOUTCACHE, QsciScintillaBase::SC_CACHE_PAGE);
    sci.SendScintilla(QsciScintillaBase::SCI_SETWRAPMODE, QsciScintillaBase::SC_WRAP_NONE);
    // Room for the pieces of long lines, which recur in each style and its twin.
    sci.SendScintilla(QsciScintillaBase::SCI_SETPOSITIONCACHE, 16384L);
    sci.setUtf8(true);
    // After every caret move the control counts the caret's column from the start of its line,
    // for a signal (cursorPositionChanged) and a brace matching that this program does not use:
    // on a line of megabytes that count took longer than the move itself.
    QObject::disconnect(&sci, SIGNAL(SCN_UPDATEUI(int)), &sci, SLOT(handleUpdateUI(int)));
    StopCaretBlinkOnLongLines(sci);
}

void StopCaretBlinkOnLongLines(QsciScintilla& sci) {
    // A caret blink redraws the caret's line, and drawing walks the whole line: on a line of
    // megabytes each blink costs a tenth of a second, so there the caret stays lit instead.
    const long period = sci.SendScintilla(QsciScintillaBase::SCI_GETCARETPERIOD);
    QObject::connect(&sci, &QsciScintillaBase::SCN_UPDATEUI, &sci, [&sci, period](int) {
        const long pos = sci.SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS);
        const long line = sci.SendScintilla(QsciScintillaBase::SCI_LINEFROMPOSITION, pos);
        const long length = sci.SendScintilla(QsciScintillaBase::SCI_LINELENGTH, line);
        const long wanted = length > long(kLongLine) * 16 ? 0L : period;
        if (sci.SendScintilla(QsciScintillaBase::SCI_GETCARETPERIOD) != wanted)
            sci.SendScintilla(QsciScintillaBase::SCI_SETCARETPERIOD, wanted);
    });
}

ScintillaTarget::ScintillaTarget(QsciScintilla& sci) : sci_(sci) {
    // Text the control inserts on its own (undo, redo, a drop) comes with the plain style; a big
    // piece of it is split like loaded text once the change is done.
    modified_ = QObject::connect(
        &sci, &QsciScintillaBase::SCN_MODIFIED, &sci,
        [this](int position, int type, const char*, int length, int, int, int, int, int, int) {
            if ((type & QsciScintillaBase::SC_MOD_BEFOREINSERT) && !ownInsert_ &&
                std::size_t(length) > kMaxPiece)
                pendingInserts_.push_back({position, length});
            LineEndsChanging(type, position, length);
            NoteEdit(type, position, length);
        });
    updated_ = QObject::connect(&sci, &QsciScintillaBase::SCN_UPDATEUI, &sci, [this](int) {
        SplitPendingInserts();
        // After the paint that reported the move: restyling lines of megabytes from inside it
        // leaves every later paint of them walking the whole line.
        QTimer::singleShot(0, &followContext_, [this] { FollowCaret(); });
        FollowLineEnds();
    });
    // Each edit makes the control ask for the styles of the text from the edit on.
    styleNeeded_ = QObject::connect(&sci, &QsciScintillaBase::SCN_STYLENEEDED, &sci, [this](int) {
        if (!stylesOnDemand_)
            sci_.SendScintilla(QsciScintillaBase::SCI_STARTSTYLING, long(Length()), 0L);
    });
    // The desktop's theme may change while the window is open.
    paletteFollower_ = new PaletteFollower(sci, [this] { ApplyPalette(); });
}

void ScintillaTarget::CountInsertedText() {
    if (uncounted_ == 0) return;
    const Pos at = uncountedAt_, length = uncounted_;
    uncounted_ = 0;
    auto charAt = [this](Pos p) {
        return char(sci_.SendScintilla(QsciScintillaBase::SCI_GETCHARAT, long(p)));
    };
    // Read where it stands: the control's gap is just after a typed piece, so nothing moves.
    const char* text = reinterpret_cast<const char*>(
        sci_.SendScintilla(QsciScintillaBase::SCI_GETRANGEPOINTER, long(at), long(length)));
    if (!text) return;
    lineEnds_.Insert(charAt(at - 1), std::string_view(text, std::size_t(length)),
                     charAt(at + length));
}

void ScintillaTarget::LineEndsChanging(int type, Pos position, Pos length) {
    if (!(type & (QsciScintillaBase::SC_MOD_BEFOREINSERT | QsciScintillaBase::SC_MOD_BEFOREDELETE)))
        return;
    // The previous change is complete by now.
    CountInsertedText();
    if (type & QsciScintillaBase::SC_MOD_BEFOREINSERT) {
        uncountedAt_ = position;
        uncounted_ = length;
        return;
    }
    if (position == 0 && length == Length()) {
        lineEnds_.Clear();
        return;
    }
    const char* text = reinterpret_cast<const char*>(
        sci_.SendScintilla(QsciScintillaBase::SCI_GETRANGEPOINTER, long(position), long(length)));
    if (!text) return;
    lineEnds_.Erase(
        char(sci_.SendScintilla(QsciScintillaBase::SCI_GETCHARAT, long(position - 1))),
        std::string_view(text, std::size_t(length)),
        char(sci_.SendScintilla(QsciScintillaBase::SCI_GETCHARAT, long(position + length))));
}

void ScintillaTarget::NoteEdit(int type, Pos position, Pos length) {
    const bool insert = type & QsciScintillaBase::SC_MOD_BEFOREINSERT;
    if (!insert && !(type & QsciScintillaBase::SC_MOD_BEFOREDELETE)) return;
    // The rest of the edited line moves along the line while its drawn part stays.
    const auto lineEndOf = [this](Pos p) {
        return Pos(sci_.SendScintilla(
            QsciScintillaBase::SCI_GETLINEENDPOSITION,
            sci_.SendScintilla(QsciScintillaBase::SCI_LINEFROMPOSITION, long(p))));
    };
    const bool none = editedFrom_ >= editedTo_;
    Pos to;
    if (insert) {
        if (editedTo_ > position) editedTo_ += length;
        to = lineEndOf(position) + length;
    } else {
        if (editedTo_ > position) editedTo_ = std::max(position, editedTo_ - length);
        to = lineEndOf(position + length) - length;
    }
    editedFrom_ = none ? position : std::min(editedFrom_, position);
    editedTo_ = none ? to : std::max(editedTo_, to);
}

void ScintillaTarget::FollowLineEnds() {
    CountInsertedText();
    const LineEnd wanted = lineEnds_.Dominant();
    if (wanted == lineEndMode_) return;
    lineEndMode_ = wanted;
    sci_.SendScintilla(QsciScintillaBase::SCI_SETEOLMODE,
                       wanted == LineEnd::Lf   ? QsciScintillaBase::SC_EOL_LF
                       : wanted == LineEnd::Cr ? QsciScintillaBase::SC_EOL_CR
                                               : QsciScintillaBase::SC_EOL_CRLF);
}

ScintillaTarget::~ScintillaTarget() {
    QObject::disconnect(modified_);
    QObject::disconnect(updated_);
    QObject::disconnect(styleNeeded_);
    delete paletteFollower_.data();
}

void ScintillaTarget::ApplyPalette() {
    const auto [text, base] = PlainColours(sci_);
    sci_.SendScintilla(QsciScintillaBase::SCI_STYLESETFORE, QsciScintillaBase::STYLE_DEFAULT,
                       long(text));
    sci_.SendScintilla(QsciScintillaBase::SCI_STYLESETBACK, QsciScintillaBase::STYLE_DEFAULT,
                       long(base));
    for (int style = 0; style <= kMaxColourStyles; ++style) {
        const auto it = colours_.find(style);
        const ColourRef fore = it == colours_.end() ? text : DisplayColour(it->second, text, base);
        for (int s : {style, style | int(kTwinBit)}) {
            sci_.SendScintilla(QsciScintillaBase::SCI_STYLESETFORE, s, long(fore));
            sci_.SendScintilla(QsciScintillaBase::SCI_STYLESETBACK, s, long(base));
        }
    }
    sci_.SendScintilla(QsciScintillaBase::SCI_SETCARETFORE, long(text));
    SetNoteColours(sci_);
}

void ScintillaTarget::SplitPendingInserts() {
    const std::vector<std::pair<Pos, Pos>> pending = std::move(pendingInserts_);
    pendingInserts_.clear();
    const Pos n = Length();
    for (auto [start, length] : pending) {
        // Later changes may have moved the text: the range is only a hint, and the colours in it
        // are kept whatever it covers.
        start = std::min(start, n);
        StyleRange(start, std::min(length, n - start), kKeepStyles, true);
    }
}

std::string_view ScintillaTarget::Text() const {
    const long len = sci_.SendScintilla(QsciScintillaBase::SCI_GETLENGTH);
    const char* p = reinterpret_cast<const char*>(
        sci_.SendScintilla(QsciScintillaBase::SCI_GETCHARACTERPOINTER));
    return p ? std::string_view(p, std::size_t(len)) : std::string_view();
}

Pos ScintillaTarget::Length() const {
    return sci_.SendScintilla(QsciScintillaBase::SCI_GETLENGTH);
}

Pos ScintillaTarget::SelStart() const {
    return sci_.SendScintilla(QsciScintillaBase::SCI_GETSELECTIONSTART);
}

Pos ScintillaTarget::SelLength() const {
    return sci_.SendScintilla(QsciScintillaBase::SCI_GETSELECTIONEND) -
           sci_.SendScintilla(QsciScintillaBase::SCI_GETSELECTIONSTART);
}

void ScintillaTarget::SetSelection(Pos start, Pos length) {
    const Pos n = Length();
    start = std::clamp<Pos>(start, 0, n);
    length = std::clamp<Pos>(length, 0, n - start);
    sci_.SendScintilla(QsciScintillaBase::SCI_SETSEL, long(start), long(start + length));
}

void ScintillaTarget::ReplaceSelection(std::string_view text) {
    sci_.SendScintilla(QsciScintillaBase::SCI_TARGETFROMSELECTION);
    ownInsert_ = true;
    sci_.SendScintilla(QsciScintillaBase::SCI_REPLACETARGET, long(text.size()), text.data());
    ownInsert_ = false;
    const long end = sci_.SendScintilla(QsciScintillaBase::SCI_GETTARGETEND);
    // New text has the plain style; a long piece of it may make a long line.
    if (text.size() > kMaxPiece) StyleRange(end - Pos(text.size()), Pos(text.size()), 0, true);
    sci_.SendScintilla(QsciScintillaBase::SCI_GOTOPOS, end);
}

void ScintillaTarget::SetText(std::string_view text) {
    // Filling a control that was never edited is a load: nothing to undo.
    const bool load = Length() == 0 && !sci_.SendScintilla(QsciScintillaBase::SCI_CANUNDO);
    if (load) {
        sci_.SendScintilla(QsciScintillaBase::SCI_SETUNDOCOLLECTION, 0L);
        // Filled in one piece, the text would leave only a few bytes of room after it, and the
        // first keys typed would copy the whole text to grow it; reserve the room now.
        sci_.SendScintilla(QsciScintillaBase::SCI_ALLOCATE,
                           static_cast<unsigned long>(text.size() + text.size() / 64 + 65536));
    }
    sci_.SendScintilla(QsciScintillaBase::SCI_SETSEL, 0L, Length());
    sci_.SendScintilla(QsciScintillaBase::SCI_TARGETFROMSELECTION);
    ownInsert_ = true;
    sci_.SendScintilla(QsciScintillaBase::SCI_REPLACETARGET, long(text.size()), text.data());
    ownInsert_ = false;
    // The caret goes to the start: lines of megabytes are drawn from theirs.
    drawnColumn_ = 0;
    StyleRange(0, Length(), 0, true);
    editedFrom_ = editedTo_ = 0;
    NoteLinesDrawnInPart();
    // The whole text has its styles: the control need not ask for them at the first paint,
    // unless they come on demand.
    sci_.SendScintilla(QsciScintillaBase::SCI_STARTSTYLING, stylesOnDemand_ ? 0L : long(Length()),
                       0L);
    // Caret and view to the start without scrolling the caret into view, which would lay out
    // the first line now and again at the first paint: on a line of megabytes, twice the wait.
    sci_.SendScintilla(QsciScintillaBase::SCI_SETEMPTYSELECTION, 0L);
    sci_.SendScintilla(QsciScintillaBase::SCI_SETFIRSTVISIBLELINE, 0L);
    sci_.SendScintilla(QsciScintillaBase::SCI_SETXOFFSET, 0L);
    if (load) {
        sci_.SendScintilla(QsciScintillaBase::SCI_SETUNDOCOLLECTION, 1L);
        sci_.SendScintilla(QsciScintillaBase::SCI_EMPTYUNDOBUFFER);
    }
}

void ScintillaTarget::ReplaceRanges(const std::vector<TextEdit>& edits) {
    if (edits.empty()) return;
    // One action for Undo; the control moves the caret and selection with the edits around them.
    sci_.SendScintilla(QsciScintillaBase::SCI_BEGINUNDOACTION);
    ownInsert_ = true;
    for (auto e = edits.rbegin(); e != edits.rend(); ++e) {
        sci_.SendScintilla(QsciScintillaBase::SCI_SETTARGETRANGE, long(e->Offset),
                           long(e->Offset + e->Length));
        sci_.SendScintilla(QsciScintillaBase::SCI_REPLACETARGET, long(e->Text.size()),
                           e->Text.data());
    }
    ownInsert_ = false;
    sci_.SendScintilla(QsciScintillaBase::SCI_ENDUNDOACTION);
}

void ScintillaTarget::ReplaceRange(Pos start, Pos length, std::string_view text) {
    const Pos n = Length();
    start = std::clamp<Pos>(start, 0, n);
    length = std::clamp<Pos>(length, 0, n - start);
    sci_.SendScintilla(QsciScintillaBase::SCI_BEGINUNDOACTION);
    sci_.SendScintilla(QsciScintillaBase::SCI_SETTARGETRANGE, long(start), long(start + length));
    ownInsert_ = true;
    sci_.SendScintilla(QsciScintillaBase::SCI_REPLACETARGET, long(text.size()), text.data());
    ownInsert_ = false;
    sci_.SendScintilla(QsciScintillaBase::SCI_ENDUNDOACTION);
    if (text.size() > kMaxPiece) StyleRange(start, Pos(text.size()), 0, true);
}

Pos ScintillaTarget::LineCount() const {
    return sci_.SendScintilla(QsciScintillaBase::SCI_GETLINECOUNT);
}

Pos ScintillaTarget::LineStart(Pos line) const {
    if (line <= 0) return 0;
    const long at = sci_.SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, long(line));
    return at < 0 ? Length() : Pos(at);
}

int ScintillaTarget::StyleFor(ColourRef colour) {
    if (colour == kBlack) return 0;
    auto it = styles_.find(colour);
    if (it != styles_.end()) return it->second;
    const int style = int(styles_.size()) + 1;
    if (style > kMaxColourStyles) return 0;
    // The colour keeps its meaning on a dark theme: lightened there until it reads.
    const auto [text, base] = PlainColours(sci_);
    const ColourRef shown = DisplayColour(colour, text, base);
    sci_.SendScintilla(QsciScintillaBase::SCI_STYLESETFORE, style, long(shown));
    sci_.SendScintilla(QsciScintillaBase::SCI_STYLESETFORE, style | kTwinBit, long(shown));
    sci_.SendScintilla(QsciScintillaBase::SCI_STYLESETVISIBLE, style | kHiddenBits, 0L);
    styles_[colour] = style;
    colours_[style] = colour;
    return style;
}

void ScintillaTarget::SetColour(Pos start, Pos length, ColourRef colour) {
    if (length <= 0) return;
    StyleRange(start, length, StyleFor(colour), false);
}

void ScintillaTarget::StyleRange(Pos start, Pos length, int style, bool onlyLongLines) {
    const EndStyledKept kept(sci_);
    // Only the range and a long line's length on either side are looked at; reading them where
    // they are leaves the control's gap in place, which the next key typed there would move back.
    const Pos n = Length();
    const Pos windowStart = std::max<Pos>(0, start - Pos(kLongLine) - 1);
    const Pos windowEnd = std::min<Pos>(n, start + length + Pos(kLongLine) + 1);
    const char* p = reinterpret_cast<const char*>(sci_.SendScintilla(
        QsciScintillaBase::SCI_GETRANGEPOINTER, long(windowStart), long(windowEnd - windowStart)));
    const std::string_view text =
        p ? std::string_view(p, std::size_t(windowEnd - windowStart)) : std::string_view();
    const std::size_t from = std::size_t(start - windowStart);
    const std::size_t to = from + std::size_t(length);
    if (!onlyLongLines) {
        sci_.SendScintilla(QsciScintillaBase::SCI_STARTSTYLING, long(start), 0L);
        sci_.SendScintilla(QsciScintillaBase::SCI_SETSTYLING, long(length), long(style));
    }
    if (style != kKeepStyles) {
        StylePieces(text, windowStart, from, to, style);
        return;
    }
    // The parts in long lines again, in pieces, a chunk at a time so that a line of many
    // megabytes needs no style buffer of its size.
    std::string styles, styled, before;
    for (const Span part : LongLineParts(text, from, to)) {
        for (std::size_t at = part.from; at < part.to;) {
            const std::size_t end = ChunkEnd(text, at, part.to);
            styled.resize(2 * (end - at) + 2);
            sci_.SendScintilla(QsciScintillaBase::SCI_GETSTYLEDTEXT, long(windowStart + Pos(at)),
                               long(windowStart + Pos(end)), styled.data());
            styles.resize(end - at);
            for (std::size_t i = 0; i < styles.size(); ++i) styles[i] = styled[2 * i + 1];
            before = styles;
            auto* st = reinterpret_cast<unsigned char*>(styles.data());
            ForDrawnAndHidden(
                windowStart + Pos(at), windowStart + Pos(end),
                [&](Pos a, Pos b) {
                    HideStyles(st + (a - windowStart - Pos(at)), std::size_t(b - a));
                },
                [&](Pos a, Pos b) {
                    MarkPieces(text, std::size_t(a - windowStart), std::size_t(b - windowStart), st,
                               at);
                });
            // The control rewrites every style byte it is given: a chunk left as it was (control
            // bytes, which need no pieces) is not sent.
            if (styles != before) {
                sci_.SendScintilla(QsciScintillaBase::SCI_STARTSTYLING, long(windowStart + Pos(at)),
                                   0L);
                sci_.SendScintilla(QsciScintillaBase::SCI_SETSTYLINGEX, long(styles.size()),
                                   styles.data());
            }
            at = end;
        }
    }
}

void ScintillaTarget::StylePieces(std::string_view text, Pos textStart, std::size_t from,
                                  std::size_t to, int style) {
    // Every character of [from, to) has the style already: only the twin pieces of long lines
    // are written. The control goes through each style byte it is given one call at a time, but
    // a run of one style in a loop of its own: a run for each twin piece takes about two thirds
    // of the time of handing over every byte. Pieces of a character each would be a run every
    // other byte, and go over as bytes.
    const long twinStyle = long(style) | long(kTwinBit);
    long mask = -1;
    bool updates = true;
    std::string styles;
    for (const Span part : LongLineParts(text, from, to)) {
        if (mask == -1) {
            // No one listens for restyling, and one redraw of the view afterwards does for the
            // runs' redraws: both would cost more than the runs themselves.
            mask = sci_.SendScintilla(QsciScintillaBase::SCI_GETMODEVENTMASK);
            sci_.SendScintilla(QsciScintillaBase::SCI_SETMODEVENTMASK,
                               mask & ~long(QsciScintillaBase::SC_MOD_CHANGESTYLE));
            updates = sci_.viewport()->updatesEnabled();
            sci_.viewport()->setUpdatesEnabled(false);
        }
        const auto hidden = [&](Pos a, Pos b) {
            sci_.SendScintilla(QsciScintillaBase::SCI_STARTSTYLING, long(a), 0L);
            sci_.SendScintilla(QsciScintillaBase::SCI_SETSTYLING, long(b - a),
                               long(style) | long(kHiddenBits));
        };
        const auto drawn = [&](Pos drawnFrom, Pos drawnTo) {
            bool twin = false;
            const std::size_t partTo = std::size_t(drawnTo - textStart);
            for (std::size_t at = std::size_t(drawnFrom - textStart); at < partTo;) {
                const std::size_t end = ChunkEnd(text, at, partTo);
                if (PiecesRecur(text, at, end)) {
                    ForEachPiece(text, at, end, true, twin,
                                 [&](std::size_t start, std::size_t e, bool tw) {
                                     if (!tw) return;
                                     sci_.SendScintilla(QsciScintillaBase::SCI_STARTSTYLING,
                                                        long(textStart + Pos(start)), 0L);
                                     sci_.SendScintilla(QsciScintillaBase::SCI_SETSTYLING,
                                                        long(e - start), twinStyle);
                                 });
                } else {
                    styles.assign(end - at, char(style));
                    MarkPieces(text, at, end, false, twin,
                               reinterpret_cast<unsigned char*>(styles.data()), at);
                    sci_.SendScintilla(QsciScintillaBase::SCI_STARTSTYLING,
                                       long(textStart + Pos(at)), 0L);
                    sci_.SendScintilla(QsciScintillaBase::SCI_SETSTYLINGEX, long(styles.size()),
                                       styles.data());
                }
                at = end;
            }
        };
        ForDrawnAndHidden(textStart + Pos(part.from), textStart + Pos(part.to), hidden, drawn);
    }
    if (mask != -1) {
        sci_.SendScintilla(QsciScintillaBase::SCI_SETMODEVENTMASK, mask);
        sci_.viewport()->setUpdatesEnabled(updates);
    }
}

void ScintillaTarget::ApplyColourRuns(Pos start, const std::vector<ColourRun>& runs) {
    const EndStyledKept kept(sci_);
    // The styles go to the control a chunk at a time: a big document needs no style buffer of
    // its size beside the control's own.
    const std::string_view text = Text();
    std::string styles;
    std::string styled;  // character and style pairs of text that keeps its colours
    Pos chunkStart = start;
    auto flush = [&] {
        if (styles.empty()) return;
        auto* st = reinterpret_cast<unsigned char*>(styles.data());
        for (const Span part :
             LongLineParts(text, std::size_t(chunkStart), std::size_t(chunkStart) + styles.size()))
            ForDrawnAndHidden(
                Pos(part.from), Pos(part.to),
                [&](Pos a, Pos b) { HideStyles(st + (a - chunkStart), std::size_t(b - a)); },
                [&](Pos a, Pos b) {
                    MarkPieces(text, std::size_t(a), std::size_t(b), st, std::size_t(chunkStart));
                });
        sci_.SendScintilla(QsciScintillaBase::SCI_STARTSTYLING, long(chunkStart), 0L);
        sci_.SendScintilla(QsciScintillaBase::SCI_SETSTYLINGEX, long(styles.size()), styles.data());
        chunkStart += Pos(styles.size());
        styles.clear();
    };
    ColourRef lastColour = kKeepColour;
    int lastStyle = 0;
    Pos at = start;
    for (const ColourRun& r : runs) {
        if (r.colour != kKeepColour && r.colour != lastColour) {
            lastColour = r.colour;
            lastStyle = StyleFor(r.colour);
        }
        for (Pos left = r.length; left > 0;) {
            const Pos n = std::min<Pos>(left, Pos(kStylingChunk - styles.size()));
            if (r.colour == kKeepColour) {
                styled.resize(std::size_t(2 * n + 2));
                sci_.SendScintilla(QsciScintillaBase::SCI_GETSTYLEDTEXT, long(at), long(at + n),
                                   styled.data());
                for (Pos i = 0; i < n; ++i)
                    styles.push_back(char(styled[std::size_t(2 * i + 1)] & kColourBits));
            } else {
                styles.append(std::size_t(n), char(lastStyle));
            }
            at += n;
            left -= n;
            if (styles.size() == kStylingChunk) flush();
        }
    }
    flush();
}

ColourRef ScintillaTarget::ColourAt(Pos pos) const {
    const int style =
        int(sci_.SendScintilla(QsciScintillaBase::SCI_GETSTYLEAT, long(pos))) & int(kColourBits);
    auto it = colours_.find(style);
    return it == colours_.end() ? kBlack : it->second;
}

Span ScintillaTarget::DrawnPartAt(Pos pos, std::size_t column) const {
    const long line = sci_.SendScintilla(QsciScintillaBase::SCI_LINEFROMPOSITION, long(pos));
    const auto lineStart =
        std::size_t(sci_.SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, line));
    const auto lineEnd =
        std::size_t(sci_.SendScintilla(QsciScintillaBase::SCI_GETLINEENDPOSITION, line));
    return DrawnPart(
        [this](std::size_t at) {
            return char(sci_.SendScintilla(QsciScintillaBase::SCI_GETCHARAT, long(at)));
        },
        lineStart, lineEnd, column);
}

void ScintillaTarget::FollowCaret() {
    const Pos caret = sci_.SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS);
    const long line = sci_.SendScintilla(QsciScintillaBase::SCI_LINEFROMPOSITION, long(caret));
    const Pos lineStart = sci_.SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, line);
    const Pos lineEnd = sci_.SendScintilla(QsciScintillaBase::SCI_GETLINEENDPOSITION, line);
    const std::size_t column = DrawnColumnFor(drawnColumn_, std::size_t(caret - lineStart),
                                              std::size_t(lineEnd - lineStart));
    // The caret's line as it is drawn, against how it should be: it may have grown past or
    // shrunk below the drawn length, or had hidden text put back at its ends by an undo.
    const Span d = DrawnPartAt(lineStart);
    const auto hiddenAt = [&](Pos at) {
        return lineStart < lineEnd && IsHidden((unsigned char)sci_.SendScintilla(
                                          QsciScintillaBase::SCI_GETSTYLEAT, long(at)));
    };
    const bool noted = sci_.SendScintilla(QsciScintillaBase::SCI_ANNOTATIONGETTEXT, line,
                                          static_cast<const char*>(nullptr)) > 0;
    const bool outOfStep = hiddenAt(lineStart) != (Pos(d.from) > lineStart) ||
                           hiddenAt(lineEnd - 1) != (Pos(d.to) < lineEnd) ||
                           noted != (std::size_t(lineEnd - lineStart) > kDrawnSpan);
    if (column == drawnColumn_ && !outOfStep) return;
    // The caret stays where it is on screen while what is drawn around it changes.
    const long caretX = sci_.SendScintilla(QsciScintillaBase::SCI_POINTXFROMPOSITION, 0L, caret);
    const std::size_t was = drawnColumn_;
    drawnColumn_ = column;
    const EndStyledKept kept(sci_);
    const std::string_view text = Text();
    std::vector<Span> lines = LongLineParts(text, 0, text.size(), kDrawnSpan);
    if (std::size_t(lineEnd - lineStart) <= kDrawnSpan)
        lines.push_back({std::size_t(lineStart), std::size_t(lineEnd)});
    // Styles change only where the drawn part was and goes, and where edits since the last move
    // may have left them out of place; a caret's line drawn out of step is gone over whole, and
    // so is every long line with it.
    std::vector<Span> stretches;
    for (const Span l : lines) {
        if (outOfStep) {
            stretches.push_back(l);
            continue;
        }
        const std::size_t first = stretches.size();
        const auto add = [&](Span s) {
            if (s.from >= s.to) return;
            // Stretches that meet are gone over as one.
            for (bool merged = true; merged;) {
                merged = false;
                for (auto t = stretches.begin() + std::ptrdiff_t(first); t != stretches.end(); ++t)
                    if (s.from <= t->to && t->from <= s.to) {
                        s = {std::min(s.from, t->from), std::max(s.to, t->to)};
                        stretches.erase(t);
                        merged = true;
                        break;
                    }
            }
            stretches.push_back(s);
        };
        add(DrawnPartAt(Pos(l.from), was));
        add(DrawnPartAt(Pos(l.from), column));
        add({std::max(l.from, std::size_t(editedFrom_)), std::min(l.to, std::size_t(editedTo_))});
    }
    editedFrom_ = editedTo_ = 0;
    std::string styles, styled, before;
    for (const Span l : stretches) {
        for (std::size_t at = l.from; at < l.to;) {
            const std::size_t end = ChunkEnd(text, at, l.to);
            styled.resize(2 * (end - at) + 2);
            sci_.SendScintilla(QsciScintillaBase::SCI_GETSTYLEDTEXT, long(at), long(end),
                               styled.data());
            styles.resize(end - at);
            for (std::size_t i = 0; i < styles.size(); ++i) styles[i] = styled[2 * i + 1];
            before = styles;
            auto* st = reinterpret_cast<unsigned char*>(styles.data());
            ForDrawnAndHidden(
                Pos(at), Pos(end),
                [&](Pos a, Pos b) { HideStyles(st + (std::size_t(a) - at), std::size_t(b - a)); },
                [&](Pos a, Pos b) { MarkPieces(text, std::size_t(a), std::size_t(b), st, at); });
            if (styles != before) {
                sci_.SendScintilla(QsciScintillaBase::SCI_STARTSTYLING, long(at), 0L);
                sci_.SendScintilla(QsciScintillaBase::SCI_SETSTYLINGEX, long(styles.size()),
                                   styles.data());
            }
            at = end;
        }
    }
    NoteLinesDrawnInPart();
    const long width = sci_.viewport()->width();
    const long x = sci_.SendScintilla(QsciScintillaBase::SCI_POINTXFROMPOSITION, 0L, caret);
    const long offset = sci_.SendScintilla(QsciScintillaBase::SCI_GETXOFFSET);
    const long wanted = caretX >= 0 && caretX < width ? caretX : width / 2;
    sci_.SendScintilla(QsciScintillaBase::SCI_SETXOFFSET, std::max(0L, offset + x - wanted));
}

void ScintillaTarget::NoteLinesDrawnInPart() {
    sci_.SendScintilla(QsciScintillaBase::SCI_ANNOTATIONCLEARALL);
    const std::string_view text = Text();
    for (const Span l : LongLineParts(text, 0, text.size(), kDrawnSpan)) {
        const Span d = DrawnPartAt(Pos(l.from));
        const std::string note =
            DrawnPartNote(text.substr(l.from, d.from - l.from), text.substr(d.from, d.to - d.from),
                          text.substr(d.to, l.to - d.to));
        const long line = sci_.SendScintilla(QsciScintillaBase::SCI_LINEFROMPOSITION, long(l.from));
        sci_.SendScintilla(QsciScintillaBase::SCI_ANNOTATIONSETTEXT, line, note.c_str());
        sci_.SendScintilla(QsciScintillaBase::SCI_ANNOTATIONSETSTYLE, line, long(kNoteStyle));
    }
}

}  // namespace tessary::app
