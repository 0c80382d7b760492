/*
 * Runs one check or search at a time on a worker thread and lists what it finds in a tool window,
 * from which a click leads to the text. Start (one document) and StartSite (many files) cancel the
 * previous job, clear its marks and hand a new Job to beginJob. The worker fills that Job and
 * posts it back to finished, which accepts it only if it is still the one in job_. From then on
 * kind_ decides which results count: rows_ with document_, or siteFiles_. Edits to a watched
 * document make its rows out of date and remove the marks they touch.
 */
#include "app/analysis/check_window.h"

#include <Qsci/qsciscintilla.h>

#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QThread>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "app/documents/frm_notepad.h"
#include "app/shell/app.h"
#include "app/shell/commands.h"
#include "app/shell/frm_mdi.h"
#include "app/shell/qt_seams.h"
#include "core/analysis/html_check.h"
#include "core/analysis/link_check.h"
#include "core/documents/document_table.h"
#include "core/shell/editor.h"
#include "core/site/site.h"

using namespace tessary;
using namespace tessary::analysis;
using tessary::app::Q;

namespace {

// Becomes null by itself when the main window, its parent, destroys the window, so Show then
// builds a new one and Loaded gives null.
QPointer<frmCheck> g_window;

// Holds an index, not a text offset: into rows_ for a document's check, into the file's Rows for a
// site job.
constexpr int kOffsetRole = Qt::UserRole;
// A site row: its file's index in the job's files, and its index there (-1 on a file's row).
constexpr int kFileRole = Qt::UserRole + 1;

bool IsSiteKind(frmCheck::Kind k) {
    return k == frmCheck::Kind::Site || k == frmCheck::Kind::Search;
}

// Cancel passes kind_, so Start and StartSite call Cancel before they set the new kind.
const char* CancelledText(frmCheck::Kind k) {
    switch (k) {
        case frmCheck::Kind::Html:
            return "Check HTML was cancelled.";
        case frmCheck::Kind::Links:
            return "Check Links was cancelled.";
        case frmCheck::Kind::Site:
            return "Check Site was cancelled.";
        case frmCheck::Kind::Search:
            return "Find in Files was cancelled.";
    }
    // Reached only by a value outside the enum; with no default case, a compiler can warn when a
    // new kind is left out.
    return "";
}

int IndicatorFor(CheckSeverity s) {
    switch (s) {
        case CheckSeverity::Error:
            return frmCheck::kErrorIndicator;
        case CheckSeverity::Warning:
            return frmCheck::kWarningIndicator;
        case CheckSeverity::Info:
            return frmCheck::kInfoIndicator;
    }
    return frmCheck::kInfoIndicator;
}

// Indicators, not styles: QuickCheck's colours stay as they are.
void DefineIndicators(QsciScintilla& sci) {
    struct Look {
        int indicator, style;
        long colour;  // 0x00BBGGRR
    };
    // Red is the lowest byte: 0x0080F0 is red F0, green 80, blue 00, an orange, and 0xC08000 is
    // mostly blue.
    const Look looks[] = {
        {frmCheck::kErrorIndicator, QsciScintillaBase::INDIC_SQUIGGLE, 0x0000E0},
        {frmCheck::kWarningIndicator, QsciScintillaBase::INDIC_SQUIGGLE, 0x0080F0},
        {frmCheck::kInfoIndicator, QsciScintillaBase::INDIC_DOTS, 0xC08000}};
    for (const Look& l : looks) {
        sci.SendScintilla(QsciScintillaBase::SCI_INDICSETSTYLE, l.indicator, l.style);
        sci.SendScintilla(QsciScintillaBase::SCI_INDICSETFORE, l.indicator, l.colour);
        // Draws the mark beneath the text, so that the characters stay readable.
        sci.SendScintilla(QsciScintillaBase::SCI_INDICSETUNDER, l.indicator, long(1));
    }
}

}  // namespace

