#include "app/documents/tag_marks.h"

#include <Qsci/qsciscintilla.h>

#include <QEvent>
#include <QPalette>
#include <algorithm>
#include <set>
#include <utility>

#include "app/documents/syntax_colours.h"
#include "app/shell/qt_seams.h"

namespace tessary::app {

using B = QsciScintillaBase;

namespace {

enum ListId { kCloseTagList = 1, kElementList, kAttributeList };

// How far back from the caret a tag's "<" is looked for before reading the tags around it: most
// caret moves are in no tag, and this tells so without reading a window of the text.
constexpr Pos kTagLookBack = 4096;

}  // namespace

TagMarks::TagMarks(QsciScintilla& sci) : QObject(&sci), sci_(sci) {
    setObjectName("TagMarks");
    sci_.SendScintilla(B::SCI_INDICSETSTYLE, kIndicator, long(B::INDIC_STRAIGHTBOX));
    sci_.SendScintilla(B::SCI_INDICSETALPHA, kIndicator, 70L);
    sci_.SendScintilla(B::SCI_INDICSETOUTLINEALPHA, kIndicator, 200L);
    sci_.SendScintilla(B::SCI_INDICSETUNDER, kIndicator, 1L);
    ApplyPalette();
    sci.installEventFilter(this);
    connect(&sci, &B::SCN_UPDATEUI, this, [this](int updated) {
        // A view that scrolled is drawn whole by the paint that tells of it, marks and all.
        const long top = sci_.SendScintilla(B::SCI_GETFIRSTVISIBLELINE);
        const long x = sci_.SendScintilla(B::SCI_GETXOFFSET);
        const bool scrolled = top != viewTop_ || x != viewX_;
        viewTop_ = top;
        viewX_ = x;
        if (!(updated & (B::SC_UPDATE_SELECTION | B::SC_UPDATE_CONTENT))) return;
        if (scrolled) {
            Mark(false);
            return;
        }
        // Otherwise after it: marks changed from inside it on lines it does not draw would have
        // the control throw that paint away and draw the whole view again.
        if (markDue_) return;
        markDue_ = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                markDue_ = false;
                Mark();
            },
            Qt::QueuedConnection);
    });
    connect(&sci, &B::SCN_MODIFIED, this,
            [this](int position, int type, const char*, int length, int, int, int, int, int, int) {
                if (!(type & (B::SC_MOD_BEFOREINSERT | B::SC_MOD_BEFOREDELETE))) return;
                ++edits_;
                MoveMarks(position, length, type & B::SC_MOD_BEFOREINSERT);
            });
    connect(&sci, &B::SCN_CHARADDED, this, [this](int ch) { CharAdded(ch); });
    connect(&sci, QOverload<const char*, int>::of(&B::SCN_USERLISTSELECTION), this,
            [this](const char* text, int id) { Chosen(text, id); });
}

void TagMarks::ApplyPalette() {
    sci_.SendScintilla(
        B::SCI_INDICSETFORE, kIndicator,
        long(ColourRefOf(sci_.palette().color(QPalette::Active, QPalette::Highlight))));
}

bool TagMarks::eventFilter(QObject* watched, QEvent* e) {
    if (watched == &sci_ && e->type() == QEvent::PaletteChange) ApplyPalette();
    return false;
}

void TagMarks::SetMarking(bool on) {
    marking_ = on;
    caretTag_ = {};
    if (on)
        Mark();
    else
        Clear();
}

void TagMarks::SetLists(bool closeTag, bool elements, bool attributes) {
    closeTag_ = closeTag;
    elements_ = elements;
    attributes_ = attributes;
}

