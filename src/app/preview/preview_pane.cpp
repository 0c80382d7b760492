/*
 * Shows the active document in a dock as a web engine renders it, and keeps the page and the
 * editor's caret in step. Edits and option changes go to the pacer, whose verdict act() carries
 * out; render() prepares the text on a pool thread, prepared() hands the page a load or a script,
 * and the page's "painted" line leads to shownNow(), which reports back to the pacer. A serial
 * number ties these stages together, so a late result or answer is dropped. follow() must attach a
 * window before there is anything to render, and detach() undoes it.
 */
#include "app/preview/preview_pane.h"

#include <Qsci/qsciscintilla.h>
#include <signal.h>

#include <QCheckBox>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPromise>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QThreadPool>
#include <QVBoxLayout>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineSettings>
#include <QWebEngineView>

#include "app/documents/frm_notepad.h"
#include "app/preview/preview_page.h"
#include "app/shell/app.h"
#include "app/shell/commands.h"
#include "app/shell/frm_mdi.h"
#include "app/shell/qt_seams.h"
#include "core/preview/preview_engine.h"
#include "core/preview/preview_update.h"
#include "core/projects/project_list.h"
#include "core/shell/external_programs.h"
#include "core/shell/program_paths.h"

namespace tessary::app {
namespace {

using preview::PaneAction;

// The main window owns the pane as its parent. This pointer turns null when the pane is deleted,
// so Existing() hands out no dangling address.
QPointer<PreviewPane> g_pane;

// Right shares the return after the switch, which also gives a value outside the enumerators a
// place to go.
Qt::DockWidgetArea Area(preview::DockSide side) {
    switch (side) {
        case preview::DockSide::Left:
            return Qt::LeftDockWidgetArea;
        case preview::DockSide::Bottom:
            return Qt::BottomDockWidgetArea;
        case preview::DockSide::Right:
            break;
    }
    return Qt::RightDockWidgetArea;
}

// The result goes into script text as it stands, quotes included, so callers add none of their
// own.
QString Js(std::string_view text) {
    return QString::fromUtf8(preview::JsStringLiteral(text));
}

// What the page is given for a text: a load afresh, or a script that brings the page's text
// up to date.
QString UpdateScript(quint64 serial, const preview::AnnotatedSource& shown,
                     const preview::AnnotatedSource& next) {
    const preview::PreviewUpdate u = preview::PlanUpdate(shown, next);
    switch (u.What) {
        // The empty string is a signal: prepared() runs no script for it and goes on to
        // shownNow().
        case preview::PreviewUpdate::Kind::Nothing:
            return {};
        // Sends the new markup from Begin up to, but not including, End: 120 and 150 give 30
        // bytes. The markup is filled in last, because a later arg() would take a "%1" inside the
        // document's own text for a place to fill.
        case preview::PreviewUpdate::Kind::Element:
            return QString("__tessary.replace(%1,%2,%3,%4)")
                .arg(serial)
                .arg(u.Element)
                .arg(preview::InsideCount(next, u.Element))
                .arg(Js(std::string_view(next.Html).substr(std::size_t(u.Begin),
                                                           std::size_t(u.End - u.Begin))));
        case preview::PreviewUpdate::Kind::Whole:
            break;
    }
    // The serial goes along so that the page's answer can be matched with this render in said().
    return QString("__tessary.swap(%1,%2)").arg(serial).arg(Js(next.Html));
}

}  // namespace

PreviewPane& PreviewPane::Instance(App& app) {
    if (!g_pane) g_pane = new PreviewPane(app);
    return *g_pane;
}

PreviewPane* PreviewPane::Existing() {
    return g_pane;
}

// The order matters here. The pacer gets the stored limit before buildControls() reads it into the
// spin box, and the dock is placed before dockLocationChanged is connected, so placing it saves
// nothing. shown_ starts as an empty source so that shown() has something to refer to before the
// first render.
PreviewPane::PreviewPane(App& app)
    : QDockWidget("Preview", &app.mainWindow()),
      app_(app),
      choices_(app.settings()),
      shown_(std::make_shared<preview::AnnotatedSource>()) {
    setObjectName("PreviewPane");
    setAllowedAreas(Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea | Qt::BottomDockWidgetArea);
    // Floating is left out, so the pane stays docked in one of the three areas savePane() can
    // record.
    setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable);
    const preview::PaneChoices c = choices_.Pane();
    pacer_.SetLiveLimitMb(c.LiveLimitMb);
    buildControls();
    app.mainWindow().addDockWidget(Area(c.Side), this);
    hide();

