/*
 * Shows the facts of the active document window in five labels and keeps them current. When
 * another window becomes active, Follow moves the document listener and the editor connections
 * over to it. Each update of the editor then leads to Refresh, which gathers Facts, has
 * DescribeStatus word them and fills the labels. The last counts stay in caret_ and selected_, so
 * Facts can count just the stretch between old and new positions; a line or start of -1 marks a
 * count as void. Notices from the document and the main window go through RefreshSoon, which waits
 * for the event loop.
 */
#include "app/shell/document_status_bar.h"

#include <Qsci/qsciscintilla.h>

#include <QEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTimer>

#include "app/documents/frm_notepad.h"
#include "app/shell/app.h"
#include "app/shell/frm_mdi.h"
#include "app/shell/qt_seams.h"

namespace tessary::app {

using B = QsciScintillaBase;

DocumentStatusBar::DocumentStatusBar(App& app) : app_(app) {
    setObjectName("sbrDocument");
    setSizeGripEnabled(false);
    auto label = [this](const char* name, int stretch) {
        auto* l = new QLabel(this);
        l->setObjectName(name);
        addPermanentWidget(l, stretch);
        return l;
    };
    // The caret's place changes at every move: in a box of its own, its new text repaints the
    // label alone, where a label of the bar would have the whole bar laid out again.
    auto* box = new QWidget(this);
    box->setObjectName("boxPosition");
    position_ = new QLabel(box);
    position_->setObjectName("lblPosition");
    // A sample text, set only to measure the box's minimum size and then cleared. The box has no
    // layout, so the label in it cannot ask for room itself, and the event filter has to stretch
    // the label over the box.
    position_->setText("Line 99999, Column 9999");
    box->setMinimumSize(position_->sizeHint());
    position_->clear();
    box->installEventFilter(this);
    addPermanentWidget(box, 1);
    selection_ = label("lblSelection", 0);
    encoding_ = label("lblEncoding", 0);
    lineEnds_ = label("lblLineEnds", 0);
    changed_ = label("lblChanged", 0);
    frmMDI& main = app.mainWindow();
    connect(main.mdiArea(), &QMdiArea::subWindowActivated, this, [this] {
        // The main window going takes its document windows first.
        Follow(app_.mainWindow().tearingDown() ? nullptr : app_.mainWindow().activeNotePad());
    });
    connect(&main, &frmMDI::documentEncodingChanged, this, [this] { RefreshSoon(); });
    setVisible(app.comforts().Get().StatusBar);
    // The lambda holds this bar, so the destructor must hand listener_ back.
    listener_ = app.comforts().AddListener([this](const Comforts& c) { setVisible(c.StatusBar); });
}

bool DocumentStatusBar::eventFilter(QObject* watched, QEvent* e) {
    if (e->type() == QEvent::Resize && watched == position_->parentWidget())
        position_->setGeometry(position_->parentWidget()->rect());
    return QStatusBar::eventFilter(watched, e);
}

DocumentStatusBar::~DocumentStatusBar() {
    app_.comforts().RemoveListener(listener_);
    if (document_) document_->RemoveListener(*this);
}

// Everything tied to the previous window is undone before the new one is taken up, so following
// the same window twice leaves one listener and one pair of connections. document_ is a plain
// pointer, unlike sci_ and window_: it has to be let go here before its document is destroyed.
void DocumentStatusBar::Follow(frmNotePad* window) {
    QObject::disconnect(updated_);
    QObject::disconnect(modified_);
    if (document_) document_->RemoveListener(*this);
    document_ = window ? &window->document() : nullptr;
    sci_ = window ? window->text1() : nullptr;
    window_ = window;
    // The counts belong to the other document's text; an equal line number there would pass for a
    // move along the same line.
    caret_.line = -1;
    selected_.start = -1;
    if (document_) document_->AddListener(*this);
    if (sci_) {
        updated_ = connect(sci_, &B::SCN_UPDATEUI, this, [this](int) { Refresh(); });
        // An edit moves the text under what was counted.
        modified_ = connect(sci_, &B::SCN_MODIFIED, this,
                            [this](int, int type, const char*, int, int, int, int, int, int, int) {
                                // These notices come before the text changes. Voiding the counts
                                // here makes the next Facts count from the line's start and over
                                // the whole selection.
                                if (type & (B::SC_MOD_BEFOREINSERT | B::SC_MOD_BEFOREDELETE)) {
                                    caret_.line = -1;
                                    selected_.start = -1;
                                }
                            });
    }
    Refresh();
}

Pos DocumentStatusBar::Characters(Pos from, Pos to) const {
    // A reversed range gives 0, not a negative count, so callers compare the ends first and negate
    // the result themselves.
    if (to <= from) return 0;
    const Pos gap = sci_->SendScintilla(B::SCI_GETGAPPOSITION);
    Pos n = 0;
    auto count = [&](Pos a, Pos b) {
        if (b <= a) return;
        const char* p =
            reinterpret_cast<const char*>(sci_->SendScintilla(B::SCI_GETRANGEPOINTER, a, b - a));
        if (p) n += CountCharacters(std::string_view(p, std::size_t(b - a)));
    };
    // Scintilla has to move its gap to give one pointer to a range across it. With the gap at 50,
    // [40, 60) is read as [40, 50) and [50, 60).
    if (from < gap && gap < to) {
        count(from, gap);
        count(gap, to);
    } else {
        count(from, to);
    }
    return n;
}

// Needs sci_ and document_ to be set, which Refresh checks.
StatusFacts DocumentStatusBar::Facts() {
    StatusFacts f;
    const Pos pos = sci_->SendScintilla(B::SCI_GETCURRENTPOS);
    const Pos line = sci_->SendScintilla(B::SCI_LINEFROMPOSITION, long(pos));
    // On the same line only the way moved is counted: from position 120, column 20, back to 117
    // over one-byte characters gives 20 - 3 = 17.
    if (line == caret_.line) {
        caret_.column +=
            pos >= caret_.pos ? Characters(caret_.pos, pos) : -Characters(pos, caret_.pos);
    } else {
        caret_.column = Characters(sci_->SendScintilla(B::SCI_POSITIONFROMLINE, long(line)), pos);
        caret_.line = line;
    }
    caret_.pos = pos;
    f.line = line;
    f.column = caret_.column;

    const Pos start = sci_->SendScintilla(B::SCI_GETSELECTIONSTART);
    const Pos end = sci_->SendScintilla(B::SCI_GETSELECTIONEND);
    // While one end stays put, only the other end's move is counted. A selection of 10 to 20 that
    // grows to 25 adds the characters of [20, 25); one whose start moves to 12 loses those of [10,
    // 12). When both ends moved, all of it is counted.
    if (selected_.start == start && selected_.end >= 0) {
        selected_.characters +=
            end >= selected_.end ? Characters(selected_.end, end) : -Characters(end, selected_.end);
    } else if (selected_.end == end && selected_.start >= 0) {
        selected_.characters += start <= selected_.start ? Characters(start, selected_.start)
                                                         : -Characters(selected_.start, start);
    } else {
        selected_.characters = Characters(start, end);
    }
    selected_.start = start;
    selected_.end = end;
    f.selectedCharacters = selected_.characters;

    if (window_) {
        const LineEndCounts& ends = window_->target().LineEnds();
        f.crLf = ends.CrLf();
        f.lf = ends.Lf();
        f.cr = ends.Cr();
    }
    f.encoding = document_->Encoding();
    f.changed = document_->Changed();
    return f;
}

// Several notices before the event loop runs again lead to one Refresh. The flag is cleared first,
// so a notice that arrives during Refresh is queued anew.
void DocumentStatusBar::RefreshSoon() {
    if (refreshDue_) return;
    refreshDue_ = true;
    QTimer::singleShot(0, this, [this] {
        refreshDue_ = false;
        Refresh();
    });
}

void DocumentStatusBar::Refresh() {
    StatusTexts t;
    if (sci_ && document_) t = DescribeStatus(Facts());
    auto set = [](QLabel* l, const std::string& s) {
        const QString q = Q(s);
        if (l->text() != q) l->setText(q);
        // An empty label gives up its room in the bar; the position label's box keeps its place.
        l->setVisible(!s.empty());
    };
    set(position_, t.position);
    set(selection_, t.selection);
    set(encoding_, t.encoding);
    set(lineEnds_, t.lineEnds);
    set(changed_, t.changed);
}

StatusTexts DocumentStatusBar::Texts() const {
    return {S(position_->text()), S(selection_->text()), S(encoding_->text()), S(lineEnds_->text()),
            S(changed_->text())};
}

}  // namespace tessary::app
