#include "app/documents/syntax_colours.h"

#include <Qsci/qsciscintilla.h>

#include <QEvent>
#include <QPalette>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "app/documents/scintilla_target.h"
#include "app/shell/qt_seams.h"
#include "core/documents/long_line_pieces.h"
#include "core/documents/text_colours.h"

namespace tessary::app {

using syntax::HtmlKind;

namespace {

class ScintillaLines : public syntax::DocumentLines {
public:
    explicit ScintillaLines(QsciScintilla& sci) : sci_(sci) {}
    long Count() const override {
        return long(sci_.SendScintilla(QsciScintillaBase::SCI_GETLINECOUNT));
    }
    Pos Start(long line) const override {
        const long at = long(sci_.SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, line));
        return at < 0 ? Pos(sci_.SendScintilla(QsciScintillaBase::SCI_GETLENGTH)) : Pos(at);
    }
    std::string_view Text(Pos from, Pos to) const override {
        auto range = [this](Pos a, Pos b) {
            return reinterpret_cast<const char*>(
                sci_.SendScintilla(QsciScintillaBase::SCI_GETRANGEPOINTER, long(a), long(b - a)));
        };
        const Pos gap = Pos(sci_.SendScintilla(QsciScintillaBase::SCI_GETGAPPOSITION));
        if (from < gap && gap < to) {
            // Copied in its two parts: read whole, the control's gap would move here, and the
            // next key typed would move it back over all the text between.
            scratch_.assign(range(from, gap), std::size_t(gap - from));
            scratch_.append(range(gap, to), std::size_t(to - gap));
            return scratch_;
        }
        return {range(from, to), std::size_t(to - from)};
    }

private:
    QsciScintilla& sci_;
    mutable std::string scratch_;
};

}  // namespace