    // The watcher delivers its signal on the thread it lives in, which is why prepared() may touch
    // widgets although the work was done on a pool thread.
    connect(&preparing_, &QFutureWatcher<Prepared>::finished, this, &PreviewPane::prepared);
    pause_.setSingleShot(true);
    clock_.start();
    connect(&pause_, &QTimer::timeout, this, [this] { act(pacer_.PauseOver(length())); });
    answer_.setSingleShot(true);
    connect(&answer_, &QTimer::timeout, this, &PreviewPane::noAnswer);
    caret_.setSingleShot(true);
    // Starting a running timer begins its wait again, so caret moves 10 ms apart lead to one
    // followCaret() call, 30 ms after the last of them.
    caret_.setInterval(30);
    connect(&caret_, &QTimer::timeout, this, [this] { followCaret(scrollWanted_); });
    sizeSave_.setSingleShot(true);
    // Dragging the dock's edge sends a stream of resize events; the settings are written once,
    // half a second after the last.
    sizeSave_.setInterval(500);
    connect(&sizeSave_, &QTimer::timeout, this, &PreviewPane::savePane);
    blockedShow_.setSingleShot(true);
    // A page may have many requests refused in a burst; the bar's text is rebuilt once they pause.
    // A count of zero hides the bar, which is how it goes away after blocked_ is cleared.
    blockedShow_.setInterval(50);
    connect(&blockedShow_, &QTimer::timeout, this, [this] {
        blockedText_->setText(Q(blocked_.Message()));
        blockedBar_->setVisible(blocked_.Count() > 0);
    });

    connect(this, &QDockWidget::dockLocationChanged, this, [this] { savePane(); });
    // A hidden pane ignores the change of window, and Toggle() catches up by calling follow() when
    // it shows the pane again.
    connect(app.mainWindow().mdiArea(), &QMdiArea::subWindowActivated, this, [this] {
        if (isVisible() && !app_.mainWindow().tearingDown())
            follow(app_.mainWindow().activeNotePad());
    });
}

// The document holds this pane as a listener and the shared profile holds a callback that captures
// it. Both must let go before the members are destroyed. Without a page the callback was not set
// here, so it is left alone.
PreviewPane::~PreviewPane() {
    detach();
    if (page_) PreviewProfile::Instance().Allow = nullptr;
}