// Shared by the window and its worker, so a cancelled job lives on until its worker lets go of it.
// The inputs are set before the thread starts and the reports are read only after the worker has
// posted the job back; while it runs, the two sides meet only in progress.
struct frmCheck::Job {
    Kind kind = Kind::Html;
    std::string text;
    std::string path;
    HtmlCheckOptions options;
    CheckProgress progress;
    CheckReport report;
    SiteJob site;
    site::SiteReport siteReport;
};

frmCheck::frmCheck(app::App& app) : QWidget(&app.mainWindow(), Qt::Tool), app_(app) {
    setObjectName("frmCheck");
    setWindowTitle("Check Results");
    auto* v = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    style_ = new QCheckBox("Show &style warnings", this);
    style_->setObjectName("chkStyleWarnings");
    progress_ = new QProgressBar(this);
    progress_->setObjectName("prgCheck");
    // The scale is in thousandths, which showProgress computes.
    progress_->setRange(0, 1000);
    progress_->setAccessibleName("Progress");
    progress_->setVisible(false);
    cancel_ = new QPushButton("&Cancel", this);
    cancel_->setObjectName("cmdCancel");
    cancel_->setEnabled(false);
    top->addWidget(style_);
    top->addStretch(1);
    top->addWidget(progress_);
    top->addWidget(cancel_);
    v->addLayout(top);
    list_ = new QTreeWidget(this);
    list_->setObjectName("lstResults");
    list_->setAccessibleName("Results");
    list_->setRootIsDecorated(false);
    list_->setUniformRowHeights(true);
    list_->setHeaderLabels({"Line", "Column", "Severity", "Message"});
    list_->header()->setStretchLastSection(true);
    list_->setColumnWidth(0, 60);
    list_->setColumnWidth(1, 60);
    list_->setColumnWidth(2, 70);
    v->addWidget(list_, 1);
    summary_ = new QLabel(this);
    summary_->setObjectName("lblSummary");
    summary_->setWordWrap(true);
    summary_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    v->addWidget(summary_);
    resize(640, 320);

    poll_ = new QTimer(this);
    // Ten looks a second at the job's counters; beginJob starts the timer, Cancel and finished
    // stop it.
    poll_->setInterval(100);
    connect(poll_, &QTimer::timeout, this, [this] { showProgress(); });
    connect(cancel_, &QPushButton::clicked, this, [this] { Cancel(); });
    // Clicking and activating (the Enter key, for instance) both lead to the row. One gesture may
    // raise both signals, which just selects the same place again.
    connect(list_, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem* item) { Choose(item); });
    connect(list_, &QTreeWidget::itemActivated, this,
            [this](QTreeWidgetItem* item) { Choose(item); });
    // The style switch checks the same document again when it was checked for its HTML.
    connect(style_, &QCheckBox::toggled, this, [this] {
        if (kind_ == Kind::Html && document_) Start(Kind::Html, document_);
    });
}

frmCheck::~frmCheck() {
    // A worker only touches its own job, but the window must not go while one could still post.
    if (job_) job_->progress.Cancel = true;
    // Cancelled workers are in this list too, not only the one of job_, and the wait lasts until
    // each has returned. A worker passes the window's pointer to invokeMethod, so the window has
    // to outlive that call.
    for (const QPointer<QThread>& t : threads_) {
        if (t) t->wait();
    }
    clearIndicators();
}

// The place is worked out only when the window is created; later calls leave it where the user has
// put it.
frmCheck& frmCheck::Show(app::App& app) {
    if (!g_window) {
        g_window = new frmCheck(app);
        // First shown along the bottom of the main window, where it hides the least of a document.
        const QRect main = app.mainWindow().frameGeometry();
        QRect place(QPoint(main.left(), main.bottom() - g_window->height()), g_window->size());
        if (const QScreen* screen = app.mainWindow().screen()) {
            const QRect avail = screen->availableGeometry();
            // The inner max keeps the upper bound from falling below the lower one, which
            // std::clamp requires, when the window is taller than the screen. With a screen from 0
            // to 1039 and a height of 320, the top is kept within 0 to 719.
            place.moveTop(std::clamp(place.top(), avail.top(),
                                     std::max(avail.top(), avail.bottom() - place.height())));
            place.moveLeft(std::clamp(place.left(), avail.left(),
                                      std::max(avail.left(), avail.right() - place.width())));
        }
        g_window->move(place.topLeft());
    }
    g_window->show();
    g_window->raise();
    return *g_window;
}