SyntaxColours::SyntaxColours(QsciScintilla& sci, ScintillaTarget& target, bool on)
    : QObject(&sci),
      sci_(sci),
      target_(target),
      on_(on),
      lines_(std::make_unique<ScintillaLines>(sci)) {
    setObjectName("SyntaxColours");
    DefineStyles();
    sci.installEventFilter(this);  // the desktop's theme may change while the window is open
    viewport_ = sci.viewport();
    viewport_->installEventFilter(this);
    pass_.setInterval(0);
    connect(&pass_, &QTimer::timeout, this, [this] { Advance(); });
    target_.SetStylesOnDemand(on_);
    connect(&sci, &QsciScintillaBase::SCN_STYLENEEDED, this,
            [this](int position) { StyleNeeded(position); });
    // The next edit ends QuickCheck's show.
    connect(&sci, &QsciScintillaBase::SCN_MODIFIED, this,
            [this](int position, int type, const char*, int length, int, int, int, int, int, int) {
                if (quickCheck_ && (type & (QsciScintillaBase::SC_MOD_BEFOREINSERT |
                                            QsciScintillaBase::SC_MOD_BEFOREDELETE)))
                    ClearQuickCheck();
                if (type & (QsciScintillaBase::SC_MOD_BEFOREINSERT |
                            QsciScintillaBase::SC_MOD_BEFOREDELETE))
                    Editing(position);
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
    // The viewport as it was made: the control may be half destroyed when its last events come.
    if (e->type() == QEvent::Paint && watched == viewport_) BeforePaint();
    return false;
}

void SyntaxColours::RestyleAll() {
    styled_.clear();
    sci_.SendScintilla(QsciScintillaBase::SCI_STARTSTYLING, 0L, 0L);
    sci_.viewport()->update();
    if (on_ && !points_.Done()) pass_.start();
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

void SyntaxColours::Editing(long position) {
    SettleEdit();
    // From the line before: a line end put in or taken out beside another changes where that
    // line ends, and with it whether it is long.
    using B = QsciScintillaBase;
    const long line = long(sci_.SendScintilla(B::SCI_LINEFROMPOSITION, std::max(0L, position - 1)));
    editLine_ = line;
    linesBeforeEdit_ = long(sci_.SendScintilla(B::SCI_GETLINECOUNT));
    while (!styled_.empty() && styled_.back().second > line) {
        if (styled_.back().first < line) {
            styled_.back().second = line;
            break;
        }
        styled_.pop_back();
    }
    if (on_) pass_.start();
}

void SyntaxColours::SettleEdit() {
    if (editLine_ < 0) return;
    const long added =
        long(sci_.SendScintilla(QsciScintillaBase::SCI_GETLINECOUNT)) - linesBeforeEdit_;
    points_.Edited(editLine_, added);
    editLine_ = -1;
}

std::optional<syntax::SyntaxState> SyntaxColours::StateAtLine(long line) {
    SettleEdit();
    if (!points_.Known(line)) return std::nullopt;
    return points_.StateAt(*lines_, line).state;
}

void SyntaxColours::Advance() {
    SettleEdit();
    // A key pressed meanwhile waits for the slice to end: a small part of its own repaint.
    constexpr auto kSlice = std::chrono::milliseconds(1);
    const bool more = on_ && points_.Advance(*lines_, std::chrono::steady_clock::now() + kSlice);
    if (!more) pass_.stop();
    if (guessed_ && points_.Known(LinesInView().first)) {
        // Styled again now, outside a paint: the control draws again only what changed, and a
        // good guess changes nothing.
        guessed_ = false;
        const long endStyled = long(sci_.SendScintilla(QsciScintillaBase::SCI_GETENDSTYLED));
        const auto [top, bottom] = LinesInView();
        StyleLines(top, bottom);
        sci_.SendScintilla(QsciScintillaBase::SCI_STARTSTYLING, endStyled, 0L);
    }
}

std::pair<long, long> SyntaxColours::LinesInView() const {
    using B = QsciScintillaBase;
    const long top = long(sci_.SendScintilla(
        B::SCI_DOCLINEFROMVISIBLE, (unsigned long)sci_.SendScintilla(B::SCI_GETFIRSTVISIBLELINE)));
    // The line cut at the bottom of the view, and one more for a scroll of less than a line.
    const long shown = long(sci_.SendScintilla(B::SCI_LINESONSCREEN)) + 2;
    return {top, std::min(top + shown, lines_->Count())};
}

bool SyntaxColours::Styled(long line) const {
    const auto it =
        std::upper_bound(styled_.begin(), styled_.end(), line,
                         [](long l, const std::pair<long, long>& r) { return l < r.first; });
    return it != styled_.begin() && line < std::prev(it)->second;
}

void SyntaxColours::NoteStyled(long first, long last) {
    auto it = std::lower_bound(styled_.begin(), styled_.end(), std::make_pair(first, first));
    it = styled_.insert(it, {first, last});
    // Joined with the stretches it touches.
    std::vector<std::pair<long, long>> joined;
    for (const auto& r : styled_) {
        if (!joined.empty() && r.first <= joined.back().second)
            joined.back().second = std::max(joined.back().second, r.second);
        else
            joined.push_back(r);
    }
    styled_ = std::move(joined);
}

void SyntaxColours::BeforePaint() {
    if (!on_ || quickCheck_) return;
    SettleEdit();
    const auto [top, bottom] = LinesInView();
    for (long line = top; line < bottom; ++line) {
        if (Styled(line)) continue;
        using B = QsciScintillaBase;
        const long at = long(sci_.SendScintilla(B::SCI_POSITIONFROMLINE, line));
        if (at < long(sci_.SendScintilla(B::SCI_GETENDSTYLED)))
            sci_.SendScintilla(B::SCI_STARTSTYLING, at, 0L);
        return;
    }
}

void SyntaxColours::StyleLines(long first, long last) {
    using B = QsciScintillaBase;
    for (long line = first; line < last;) {
        if (Styled(line)) {
            ++line;
            continue;
        }
        long to = line + 1;
        while (to < last && !Styled(to)) ++to;
        const syntax::RestartPoints::Guess guess = points_.StateAt(*lines_, line);
        std::vector<syntax::KindRun> runs;
        syntax::StyleLines(*lines_, line, to, guess.state, &runs);
        for (syntax::KindRun& run : runs) {
            std::string styles(run.kinds.size(), '\0');
            for (std::size_t i = 0; i < styles.size(); ++i) {
                const int k = int(run.kinds[i]);
                styles[i] = k == 0 ? char(0) : char(kFirstStyle + k);
            }
            sci_.SendScintilla(B::SCI_STARTSTYLING, long(run.from), 0L);
            sci_.SendScintilla(B::SCI_SETSTYLINGEX, styles.size(), styles.data());
        }
        if (guess.known)
            NoteStyled(line, to);
        else
            guessed_ = true;
        line = to;
    }
    if (guessed_) pass_.start();
}

void SyntaxColours::StyleNeeded(long end) {
    using B = QsciScintillaBase;
    const long length = long(sci_.SendScintilla(B::SCI_GETLENGTH));
    end = std::min(end, length);
    if (!on_ || quickCheck_) {
        // Nothing to style: the control need not ask again.
        sci_.SendScintilla(B::SCI_STARTSTYLING, end, 0L);
        return;
    }
    SettleEdit();
    const long first = long(sci_.SendScintilla(
        B::SCI_LINEFROMPOSITION, (unsigned long)sci_.SendScintilla(B::SCI_GETENDSTYLED)));
    const long last = long(sci_.SendScintilla(B::SCI_LINEFROMPOSITION, end)) + 1;
    // Only the lines in view: those before them take their state from the restart points, and
    // are styled when they come into view (BeforePaint has the control ask for them then).
    auto [top, bottom] = LinesInView();
    top = std::max(top, first);
    bottom = std::min(bottom, last);
    if (top >= bottom) {
        top = std::max(first, last - (LinesInView().second - LinesInView().first));
        bottom = last;
    }
    StyleLines(top, bottom);
    const long styledTo = long(sci_.SendScintilla(B::SCI_POSITIONFROMLINE, last));
    sci_.SendScintilla(B::SCI_STARTSTYLING, styledTo < 0 ? length : styledTo, 0L);
}

}  // namespace tessary::app