void PreviewPane::buildControls() {
    auto* body = new QWidget(this);
    auto* v = new QVBoxLayout(body);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);

    auto* tools = new QWidget(body);
    auto* t = new QHBoxLayout(tools);
    t->setContentsMargins(4, 2, 4, 2);
    scripts_ = new QCheckBox("Run scripts", tools);
    scripts_->setObjectName("previewScripts");
    scripts_->setToolTip("Run this document's JavaScript in the preview");
    network_ = new QCheckBox("Use the network", tools);
    network_->setObjectName("previewNetwork");
    network_->setToolTip("Let the preview fetch this document's resources from the network");
    auto* limitLabel = new QLabel("Render live up to", tools);
    limit_ = new QSpinBox(tools);
    limit_->setObjectName("previewLiveLimit");
    limit_->setRange(1, preview::kMostLiveLimitMb);
    limit_->setSuffix(" MB");
    // The range is set first, since a spin box clamps its value to the range in force.
    // valueChanged is connected further down, so filling in the stored limit does not save it
    // again.
    limit_->setValue(int(pacer_.LiveLimit() / preview::kMegabyte));
    limit_->setAccessibleName(limitLabel->text());
    limitLabel->setBuddy(limit_);
    t->addWidget(scripts_);
    t->addWidget(network_);
    t->addStretch(1);
    t->addWidget(limitLabel);
    t->addWidget(limit_);
    v->addWidget(tools);

    // Builds a hidden bar with a label and a button, adds it to the layout and hands both back
    // through the reference parameters, so noticeBar_ and blockedBar_ share one look.
    auto bar = [&](QLabel*& text, QPushButton*& button, const char* name) {
        auto* w = new QWidget(body);
        w->setObjectName(name);
        w->setAutoFillBackground(true);
        w->setBackgroundRole(QPalette::ToolTipBase);
        w->setForegroundRole(QPalette::ToolTipText);
        auto* h = new QHBoxLayout(w);
        h->setContentsMargins(6, 4, 6, 4);
        text = new QLabel(w);
        text->setWordWrap(true);
        text->setForegroundRole(QPalette::ToolTipText);
        // Messages appear as written; text that resembles markup is not interpreted.
        text->setTextFormat(Qt::PlainText);
        button = new QPushButton(w);
        h->addWidget(text, 1);
        h->addWidget(button);
        w->hide();
        v->addWidget(w);
        return w;
    };
    noticeBar_ = bar(noticeText_, noticeButton_, "previewNotice");
    blockedBar_ = bar(blockedText_, allowNetwork_, "previewBlocked");
    allowNetwork_->setText("Allow for This Document");

    stack_ = new QStackedWidget(body);
    unavailable_ = new QLabel(stack_);
    unavailable_->setWordWrap(true);
    unavailable_->setAlignment(Qt::AlignCenter);
    unavailable_->setMargin(12);
    unavailable_->setTextFormat(Qt::PlainText);
    // The first widget added to a stack becomes its current one, so this label is what shows if
    // the early return below leaves the stack without a view.
    stack_->addWidget(unavailable_);
    v->addWidget(stack_, 1);
    setWidget(body);

    const QString why = PreviewProfile::UnavailableReason();
    // Without an engine view_ and page_ stay null and none of the signals below are connected.
    // follow(), render() and followCaret() test page_ for this reason, and the pane just shows its
    // explanation.
    if (!why.isEmpty()) {
        unavailable_->setText(why);
        for (QWidget* w : std::initializer_list<QWidget*>{scripts_, network_, limit_})
            w->setEnabled(false);
        return;
    }
    view_ = new QWebEngineView(stack_);
    view_->setObjectName("previewView");
    // The page's own menu offers Back, Reload and Save, which would take it off the document.
    view_->setContextMenuPolicy(Qt::NoContextMenu);
    page_ = new PreviewPage(view_);
    page_->setBackgroundColor(Qt::white);
    view_->setPage(page_);
    stack_->addWidget(view_);
    stack_->setCurrentWidget(view_);
    page_->ScriptSaid = [this](const QString& line) { said(line); };
    page_->LinkFollowed = [this](const QUrl& url) { linkFollowed(url); };
    // Asked whether the page may fetch an address. With no document followed, the network counts
    // as not allowed. A refusal for want of the network is also gathered for the bar, since the
    // user can lift it there; other refusals just return false.
    PreviewProfile::Instance().Allow = [this](const QUrl& url) {
        const bool network = document_ && choices_.NetworkAllowed(document_->Path());
        const preview::RequestVerdict v = preview::DecideRequest(S(url.toString()), network);
        if (v == preview::RequestVerdict::BlockNetwork) blocked(url);
        return v == preview::RequestVerdict::Allow;
    };
    connect(page_, &QWebEnginePage::renderProcessTerminated, this,
            [this](QWebEnginePage::RenderProcessTerminationStatus s, int code) {
                renderProcessEnded(int(s), code);
            });

    // One button serves both "Render Now" and "Render Again". After a stop the page holds nothing
    // that could be updated, so pageReady_ is dropped and render() loads afresh; otherwise it
    // keeps its value.
    connect(noticeButton_, &QPushButton::clicked, this, [this] {
        noticeBar_->hide();
        pageReady_ = pageReady_ && !pacer_.IsStopped();
        act(pacer_.RenderAnyway());
    });
    // Goes through the checkbox, so the button and the box store the choice and reload along the
    // same path.
    connect(allowNetwork_, &QPushButton::clicked, this, [this] { network_->setChecked(true); });
    connect(scripts_, &QCheckBox::toggled, this, [this](bool on) {
        // A state equal to the stored choice changes nothing, so the page is not reloaded for it.
        if (!document_ || choices_.ScriptsAllowed(document_->Path()) == on) return;
        choices_.SetScriptsAllowed(document_->Path(), on);
        documentChoicesChanged();
    });
    connect(network_, &QCheckBox::toggled, this, [this](bool on) {
        if (!document_ || choices_.NetworkAllowed(document_->Path()) == on) return;
        choices_.SetNetworkAllowed(document_->Path(), on);
        documentChoicesChanged();
    });
    connect(limit_, &QSpinBox::valueChanged, this, [this](int mb) {
        pacer_.SetLiveLimitMb(mb);
        savePane();
        // Puts the current length to the pacer again under the new limit, without waiting for the
        // next edit.
        if (window_) act(pacer_.Changed(length(), clock_.elapsed()));
    });
}

