#include "app/documents/scintilla_target.h"

#include <Qsci/qsciscintilla.h>

#include <QEvent>
#include <QPalette>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <string_view>
#include <unordered_set>

#include "app/shell/qt_seams.h"
#include "core/documents/text_colours.h"

namespace tessary::app {

namespace {
constexpr int kMaxColourStyles = 30;  // styles 1..30; 32.. are Scintilla's own

// The control measures a line in pieces between style changes and keeps the widths of pieces
// shorter than 30 bytes in its position cache; longer pieces go through a full text layout every
// time the line is laid out, which on a line of megabytes takes seconds at each edit and scroll.
// So the pieces of long lines alternate between each colour's style and a twin of it that looks
// the same (the style number with kTwinBit), ending at word and tag boundaries, so that they are
// short and, being words and tags that recur, mostly found in the cache.
constexpr unsigned char kTwinBit = 0x40;
constexpr std::size_t kLongLine = 4096;  // lines up to this length are measured as they are
// Each piece costs a cache look-up when the line is laid out: a piece takes in a few words or
// tags before it ends, so that there are fewer look-ups.
constexpr std::size_t kMinPiece = 16;
constexpr std::size_t kMaxPiece = 26;  // and a character of up to 3 more bytes: under 30
// Text whose words do not recur (inline base64 data, random letters) would miss the cache at
// nearly every piece, and a miss costs as much as measuring a thousand characters from the
// cache: there each character is a piece of its own, which the cache always holds.
constexpr std::size_t kSample = 64 * 1024;
constexpr std::size_t kStylingChunk = std::size_t(1) << 20;

bool IsLineEnd(char c) {
    return c == '\r' || c == '\n';
}

// What a byte means for the pieces: a control byte is drawn as a box of its own, a piece whatever
// its style; a piece never ends in a blank, since the text layout gives trailing blanks no width;
// pieces end before a tag, a blank, and after a tag's end or a quote.
enum : unsigned char { kPlain, kControl, kInside, kBlank, kTagStart, kEndAfter };
constexpr std::array<unsigned char, 256> kByteClass = [] {
    std::array<unsigned char, 256> t{};
    for (int c = 0; c < 0x20; ++c) t[std::size_t(c)] = kControl;
    t[0x7F] = kControl;
    for (int c = 0x80; c < 0xC0; ++c) t[std::size_t(c)] = kInside;  // inside a character
    t['\t'] = t[' '] = kBlank;
    t['<'] = kTagStart;
    t['>'] = t['"'] = kEndAfter;
    return t;
}();

#ifdef __SSE2__
bool NoControlByte(const unsigned char* p) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i low = _mm_cmpeq_epi8(_mm_min_epu8(v, _mm_set1_epi8(0x1F)), v);  // below 0x20
    const __m128i del = _mm_cmpeq_epi8(v, _mm_set1_epi8(0x7F));
    return _mm_movemask_epi8(_mm_or_si128(low, del)) == 0;
}
#endif

// Where the piece starting at i (below to) ends.
std::size_t PieceEnd(std::string_view text, std::size_t i, std::size_t to, std::size_t minPiece,
                     std::size_t maxPiece) {
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t pieceStart = i;
    // Below the shortest length only a control byte ends a piece.
    const std::size_t shortest = std::min(to, pieceStart + minPiece);
    ++i;
#ifdef __SSE2__
    // The bytes below the shortest length at once (fifteen of them in sixteen read) when none
    // is a control byte, the usual case.
    if (shortest - i <= 16 && to - i >= 16 && NoControlByte(p + i)) i = shortest;
#endif
    for (; i < shortest; ++i)
        if (kByteClass[p[i]] == kControl) return i;
    unsigned char before = kByteClass[p[i - 1]];
    for (; i < to; ++i) {
        const unsigned char cls = kByteClass[p[i]];
        if (cls == kControl) return i;
        if (cls != kInside && before != kBlank &&
            (cls == kTagStart || cls == kBlank || before == kEndAfter ||
             i - pieceStart >= maxPiece))
            return i;
        before = cls;
    }
    return to;
}

// Whether the word pieces of [from, to) mostly recur: of the pieces in the second half of a
// sample, nearly all were seen in its first half.
bool PiecesRecur(std::string_view text, std::size_t from, std::size_t to) {
    const std::size_t end = std::min(to, from + kSample);
    const std::size_t half = from + (end - from) / 2;
    std::unordered_set<std::string_view> seen;
    std::size_t later = 0, fresh = 0;
    for (std::size_t i = from; i < end;) {
        const std::size_t e = PieceEnd(text, i, end, kMinPiece, kMaxPiece);
        const bool isNew = seen.insert(text.substr(i, e - i)).second;
        if (i >= half) {
            ++later;
            fresh += isNew;
        }
        i = e;
    }
    return fresh * 32 <= later;
}

// Calls visit(start, end, twin) for each piece of [from, to), which lies inside one line, twin
// telling which of the two styles the piece takes; twin carries on from the piece before. Word
// pieces where they recur, else a character each. A control byte is a piece of its own that
// keeps its style (twin false): it needs none.
template <typename Visit>
void ForEachPiece(std::string_view text, std::size_t from, std::size_t to, bool words, bool& twin,
                  Visit&& visit) {
    const std::size_t minPiece = words ? kMinPiece : 1;
    const std::size_t maxPiece = words ? kMaxPiece : 1;
    for (std::size_t i = from; i < to;) {
        const bool control = kByteClass[static_cast<unsigned char>(text[i])] == kControl;
        const std::size_t end = control ? i + 1 : PieceEnd(text, i, to, minPiece, maxPiece);
        if (!control) twin = !twin;
        visit(i, end, twin && !control);
        i = end;
    }
}

// Alternates the twin bit of styles[i] (the style of text[i]) between pieces of [from, to), which
// lies inside one line.
void MarkPieces(std::string_view text, std::size_t from, std::size_t to, bool words, bool& twin,
                unsigned char* styles, std::size_t stylesStart) {
    ForEachPiece(text, from, to, words, twin, [&](std::size_t start, std::size_t end, bool tw) {
        const unsigned char bit = tw ? kTwinBit : 0;
        for (std::size_t k = start; k < end; ++k) {
            unsigned char& st = styles[k - stylesStart];
            st = static_cast<unsigned char>((st & ~kTwinBit) | bit);
        }
    });
}

void MarkPieces(std::string_view text, std::size_t from, std::size_t to, unsigned char* styles,
                std::size_t stylesStart) {
    bool twin = false;
    MarkPieces(text, from, to, PiecesRecur(text, from, to), twin, styles, stylesStart);
}

// Calls visit(from, to) for the part of every line longer than kLongLine inside [start, end).
template <typename Visit>
void ForEachLongLine(std::string_view text, std::size_t start, std::size_t end, Visit&& visit) {
    const char* base = text.data();
    auto lastLineEnd = [&](std::size_t from, std::size_t to) -> const char* {
        const char* lf = static_cast<const char*>(memrchr(base + from, '\n', to - from));
        const char* cr = static_cast<const char*>(memrchr(base + from, '\r', to - from));
        return lf && cr ? std::max(lf, cr) : (lf ? lf : cr);
    };
    // Where the line holding start begins: only its last kLongLine bytes matter.
    std::size_t lineStart = start;
    while (lineStart > 0 && start - lineStart <= kLongLine && !IsLineEnd(text[lineStart - 1]))
        --lineStart;
    std::size_t at = start;
    while (at < end) {
        // A line end within kLongLine of the line's start makes it short, and so is every line
        // up to the last line end before that point: a text of short lines goes by in leaps.
        const std::size_t windowEnd = std::min(text.size(), lineStart + kLongLine + 1);
        if (windowEnd > at) {
            if (const char* last = lastLineEnd(at, windowEnd)) {
                lineStart = at = std::size_t(last - base) + 1;
                continue;
            }
        }
        if (windowEnd - lineStart <= kLongLine) break;  // the last line, and a short one
        const void* lf = std::memchr(base + at, '\n', end - at);
        const std::size_t lfAt = lf ? std::size_t(static_cast<const char*>(lf) - base) : end;
        const void* cr = std::memchr(base + at, '\r', lfAt - at);
        const std::size_t lineEnd = cr ? std::size_t(static_cast<const char*>(cr) - base) : lfAt;
        visit(at, lineEnd);
        lineStart = at = lineEnd + 1;
    }
}

// The end of the chunk of at most kStylingChunk bytes starting at at (below to), on a
// character's boundary.
std::size_t ChunkEnd(std::string_view text, std::size_t at, std::size_t to) {
    std::size_t end = std::min(to, at + kStylingChunk);
    while (end < to && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) ++end;
    return end;
}

// The plain text's colour and its background, both the palette's: a fixed colour on a background
// that follows the desktop's theme can vanish into it.
std::pair<ColourRef, ColourRef> PlainColours(const QsciScintilla& sci) {
    const QPalette& p = sci.palette();
    return {ColourRefOf(p.color(QPalette::Active, QPalette::Text)),
            ColourRefOf(p.color(QPalette::Active, QPalette::Base))};
}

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
        });
    updated_ = QObject::connect(&sci, &QsciScintillaBase::SCN_UPDATEUI, &sci,
                                [this](int) { SplitPendingInserts(); });
    // The desktop's theme may change while the window is open.
    paletteFollower_ = new PaletteFollower(sci, [this] { ApplyPalette(); });
}