// Never creates the window, unlike Show.
frmCheck* frmCheck::Loaded() {
    return g_window.data();
}

// The order matters: clearIndicators works on document_, which is still the previously checked
// document until watch replaces it.
void frmCheck::Start(Kind kind, frmNotePad* document) {
    if (!document) return;
    Cancel();
    clearIndicators();
    kind_ = kind;
    watch(document);
    auto job = std::make_shared<Job>();
    job->kind = kind;
    // The worker reads its own copy: the document can be edited or closed meanwhile.
    job->text = std::string(document->target().Text());
    const Document& d = document->document();
    // A document without a file gives an empty path.
    job->path = d.HasFile() ? d.Path() : std::string();
    job->options.StyleWarnings = style_->isChecked();
    job->options.Encoding = d.Encoding();
    beginJob(job, kind == Kind::Html ? "Checking the HTML..." : "Checking the links...");
}

// The old marks are cleared first, while document_ still names the document that carries them.
// Afterwards it is null, so closeEvent and clearIndicators leave documents alone.
void frmCheck::StartSite(Kind kind, SiteJob work) {
    Cancel();
    clearIndicators();
    kind_ = kind;
    // No one document is checked: its closing or edits say nothing of these rows.
    disconnect(editWatch_);
    if (document_) disconnect(document_, &QObject::destroyed, this, nullptr);
    document_ = nullptr;
    auto job = std::make_shared<Job>();
    job->kind = kind;
    job->site = std::move(work);
    beginJob(job, kind == Kind::Site ? "Checking the site..." : "Searching the files...");
}

// Expects that no job is running, which both callers ensure through Cancel. It empties the earlier
// results and resets the flags before the thread starts, so nothing of the last check shows beside
// the new one.
void frmCheck::beginJob(const std::shared_ptr<Job>& job, const char* running) {
    job_ = job;
    rows_.clear();
    siteFiles_.clear();
    list_->clear();
    const bool site = IsSiteKind(job->kind);
    list_->setRootIsDecorated(site);
    style_->setVisible(!site);
    outOfDate_ = documentClosed_ = editedDuringCheck_ = false;
    reportSummary_.clear();
    summary_->setText(running);
    progress_->setValue(0);
    progress_->setVisible(true);
    cancel_->setEnabled(true);
    poll_->start();

    // The closure holds a guarded pointer rather than this, because the posted call may come up
    // after the window is gone.
    QPointer<frmCheck> self(this);
    QThread* thread = QThread::create([job, self] {
        // A site function, when set, decides the branch whatever the kind; finished makes the same
        // test, so the report it reads is the one filled here.
        if (job->site)
            job->siteReport = job->site(job->progress);
        else if (job->kind == Kind::Html)
            job->report = CheckHtml(job->text, job->options, &job->progress);
        else
            job->report = CheckLinks(job->text, job->path, &job->progress);
        // Delivered on the window's thread, and dropped if the window is gone by then.
        QMetaObject::invokeMethod(
            self.data(),
            [self, job] {
                if (self) self->finished(job);
            },
            Qt::QueuedConnection);
    });
    // Connected before the start, so that even a very short run is noticed. Deleting the thread
    // object also nulls its entry in threads_.
    connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    // Drops the entries of threads already deleted; otherwise the list would grow with every
    // check.
    threads_.erase(std::remove_if(threads_.begin(), threads_.end(),
                                  [](const QPointer<QThread>& t) { return t.isNull(); }),
                   threads_.end());
    threads_.push_back(thread);
    thread->start(QThread::LowPriority);
}

// Only the running job ends here: finished rows and their marks stay, and showing the window again
// brings them back.
void frmCheck::closeEvent(QCloseEvent* e) {
    Cancel();
    QWidget::closeEvent(e);
    if (document_) document_->Show();
}