void PreviewPane::Toggle() {
    if (isVisible()) {
        hide();
        detach();
    } else {
        // Read before show(), so that a save set off by showing the dock cannot replace the stored
        // size first.
        const preview::PaneChoices c = choices_.Pane();
        show();
        // The size is one number, a height at the bottom and a width at the sides: 420 means 420
        // pixels high or wide according to Side. At 0 or below the layout keeps its own choice.
        if (c.Size > 0)
            app_.mainWindow().resizeDocks(
                {this}, {c.Size},
                c.Side == preview::DockSide::Bottom ? Qt::Vertical : Qt::Horizontal);
        follow(app_.activeNotePad());
        // Comes after follow(), which hides the notice bar and would take this note away. The
        // empty caption leaves the bar without a button.
        if (PreviewProfile::TellSandboxOff()) showNotice(Q(preview::kSandboxOffNote), "");
    }
    savePane();
}

// The base class goes first, so the pane is already hidden when savePane() records whether it is
// shown.
void PreviewPane::closeEvent(QCloseEvent* e) {
    QDockWidget::closeEvent(e);
    detach();
    savePane();
}

void PreviewPane::resizeEvent(QResizeEvent* e) {
    QDockWidget::resizeEvent(e);
    if (isVisible()) sizeSave_.start();
}

void PreviewPane::savePane() {
    preview::PaneChoices c;
    // isHidden() tells whether the pane itself was hidden, isVisible() whether it is on screen.
    // With the main window not shown, the pane is neither hidden nor visible: Shown stays true
    // while the size falls back to the stored one, as its present measure could be meaningless.
    c.Shown = !isHidden();
    const Qt::DockWidgetArea area = app_.mainWindow().dockWidgetArea(this);
    c.Side = area == Qt::LeftDockWidgetArea     ? preview::DockSide::Left
             : area == Qt::BottomDockWidgetArea ? preview::DockSide::Bottom
                                                : preview::DockSide::Right;
    const preview::PaneChoices before = choices_.Pane();
    c.Size = isVisible() ? (c.Side == preview::DockSide::Bottom ? height() : width()) : before.Size;
    c.LiveLimitMb = int(pacer_.LiveLimit() / preview::kMegabyte);
    choices_.SetPane(c);
}

// --- following the active document

void PreviewPane::detach() {
    for (const QMetaObject::Connection& c : windowConnections_) disconnect(c);
    windowConnections_.clear();
    if (document_) document_->RemoveListener(*this);
    document_ = nullptr;
    window_ = nullptr;
    pause_.stop();
    answer_.stop();
    pacer_.Idle();
    pageReady_ = false;
    // Serials start at 1, so no render matches 0 and one still being worked out is dropped by
    // prepared().
    wanted_ = 0;
}