tags::TagPairs TagMarks::ReadForCaretTag(Pos at) const {
    tags::TagPairs pairs;
    for (Pos reach : {tags::kFirstReach, tags::kNearReach}) {
        pairs = Read(at, reach);
        if (!pairs.mayReachFurther) return pairs;
    }
    // Reading the most as HTML takes milliseconds; a text that does not even hold the partner's
    // name, as around the BODY of a big page, needs no such read.
    const tags::Tag& tag = pairs.tags[std::size_t(pairs.atCaret)];
    const auto [from, to] = Bounds(at, tags::kReach);
    if (!tags::MayHoldPartner(tag.endTag ? Copy(from, tag.start) : Copy(tag.end, to), tag)) {
        pairs.mayReachFurther = false;
        return pairs;
    }
    return Read(at, tags::kReach);
}

std::pair<Pos, Pos> TagMarks::Bounds(Pos at, Pos reach) const {
    const Pos length = sci_.SendScintilla(B::SCI_GETLENGTH);
    const long firstLine =
        sci_.SendScintilla(B::SCI_LINEFROMPOSITION, long(std::max<Pos>(0, at - reach)));
    const Pos lineStart = sci_.SendScintilla(B::SCI_POSITIONFROMLINE, firstLine);
    // From the start of its first line, where the colours know the state, unless that line is
    // longer than the reach: a window never grows with the length of a line.
    return {std::max<Pos>(lineStart, at - 2 * reach), std::min(length, at + reach)};
}

std::string TagMarks::Copy(Pos from, Pos to) const {
    // Copied in its two parts: reading it whole would move the control's gap.
    std::string text;
    if (to <= from) return text;
    text.reserve(std::size_t(to - from));
    const Pos gap = sci_.SendScintilla(B::SCI_GETGAPPOSITION);
    auto append = [&](Pos a, Pos b) {
        if (b <= a) return;
        const char* p =
            reinterpret_cast<const char*>(sci_.SendScintilla(B::SCI_GETRANGEPOINTER, a, b - a));
        if (p) text.append(p, std::size_t(b - a));
    };
    if (from < gap && gap < to) {
        append(from, gap);
        append(gap, to);
    } else {
        append(from, to);
    }
    return text;
}

bool TagMarks::StatesFromColours() const {
    SyntaxColours* colours = SyntaxColours::Of(sci_);
    return colours && colours->On() && !colours->QuickCheckIsShown();
}

tags::TagPairs TagMarks::Read(Pos at, Pos reach) const {
    const auto [from, to] = Bounds(at, reach);
    const long firstLine = sci_.SendScintilla(B::SCI_LINEFROMPOSITION, long(from));
    syntax::SyntaxState state = syntax::kTextState;
    if (from > 0 && from == Pos(sci_.SendScintilla(B::SCI_POSITIONFROMLINE, firstLine)) &&
        StatesFromColours())
        state = SyntaxColours::Of(sci_)->StateAtLine(firstLine).value_or(syntax::kTextState);
    return tags::PairTags(Copy(from, to), from, state, at);
}

void TagMarks::MoveMarks(Pos at, Pos length, bool insert) {
    // As the control moves the marks with the text: so they are cleared where they are, and a
    // little more where text was typed at their edge.
    for (tags::Range& r : marked_) {
        for (Pos* p : {&r.start, &r.end}) {
            if (insert ? (*p > at || (p == &r.end && *p == at)) : *p >= at + length)
                *p += insert ? length : -length;
            else if (!insert && *p > at)
                *p = at;
        }
    }
}

void TagMarks::Clear() {
    Show({}, true);
}