// Does not wait for the worker. It raises the flag and gives up the window's share of the job; a
// result that still arrives is turned away in finished. With no job running it changes nothing, so
// a finished report keeps its summary.
void frmCheck::Cancel() {
    if (!job_) return;
    job_->progress.Cancel = true;
    job_.reset();
    poll_->stop();
    progress_->setVisible(false);
    cancel_->setEnabled(false);
    summary_->setText(CancelledText(kind_));
}

void frmCheck::showProgress() {
    if (!job_) return;
    // A total of 0 means the amount of work is not known yet and shows an empty bar. With 3 of 8
    // done the value is 3 * 1000 / 8 = 375; the minimum holds it at 1000 should done pass the
    // total.
    const Pos total = job_->progress.Total.load(), done = job_->progress.Done.load();
    progress_->setValue(total > 0 ? int(std::min<Pos>(1000, done * 1000 / total)) : 0);
}

void frmCheck::finished(const std::shared_ptr<Job>& job) {
    if (job != job_) return;  // an earlier, cancelled check
    // Must come before updateSummary, which does nothing while job_ is set.
    job_.reset();
    poll_->stop();
    progress_->setVisible(false);
    cancel_->setEnabled(false);
    if (job->site) {
        // Moved into the window first, because showSiteRows and later chooseSiteRow read
        // siteFiles_ and not the job.
        siteFiles_ = std::move(job->siteReport.Files);
        reportSummary_ = job->siteReport.Summary;
        showSiteRows();
        updateSummary();
        emit checkFinished();
        return;
    }
    rows_ = std::move(job->report.Rows);
    reportSummary_ = job->report.Summary;
    // Edits made while the worker ran leave the rows listed, but none of them is marked in the
    // text.
    outOfDate_ = editedDuringCheck_;
    documentClosed_ = document_.isNull();

    QList<QTreeWidgetItem*> items;
    items.reserve(qsizetype(rows_.size()));
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        const CheckRow& r = rows_[i];
        auto* item = new QTreeWidgetItem(
            QStringList{QString::number(r.Line), QString::number(r.Column),
                        QString::fromLatin1(SeverityName(r.Severity).data(),
                                            qsizetype(SeverityName(r.Severity).size())),
                        Q(r.Message)});
        item->setData(0, kOffsetRole, qulonglong(i));
        items << item;
    }
    list_->addTopLevelItems(items);

    // Marks only what still stands where the check saw it.
    if (document_ && !outOfDate_) {
        QsciScintilla& sci = *document_->text1();
        DefineIndicators(sci);
        const Pos length = document_->target().Length();
        for (const CheckRow& r : rows_) {
            const Pos from = std::clamp<Pos>(r.Offset, 0, length);
            // A row of length 0 is marked over one position so that it can be seen, and no mark
            // passes the end. In a text of length 100, a row at 98 with length 5 gets 2, and a row
            // at 100 has no room and is skipped.
            const Pos len = std::clamp<Pos>(std::max<Pos>(r.Length, 1), 0, length - from);
            if (len <= 0) continue;
            // Scintilla fills and clears ranges for its current indicator, so this has to precede
            // each fill.
            sci.SendScintilla(QsciScintillaBase::SCI_SETINDICATORCURRENT, IndicatorFor(r.Severity));
            sci.SendScintilla(QsciScintillaBase::SCI_INDICATORFILLRANGE, long(from), long(len));
        }
    }
    updateSummary();
    emit checkFinished();
}

// While a check runs, the label keeps its running text. A closed document takes precedence over a
// changed one, so at most one notice stands before the summary.
void frmCheck::updateSummary() {
    if (job_) return;
    QString text = Q(reportSummary_);
    if (documentClosed_)
        text = "The checked document was closed. " + text;
    else if (outOfDate_)
        text = "Out of date: the document was changed after the check. " + text;
    summary_->setText(text);
}