void PreviewPane::follow(frmNotePad* w) {
    // Activating the window already followed keeps the page, its scroll position and its edit
    // trail. window_ turns null by itself if that window is destroyed, so the test cannot match a
    // dead one.
    if (w && w == window_ && document_) return;
    detach();
    caretElement_ = -1;
    sentCaret_.clear();
    if (!page_) return;
    // What the last document's page was refused says nothing of the next one.
    blocked_.Clear();
    blockedShow_.stop();
    blockedBar_->hide();
    window_ = w;
    if (!w) {
        setWindowTitle("Preview");
        // Blanks the page, so the last document does not stay on show with no window behind it.
        page_->ExpectLoad(QUrl("about:blank"));
        page_->load(QUrl("about:blank"));
        return;
    }
    document_ = &w->document();
    document_->AddListener(*this);
    setWindowTitle("Preview - " + Q(document_->Path()));
    {
        // These states come from the stored choices, not from a click, so the toggled handlers are
        // held back until the block ends.
        const QSignalBlocker a(scripts_), b(network_);
        scripts_->setChecked(choices_.ScriptsAllowed(document_->Path()));
        network_->setChecked(choices_.NetworkAllowed(document_->Path()));
    }
    QsciScintilla* text = w->text1();
    // Listens to the notices sent before an edit, whose positions still refer to the text as it
    // was. trail_ gathers the edits since the page's text was taken, sincePrepared_ those since
    // the render under way took its text. After 3 bytes go in at 10, what was at 50 is found at
    // 53.
    windowConnections_ << connect(
        text, &QsciScintillaBase::SCN_MODIFIED, this,
        [this](int position, int type, const char*, int len, int, int, int, int, int, int) {
            if (type & QsciScintillaBase::SC_MOD_BEFOREINSERT) {
                trail_.Inserted(position, len);
                sincePrepared_.Inserted(position, len);
            } else if (type & QsciScintillaBase::SC_MOD_BEFOREDELETE) {
                trail_.Deleted(position, len);
                sincePrepared_.Deleted(position, len);
            } else {
                // Scintilla reports the same edit again once it is done, and styling too; passing
                // those on would count one keystroke several times.
                return;
            }
            // The length before this edit: near enough for the limit.
            act(pacer_.Changed(length(), clock_.elapsed()));
        });
    windowConnections_ << connect(text, &QsciScintillaBase::SCN_UPDATEUI, this, [this](int what) {
        if (what & QsciScintillaBase::SC_UPDATE_SELECTION) {
            // Typing keeps the caret in the element already shown: only a move of the caret
            // itself brings its element into view again, or asks the page for anything.
            if (!(what & QsciScintillaBase::SC_UPDATE_CONTENT)) scrollWanted_ = true;
            caret_.start();
        }
    });
    noticeBar_->hide();
    // Kept last, because a Render verdict goes straight into render(), which reads the window, the
    // document and its path.
    act(pacer_.Shown(length()));
}

void PreviewPane::PathChanged(const Document& d) {
    setWindowTitle("Preview - " + Q(d.Path()));
    // A new folder is a new base for every reference: the page starts afresh.
    pageReady_ = false;
    documentChoicesChanged();
}

// Dropping pageReady_ turns the next render into a full load, so the changed permission holds for
// the page from its start.
void PreviewPane::documentChoicesChanged() {
    if (!document_ || !page_) return;
    pageReady_ = false;
    act(pacer_.Shown(length()));
}

Pos PreviewPane::length() const {
    return window_ ? window_->target().Length() : 0;
}

// --- rendering

void PreviewPane::act(PaneAction a) {
    switch (a) {
        case PaneAction::None:
            return;
        case PaneAction::WaitForPause:
            // Starting the timer again pushes the end back: with a pause of 300 ms and keys at 0,
            // 100 and 200 ms, PauseOver() is asked once, at 500 ms.
            pause_.start(pacer_.PauseMs());
            return;
        case PaneAction::Render:
            render();
            return;
        case PaneAction::SayTooLarge:
            showNotice(Q(pacer_.Message()), "Render Now");
            return;
        case PaneAction::SayStopped:
            showNotice(Q(pacer_.Message()), "Render Again");
            emit stopped();
            return;
    }
}

void PreviewPane::showNotice(const QString& text, const QString& button) {
    noticeText_->setText(text);
    noticeButton_->setText(button);
    noticeButton_->setVisible(!button.isEmpty());
    noticeBar_->show();
}