ScintillaTarget::~ScintillaTarget() {
    QObject::disconnect(modified_);
    QObject::disconnect(updated_);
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
        for (int s : {style, style | kTwinBit}) {
            sci_.SendScintilla(QsciScintillaBase::SCI_STYLESETFORE, s, long(fore));
            sci_.SendScintilla(QsciScintillaBase::SCI_STYLESETBACK, s, long(base));
        }
    }
    sci_.SendScintilla(QsciScintillaBase::SCI_SETCARETFORE, long(text));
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
    StyleRange(0, Length(), 0, true);
    // The whole text has its styles: the control need not ask for them at the first paint.
    sci_.SendScintilla(QsciScintillaBase::SCI_STARTSTYLING, long(Length()), 0L);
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
    styles_[colour] = style;
    colours_[style] = colour;
    return style;
}

void ScintillaTarget::SetColour(Pos start, Pos length, ColourRef colour) {
    if (length <= 0) return;
    StyleRange(start, length, StyleFor(colour), false);
}

void ScintillaTarget::StyleRange(Pos start, Pos length, int style, bool onlyLongLines) {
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
    ForEachLongLine(text, from, to, [&](std::size_t a, std::size_t b) {
        for (std::size_t at = a; at < b;) {
            const std::size_t end = ChunkEnd(text, at, b);
            styled.resize(2 * (end - at) + 2);
            sci_.SendScintilla(QsciScintillaBase::SCI_GETSTYLEDTEXT, long(windowStart + Pos(at)),
                               long(windowStart + Pos(end)), styled.data());
            styles.resize(end - at);
            for (std::size_t i = 0; i < styles.size(); ++i) styles[i] = styled[2 * i + 1];
            before = styles;
            MarkPieces(text, at, end, reinterpret_cast<unsigned char*>(styles.data()), at);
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
    });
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
    ForEachLongLine(text, from, to, [&](std::size_t a, std::size_t b) {
        if (mask == -1) {
            // No one listens for restyling, and one redraw of the view afterwards does for the
            // runs' redraws: both would cost more than the runs themselves.
            mask = sci_.SendScintilla(QsciScintillaBase::SCI_GETMODEVENTMASK);
            sci_.SendScintilla(QsciScintillaBase::SCI_SETMODEVENTMASK,
                               mask & ~long(QsciScintillaBase::SC_MOD_CHANGESTYLE));
            updates = sci_.viewport()->updatesEnabled();
            sci_.viewport()->setUpdatesEnabled(false);
        }
        bool twin = false;
        for (std::size_t at = a; at < b;) {
            const std::size_t end = ChunkEnd(text, at, b);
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
                sci_.SendScintilla(QsciScintillaBase::SCI_STARTSTYLING, long(textStart + Pos(at)),
                                   0L);
                sci_.SendScintilla(QsciScintillaBase::SCI_SETSTYLINGEX, long(styles.size()),
                                   styles.data());
            }
            at = end;
        }
    });
    if (mask != -1) {
        sci_.SendScintilla(QsciScintillaBase::SCI_SETMODEVENTMASK, mask);
        sci_.viewport()->setUpdatesEnabled(updates);
    }
}

void ScintillaTarget::ApplyColourRuns(Pos start, const std::vector<ColourRun>& runs) {
    // The styles go to the control a chunk at a time: a big document needs no style buffer of
    // its size beside the control's own.
    const std::string_view text = Text();
    std::string styles;
    std::string styled;  // character and style pairs of text that keeps its colours
    Pos chunkStart = start;
    auto flush = [&] {
        if (styles.empty()) return;
        ForEachLongLine(text, std::size_t(chunkStart), std::size_t(chunkStart) + styles.size(),
                        [&](std::size_t a, std::size_t b) {
                            MarkPieces(text, a, b, reinterpret_cast<unsigned char*>(styles.data()),
                                       std::size_t(chunkStart));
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
                    styles.push_back(char(styled[std::size_t(2 * i + 1)] & ~kTwinBit));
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
        int(sci_.SendScintilla(QsciScintillaBase::SCI_GETSTYLEAT, long(pos))) & ~int(kTwinBit);
    auto it = colours_.find(style);
    return it == colours_.end() ? kBlack : it->second;
}

}  // namespace tessary::app