void TagMarks::Show(const std::vector<tags::Range>& wanted, bool drawNow) {
    // A line at a time, each drawn at once: left to the next paint, two marks far apart would
    // have it draw every line between them.
    auto lineOf = [this](Pos p) {
        return long(sci_.SendScintilla(B::SCI_LINEFROMPOSITION, long(p)));
    };
    std::vector<long> lines;
    for (const std::vector<tags::Range>* v : {&std::as_const(marked_), &wanted})
        for (const tags::Range& r : *v) lines.push_back(lineOf(r.start));
    std::sort(lines.begin(), lines.end());
    lines.erase(std::unique(lines.begin(), lines.end()), lines.end());
    sci_.SendScintilla(B::SCI_SETINDICATORCURRENT, kIndicator);
    for (long line : lines) {
        for (const tags::Range& r : marked_)
            if (lineOf(r.start) == line)
                sci_.SendScintilla(B::SCI_INDICATORCLEARRANGE, r.start, r.end - r.start);
        for (const tags::Range& r : wanted)
            if (lineOf(r.start) == line)
                sci_.SendScintilla(B::SCI_INDICATORFILLRANGE, r.start, r.end - r.start);
        const long y = sci_.SendScintilla(B::SCI_POINTYFROMPOSITION, 0UL,
                                          sci_.SendScintilla(B::SCI_POSITIONFROMLINE, line));
        const long height = sci_.SendScintilla(B::SCI_TEXTHEIGHT, line);
        QWidget* view = sci_.viewport();
        if (drawNow && y + height > 0 && y < view->height() && view->isVisible())
            view->repaint(0, int(y), view->width(), int(height));
    }
    marked_ = wanted;
}

void TagMarks::Mark(bool drawNow) {
    if (!marking_) return;
    const Pos caret = sci_.SendScintilla(B::SCI_GETCURRENTPOS);
    // Within the tag read last, unedited since, the marks stay as they are.
    const bool coloured = StatesFromColours();
    if (caretTag_.start <= caret && caret < caretTag_.end && caretTag_.edits == edits_ &&
        caretTag_.coloured == coloured)
        return;
    caretTag_ = {};
    const Pos length = sci_.SendScintilla(B::SCI_GETLENGTH);
    // In a tag only if a "<" comes before any ">" going back from the caret.
    bool maybe = caret < length && sci_.SendScintilla(B::SCI_GETCHARAT, long(caret)) == '<';
    if (!maybe && caret > 0) {
        const Pos from = std::max<Pos>(0, caret - kTagLookBack);
        const char* p = reinterpret_cast<const char*>(
            sci_.SendScintilla(B::SCI_GETRANGEPOINTER, from, caret - from));
        for (Pos i = caret - from; p && i > 0; --i) {
            if (p[i - 1] == '>') break;
            if (p[i - 1] == '<') {
                maybe = true;
                break;
            }
        }
    }
    std::vector<tags::Range> wanted;
    if (maybe) {
        const tags::TagPairs pairs = ReadForCaretTag(caret);
        if (pairs.atCaret >= 0) {
            const tags::Tag& t = pairs.tags[std::size_t(pairs.atCaret)];
            caretTag_ = {t.start, t.end, edits_, coloured};
        }
        if (pairs.atCaret >= 0 && pairs.partner[std::size_t(pairs.atCaret)] >= 0) {
            for (long k : {pairs.atCaret, pairs.partner[std::size_t(pairs.atCaret)]})
                wanted.push_back(
                    {pairs.tags[std::size_t(k)].start, pairs.tags[std::size_t(k)].end});
        }
    }
    if (wanted != marked_) Show(wanted, drawNow);
}

bool TagMarks::GoToPartner() {
    const Pos caret = sci_.SendScintilla(B::SCI_GETCURRENTPOS);
    const tags::TagPairs pairs = ReadForCaretTag(caret);
    if (pairs.atCaret < 0) return false;
    const long partner = pairs.partner[std::size_t(pairs.atCaret)];
    if (partner < 0) return false;
    // Just inside the partner's "<", so that going again comes back.
    sci_.SendScintilla(B::SCI_GOTOPOS, long(pairs.tags[std::size_t(partner)].start + 1));
    return true;
}

bool TagMarks::SelectElement() {
    const Pos start = sci_.SendScintilla(B::SCI_GETSELECTIONSTART);
    const Pos end = sci_.SendScintilla(B::SCI_GETSELECTIONEND);
    tags::Range r;
    if (!tags::ElementAround(Read(start), start, end, r)) return false;
    sci_.SendScintilla(B::SCI_SETSEL, long(r.start), long(r.end));
    return true;
}