void PreviewPane::render() {
    if (!window_ || !page_) {
        pacer_.Idle();
        return;
    }
    // A pause still running would soon ask for the text that is being rendered now.
    pause_.stop();
    // The text as it is now; the edits made from here on are mapped from it once it is shown.
    std::string text(window_->Text().Text());
    // Must follow the copy of the text with no edit in between. Both happen on the editor's
    // thread, so none can slip in.
    sincePrepared_.Rendered();
    // Relative references need the document's folder; one without a file has none, and the base
    // stays empty.
    std::string base = document_->HasFile() ? preview::FolderAddress(document_->Path()) : "";
    const bool scripts = choices_.ScriptsAllowed(document_->Path());
    // This setting governs the document's own scripts, which run in the main world. The pane's
    // scripts run in the application world and work with it off.
    page_->settings()->setAttribute(QWebEngineSettings::JavascriptEnabled, scripts);
    // A page whose own scripts run is loaded afresh each time, so they run on the new text.
    const bool fresh = !pageReady_ || scripts;
    // A newer render replaces the one under way: if 7 is still being worked out when 8 starts, the
    // result of 7 no longer matches wanted_ and is dropped.
    wanted_ = ++serial_;
    // A QPromise cannot be copied, so the task and this function share it through a pointer.
    auto promise = std::make_shared<QPromise<Prepared>>();
    preparing_.setFuture(promise->future());
    // The task captures values and shared pointers, not the pane, so it touches no member and may
    // outlive it. shown_ is replaced whole and not altered in place, so the comparison reads a
    // stable text.
    QThreadPool::globalInstance()->start([promise, serial = serial_, shown = shown_, fresh,
                                          text = std::move(text), base = std::move(base)] {
        promise->start();
        Prepared p;
        p.Serial = serial;
        auto next = std::make_shared<preview::AnnotatedSource>(preview::AnnotateSource(text, base));
        p.Load = fresh;
        if (fresh) {
            // The three extra bytes are for the mark put in front of the markup.
            p.Bytes.reserve(qsizetype(next->Html.size()) + 3);
            // The mark says UTF-8, which is what the editor holds, whatever the document declares.
            p.Bytes.append("\xEF\xBB\xBF");
            p.Bytes.append(next->Html.data(), qsizetype(next->Html.size()));
        } else {
            p.Script = UpdateScript(serial, *shown, *next);
        }
        p.Source = std::move(next);
        // The result goes in before finish(), which is what brings prepared() to fetch it.
        promise->addResult(std::move(p));
        promise->finish();
    });
}

void PreviewPane::prepared() {
    QFuture<Prepared> done = preparing_.future();
    // A future cancelled before its result was added has nothing to take, and takeResult() needs
    // one.
    if (done.resultCount() == 0) return;
    Prepared p = done.takeResult();
    // Worked out for a document or a text the pane has left since, or for a page that stopped.
    if (p.Serial != wanted_ || !window_ || !page_ || pacer_.IsStopped()) return;
    wanted_ = 0;
    // From here on shown_ is the text taken at the start of the render, so the trail must begin
    // there too. If 2 bytes were typed at 5 in the meantime, place 20 in the page's source is 22
    // in the editor.
    trail_ = sincePrepared_;
    shown_ = std::move(p.Source);
    // Refreshes the bar even if the new page has nothing refused, so an outdated message goes
    // away.
    blockedShow_.start();
    if (p.Load) {
        // Only a page loaded afresh asks for everything again; a page updated in place still
        // lacks what was blocked before.
        blocked_.Clear();
        // A page of this same document, reloaded because its scripts run, returns to where it was.
        // For a new document or after a stop the point stays null and shownNow() leaves the scroll
        // alone.
        scrollAfterLoad_ = pageReady_ ? page_->scrollPosition() : QPointF();
        // Gives the page a time that depends on the text's length; if shownNow() has not stopped
        // this timer by then, noAnswer() ends the renderer.
        answer_.start(preview::RenderPacer::AnswerWithinMs(Pos(shown_->SourceLength)));
        load(std::move(p.Bytes));
    } else if (p.Script.isEmpty()) {
        // Runs from the event loop, after this handler has returned, because shownNow() may start
        // another render and give the watcher a new future.
        QTimer::singleShot(0, this, &PreviewPane::shownNow);
    } else {
        answer_.start(preview::RenderPacer::AnswerWithinMs(Pos(shown_->SourceLength)));
        page_->runJavaScript(p.Script, QWebEngineScript::ApplicationWorld);
    }
}