void frmCheck::watch(frmNotePad* document) {
    // Checking the same document again keeps its connections; connecting once more would report
    // each edit twice.
    if (document_ == document) return;
    disconnect(editWatch_);
    if (document_) disconnect(document_, &QObject::destroyed, this, nullptr);
    document_ = document;
    editWatch_ = connect(
        document->text1(), &QsciScintillaBase::SCN_MODIFIED, this,
        [this](int position, int type, const char*, int length, int, int, int, int, int, int) {
            // The control sends this signal for other changes too, indicators among them, so
            // without the test the window's own marks would count as edits. Taking only the
            // notices sent before a change also gives one call for each insertion or deletion.
            if (type &
                (QsciScintillaBase::SC_MOD_BEFOREINSERT | QsciScintillaBase::SC_MOD_BEFOREDELETE))
                documentEdited(position, length);
        });
    connect(document, &QObject::destroyed, this, [this] {
        documentClosed_ = true;
        updateSummary();
    });
}

void frmCheck::documentEdited(long position, long length) {
    // No marks need removing here: Start cleared them, and finished sets none after an edit during
    // the check.
    if (job_) {
        editedDuringCheck_ = true;
        return;
    }
    if (!outOfDate_ && !rows_.empty()) {
        outOfDate_ = true;
        updateSummary();
    }
    // After the edit has happened, the marks it touched go.
    QPointer<frmNotePad> doc = document_;
    // The zero timer fires once control is back in the event loop. The document may close before
    // then, hence the guarded pointer and the test.
    QTimer::singleShot(0, this, [doc, position, length] {
        if (!doc) return;
        QsciScintilla& sci = *doc->text1();
        const long n = long(doc->target().Length());
        for (int ind : {kErrorIndicator, kWarningIndicator, kInfoIndicator}) {
            sci.SendScintilla(QsciScintillaBase::SCI_SETINDICATORCURRENT, ind);
            // Looks at the character before the edit, at its position, and one edit length
            // further. After 3 characters are inserted at 10, these are 9, 10 and 13, so marks on
            // either side of the new text are found.
            for (long p : {position - 1, position, position + length}) {
                if (p < 0 || p >= n) continue;
                // Where the indicator is absent, start and end would give the bounds of the
                // unmarked gap, so only a set position goes on. The whole run is then cleared, not
                // just the edited part.
                if (!sci.SendScintilla(QsciScintillaBase::SCI_INDICATORVALUEAT, ind, p)) continue;
                const long from = sci.SendScintilla(QsciScintillaBase::SCI_INDICATORSTART, ind, p);
                const long to = sci.SendScintilla(QsciScintillaBase::SCI_INDICATOREND, ind, p);
                sci.SendScintilla(QsciScintillaBase::SCI_INDICATORCLEARRANGE, from, to - from);
            }
        }
    });
}

// Clears just this window's three indicators over the whole text; other styling and indicators
// stay. It must run while document_ still names the marked document.
void frmCheck::clearIndicators() {
    if (!document_) return;
    QsciScintilla& sci = *document_->text1();
    const long n = long(document_->target().Length());
    for (int ind : {kErrorIndicator, kWarningIndicator, kInfoIndicator}) {
        sci.SendScintilla(QsciScintillaBase::SCI_SETINDICATORCURRENT, ind);
        sci.SendScintilla(QsciScintillaBase::SCI_INDICATORCLEARRANGE, long(0), n);
    }
}