void TagMarks::CharAdded(int ch) {
    const Pos caret = sci_.SendScintilla(B::SCI_GETCURRENTPOS);
    auto charAt = [this](Pos p) {
        return p < 0 ? 0 : int(sci_.SendScintilla(B::SCI_GETCHARAT, long(p)));
    };
    if (ch == '/' && closeTag_ && charAt(caret - 2) == '<') {
        const tags::TagPairs pairs = Read(caret - 2);
        const std::string innermost =
            pairs.openAtCaret.empty() ? "" : pairs.tags[std::size_t(pairs.openAtCaret.back())].name;
        std::vector<std::string> names;
        for (const tags::Tag& t : pairs.tags)
            if (!t.name.empty()) names.push_back(t.name);
        listStart_ = caret;
        ShowList(kCloseTagList, names, innermost);
    } else if (ch == '<' && elements_) {
        std::vector<std::string> names;
        for (const tags::Tag& t : Read(caret, tags::kNearReach).tags)
            if (!t.name.empty()) names.push_back(t.name);
        listStart_ = caret;
        ShowList(kElementList, names, "");
    } else if (ch == ' ' && attributes_) {
        // In a start tag that is being written: a "<" and a letter before any ">".
        const Pos from = std::max<Pos>(0, caret - kTagLookBack);
        for (Pos p = caret - 2; p >= from; --p) {
            const int c = charAt(p);
            if (c == '>') return;
            if (c == '<') {
                const int next = charAt(p + 1);
                if ((next >= 'a' && next <= 'z') || (next >= 'A' && next <= 'Z')) {
                    listStart_ = caret;
                    ShowList(kAttributeList, {}, "");
                }
                return;
            }
        }
    }
}

void TagMarks::ShowList(int id, const std::vector<std::string>& names, const std::string& first) {
    const std::vector<std::string>& known =
        id == kAttributeList ? tags::HtmlAttributeNames() : tags::HtmlElementNames();
    std::set<std::string> all(known.begin(), known.end());
    for (const std::string& n : names)
        if (n.find_first_of(" \t\r\n") == std::string::npos && n.size() < 40) all.insert(n);
    // The element to close first, where it is selected, and the rest in order; the control sorts
    // them for itself to follow what is typed.
    std::string list = first;
    for (const std::string& n : all)
        if (n != first) list += (list.empty() ? "" : " ") + n;
    sci_.SendScintilla(B::SCI_AUTOCSETSEPARATOR, long(' '));
    sci_.SendScintilla(B::SCI_AUTOCSETIGNORECASE, 1L);
    sci_.SendScintilla(B::SCI_AUTOCSETORDER, long(B::SC_ORDER_CUSTOM));
    sci_.SendScintilla(B::SCI_USERLISTSHOW, id, list.c_str());
}

void TagMarks::Chosen(const char* text, int id) {
    if (id < kCloseTagList || id > kAttributeList || listStart_ < 0 || !text) return;
    const Pos caret = sci_.SendScintilla(B::SCI_GETCURRENTPOS);
    if (caret < listStart_) return;
    std::string insert = text;
    if (id == kCloseTagList && !(caret < Pos(sci_.SendScintilla(B::SCI_GETLENGTH)) &&
                                 sci_.SendScintilla(B::SCI_GETCHARAT, long(caret)) == '>'))
        insert += '>';
    if (id == kAttributeList) insert += "=\"\"";
    sci_.SendScintilla(B::SCI_SETSEL, long(listStart_), long(caret));
    sci_.SendScintilla(B::SCI_REPLACESEL, 0UL, insert.c_str());
    if (id == kAttributeList)
        sci_.SendScintilla(B::SCI_GOTOPOS, sci_.SendScintilla(B::SCI_GETCURRENTPOS) - 1);
    if (id == kCloseTagList && insert.back() != '>')
        sci_.SendScintilla(B::SCI_GOTOPOS, sci_.SendScintilla(B::SCI_GETCURRENTPOS) + 1);
    listStart_ = -1;
}

}  // namespace tessary::app