void PreviewPane::load(QByteArray bytes) {
    // The bytes are handed over before the load starts, so they are there when the page asks for
    // its address. The serial makes that address differ from the previous load's.
    PreviewProfile::Instance().Serve(std::move(bytes));
    const QUrl url(QString("%1:/%2").arg(preview::kScheme).arg(serial_));
    page_->ExpectLoad(url);
    killedByUs_ = false;
    page_->load(url);
}

void PreviewPane::said(const QString& line) {
    // A line is a word and perhaps an argument: "painted 12" gives "painted" and "12". Without a
    // space indexOf() returns -1, for which left() returns the whole line.
    const int space = line.indexOf(' ');
    const QString what = line.left(space);
    const QString arg = space < 0 ? QString() : line.mid(space + 1);
    if (what == "painted") {
        // If another render has begun since, serial_ has moved on and this answer says nothing
        // about it.
        if (arg.toULongLong() != serial_ || !window_) return;
        shownNow();
    } else if (what == "whole") {
        // The page's tree differs from what the element's markup makes: the whole text it is.
        if (arg.toULongLong() != serial_) return;
        // Both places are filled by one arg() call, so a "%2" inside the document's markup is left
        // as it is.
        page_->runJavaScript(QString("__tessary.swap(%1,%2)").arg(arg, Js(shown_->Html)),
                             QWebEngineScript::ApplicationWorld);
    } else if (what == "click") {
        bool ok = false;
        const int k = arg.toInt(&ok);
        if (ok) clicked(k);
    }
}

void PreviewPane::shownNow() {
    answer_.stop();
    // Remembers whether this was an update in place. A page that was not ready also brings the
    // caret's element into view; one updated in place stays where the user scrolled it. pageReady_
    // has to be set before followCaret(), which returns early without it.
    const bool wasReady = pageReady_;
    pageReady_ = true;
    if (!scrollAfterLoad_.isNull()) {
        page_->runJavaScript(
            QString("scrollTo(%1,%2)").arg(scrollAfterLoad_.x()).arg(scrollAfterLoad_.y()),
            QWebEngineScript::ApplicationWorld);
        scrollAfterLoad_ = QPointF();
    }
    // Forgetting the last chain makes followCaret() send it again, since the replaced markup may
    // have lost its outline.
    sentCaret_.clear();
    followCaret(!wasReady);
    emit pictureShown();
    // Comes last because the pacer may answer with another render, which should find this one
    // fully settled.
    act(pacer_.Finished(length()));
}

// --- the caret both ways

void PreviewPane::followCaret(bool scroll) {
    scrollWanted_ = false;
    // Once the trail is lost, editor places can no longer be matched with the page's text, so the
    // outline stays put until a new render resets the trail.
    if (!window_ || !page_ || !pageReady_ || trail_.Lost()) return;
    const Pos caret = window_->Text().SelStart();
    // The caret is first taken back to its place in the text the page holds, as element positions
    // refer to that text and not to the one being typed.
    const int k = preview::ElementAt(*shown_, trail_.ToShown(caret));
    QString chain;
    for (int e : preview::ElementChain(*shown_, k))
        chain += (chain.isEmpty() ? "" : ",") + QString::number(e);
    // A move within the same elements sends nothing unless their place has to come into view.
    if (chain == sentCaret_ && !scroll) return;
    sentCaret_ = chain;
    caretElement_ = k;
    // Read at each call, so a changed palette reaches the page with the next outline. The colour
    // name, digits and commas need no escaping in the script.
    const QColor c = palette().color(QPalette::Highlight);
    page_->runJavaScript(QString("__tessary.colour('%1');__tessary.caret([%2],%3)")
                             .arg(c.name(), chain, scroll ? "true" : "false"),
                         QWebEngineScript::ApplicationWorld);
}

void PreviewPane::clicked(int k) {
    // The number comes from the page and is checked against the elements now shown before it is
    // used as an index.
    if (!window_ || k < 0 || std::size_t(k) >= shown_->Elements.size() || trail_.Lost()) return;
    // Start counts in the page's text: with 10 bytes typed before it since, a start of 120 becomes
    // 130 in the editor.
    const Pos at = trail_.ToCurrent(shown_->Elements[std::size_t(k)].Start);
    window_->Text().SetSelection(at, 0);
    window_->text1()->SendScintilla(QsciScintillaBase::SCI_SCROLLCARET);
    window_->text1()->setFocus();
    // The element clicked is already in view.
    scrollWanted_ = false;
    caret_.stop();
    followCaret(false);
}