// Builds two levels: a row for each file with its count, such as "index.htm (3)", and its findings
// beneath. Every item carries the file's index, so chooseSiteRow need not look at the parent.
void frmCheck::showSiteRows() {
    QList<QTreeWidgetItem*> files;
    for (std::size_t f = 0; f < siteFiles_.size(); ++f) {
        const site::SiteFileRows& file = siteFiles_[f];
        auto* top = new QTreeWidgetItem(
            QStringList{Q(file.Display) + QString(" (%1)").arg(file.Rows.size())});
        top->setData(0, kFileRole, qulonglong(f));
        top->setData(0, kOffsetRole, qlonglong(-1));
        QList<QTreeWidgetItem*> rows;
        rows.reserve(qsizetype(file.Rows.size()));
        for (std::size_t i = 0; i < file.Rows.size(); ++i) {
            const CheckRow& r = file.Rows[i];
            // Search hits leave the severity column blank.
            const std::string_view severity =
                kind_ == Kind::Search ? std::string_view() : SeverityName(r.Severity);
            auto* item = new QTreeWidgetItem(QStringList{
                QString::number(r.Line), QString::number(r.Column),
                QString::fromLatin1(severity.data(), qsizetype(severity.size())), Q(r.Message)});
            item->setData(0, kFileRole, qulonglong(f));
            item->setData(0, kOffsetRole, qlonglong(i));
            rows << item;
        }
        top->addChildren(rows);
        files << top;
    }
    list_->addTopLevelItems(files);
    // A file's row spans the columns only once it is in the tree.
    for (QTreeWidgetItem* top : files) top->setFirstColumnSpanned(true);
    list_->expandAll();
}

void frmCheck::chooseSiteRow(QTreeWidgetItem* item) {
    const std::size_t f = std::size_t(item->data(0, kFileRole).toULongLong());
    if (f >= siteFiles_.size()) return;
    const site::SiteFileRows& file = siteFiles_[f];
    // Read as signed, so that the -1 of a file's row survives.
    const qlonglong i = item->data(0, kOffsetRole).toLongLong();
    // The file's own row leads to the file's first row.
    const CheckRow* row = i >= 0 && std::size_t(i) < file.Rows.size() ? &file.Rows[std::size_t(i)]
                          : file.Rows.empty()                         ? nullptr
                                                                      : &file.Rows.front();
    // Run before and after opening: the first call finds a document already open, the second the
    // one just opened. Both sides are compared as absolute paths, a relative one being resolved
    // against the current folder.
    auto openAt = [&]() -> Document* {
        for (Document* d : app_.editor().Documents().OpenDocuments())
            if (d->HasFile() && d->Window() &&
                site::AbsolutePath(d->Path(), QDir::currentPath().toStdString()) == file.Path)
                return d;
        return nullptr;
    };
    Document* d = openAt();
    if (!d) {
        // Looking at a result leaves the project as it was: a file found in the folder does not
        // join it, and one the project lists in another spelling is not listed twice.
        app_.editor().Projects().OpenListedFile(file.Path);
        d = openAt();
    }
    // Still null when the file could not be opened, for example because it was deleted since the
    // search; the click then does nothing.
    if (!d || !d->Window()) return;
    d->Window()->Show();
    if (!row) return;
    // Rows give lines and columns: the text may have been read from the file, or edited since.
    TextTarget& text = d->Window()->Text();
    LineColumnMap map(text.Text());
    const Pos at = map.OffsetOf(row->Line, row->Column);
    // The length is cut at the end of the present text: at 96 of 100, a row of length 10 selects
    // 4.
    text.SetSelection(at, std::min<Pos>(row->Length, text.Length() - at));
}

// kind_ always fits the listed items, because beginJob empties the list whenever a new kind is
// set.
void frmCheck::Choose(QTreeWidgetItem* item) {
    if (item && IsSiteKind(kind_)) {
        chooseSiteRow(item);
        return;
    }
    if (!item || !document_) return;
    const std::size_t i = std::size_t(item->data(0, kOffsetRole).toULongLong());
    if (i >= rows_.size()) return;
    const CheckRow& r = rows_[i];
    document_->Show();
    document_->target().SetSelection(r.Offset, r.Length);
}

// The active document is preferred to w; with neither, the results window is not even opened.
TESSARY_COMMAND(checkhtmlmnu) {
    frmNotePad* doc = app.activeNotePad() ? app.activeNotePad() : w;
    if (!doc) return;
    frmCheck::Show(app).Start(frmCheck::Kind::Html, doc);
}

// Shares the one window with Check HTML, so starting either cancels the other if it is still
// running.
TESSARY_COMMAND(checklinksmnu) {
    frmNotePad* doc = app.activeNotePad() ? app.activeNotePad() : w;
    if (!doc) return;
    frmCheck::Show(app).Start(frmCheck::Kind::Links, doc);
}