// --- what the page may reach

void PreviewPane::linkFollowed(const QUrl& url) {
    if (!document_) return;
    Editor& ed = app_.editor();
    // A document without a file passes an empty path. The callback lets the decision depend on
    // whether the target is listed in the project.
    const preview::LinkDecision d = preview::DecideLink(
        S(url.toString(QUrl::FullyEncoded)), document_->HasFile() ? document_->Path() : "",
        [&ed](const std::string& p) { return ed.Projects().ProjectListContains(p); });
    switch (d.Target) {
        case preview::LinkTarget::Ignore:
            return;
        case preview::LinkTarget::SamePage:
            page_->runJavaScript("__tessary.fragment(" + Js(d.Fragment) + ")",
                                 QWebEngineScript::ApplicationWorld);
            return;
        case preview::LinkTarget::Editor:
            // A file already open has its window shown, so following a link does not open it
            // twice.
            for (DocumentWindow* w : ed.Documents().OpenWindows())
                if (Document* doc = ed.Documents().Of(*w); doc && doc->Path() == d.Path) {
                    w->Show();
                    return;
                }
            ed.Projects().OpenFileInEditor(d.Path);
            return;
        case preview::LinkTarget::Browser:
            RunExternalProgram(ed, ed.Programs().BrowserPath, d.Url);
            return;
    }
}

void PreviewPane::blocked(const QUrl& url) {
    blocked_.Add(S(url.toString()));
    blockedShow_.start();
}

// --- when the engine stops

void PreviewPane::noAnswer() {
    if (!page_) return;
    // The renderer is busy in the page's own scripts; ending it is the only way to stop them.
    const qint64 pid = page_->renderProcessPid();
    // Set before the kill, because the engine reports the death later and renderProcessEnded()
    // would otherwise show a second notice over the one from here.
    killedByUs_ = true;
    act(pacer_.Stopped(preview::StopReason::NoAnswer, 0, length()));
    pageReady_ = false;
    // The test matters: kill() with 0 signals the caller's whole process group, and with a
    // negative number another group or more.
    if (pid > 0) ::kill(pid_t(pid), SIGKILL);
}

void PreviewPane::renderProcessEnded(int status, int exitCode) {
    answer_.stop();
    pageReady_ = false;
    // The stop was already told by noAnswer(). The flag is used up here, so the next end of a
    // renderer is reported.
    if (killedByUs_) {
        killedByUs_ = false;
        return;
    }
    // A status other than killed counts as a crash, a normal exit included, since the page is gone
    // either way.
    act(pacer_.Stopped(status == QWebEnginePage::KilledTerminationStatus
                           ? preview::StopReason::Killed
                           : preview::StopReason::Crashed,
                       exitCode, length()));
}

QString PreviewPane::notice() const {
    if (!page_) return unavailable_->text();
    // isHidden() asks about the bar itself, so the text is still returned while the pane is off
    // screen.
    return noticeBar_->isHidden() ? QString() : noticeText_->text();
}

QString PreviewPane::blockedNotice() const {
    return blockedBar_->isHidden() ? QString() : blockedText_->text();
}

}  // namespace tessary::app

TESSARY_COMMAND(previewpanemnu) {
    tessary::app::PreviewPane::Instance(app).Toggle();
}

// The pane comes back at start-up where the user left it shown.
TESSARY_COMMAND(DocumentWindowCreated) {
    frmMDI& main = app.mainWindow();
    // The property marks the main window as dealt with, so later document windows do not bring
    // back a pane the user has since closed.
    if (main.property("previewPaneRestored").toBool()) return;
    main.setProperty("previewPaneRestored", true);
    if (tessary::preview::PreviewChoices(app.settings()).Pane().Shown)
        QTimer::singleShot(0, &main, [&app] {
            auto& pane = tessary::app::PreviewPane::Instance(app);
            // Toggle() would hide a pane that something else has shown before this deferred call
            // runs.
            if (pane.isHidden()) pane.Toggle();
        });
}
