/*
 * Takes a publish from menu command to report. PublishEntries prepares the request on the calling
 * thread, opens the settings dialog when settings are needed and begins again once they are saved,
 * then passes the result to Start. Start runs the transfer on a worker thread that shares one Job
 * with the window. The worker fills in progress and summary, a timer shows the progress and
 * answers the worker's questions on the window's thread, and a queued call to finished ends the
 * run. A non-null job_ means a publish is running, from Start until finished.
 */
#include "app/projects/publish_forms.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QThread>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "app/projects/proj_man_frm.h"
#include "app/shell/app.h"
#include "app/shell/commands.h"
#include "app/shell/dialog_rules.h"
#include "app/shell/frm_mdi.h"
#include "app/shell/qt_seams.h"
#include "app/wizards/field_label.h"
#include "core/publish/publish_paths.h"
#include "core/publish/publish_relay.h"
#include "core/shell/editor.h"

using namespace tessary;
using namespace tessary::app;
using namespace tessary::publish;

namespace {

// QPointers, so they turn null by themselves when the dialog or the window is destroyed.
QPointer<PublishSettingsFrm> g_settings;
QPointer<PublishFrm> g_publish;

// The order has to match the numeric values of Login: the combo index is cast to Login and back
// without a table.
const char* const kLoginChoices[] = {"SSH agent or default key", "Key file", "Password"};

std::string CurrentDirectory() {
    return S(QDir::currentPath());
}

QPushButton* Button(const char* name, const QString& caption, QWidget* parent) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    return b;
}

// NotSent and Refused show their reason alone; an outcome without a case of its own counts as a
// failure and gets the "failed: " prefix.
QString OutcomeText(const FileReport& r) {
    switch (r.Outcome) {
        case FileOutcome::Sent:
            return "sent";
        case FileOutcome::Unchanged:
            return "unchanged, skipped";
        case FileOutcome::NotReplaced:
            return Q("left as it is: " + r.Reason);
        case FileOutcome::NotSent:
        case FileOutcome::Refused:
            return Q(r.Reason);
        default:
            return Q("failed: " + r.Reason);
    }
}

}  // namespace

// --- PublishSettingsFrm

PublishSettingsFrm::PublishSettingsFrm(App& app, std::string settingsPath,
                                       const PublishTarget& target, QWidget* parent)
    : QDialog(parent, OneSizeDialogFlags()),
      app_(app),
      path_(std::move(settingsPath)),
      loaded_(target) {
    setObjectName("PublishSettingsFrm");
    setWindowTitle("Publish Settings");
    // The dialog is deleted once it is closed, and that empties g_settings, so nobody may hold a
    // plain pointer to it past that point.
    setAttribute(Qt::WA_DeleteOnClose);
    auto* v = new QVBoxLayout(this);
    auto* g = new QGridLayout;
    int row = 0;
    // Lays out one row and moves `row` on. The field spans two columns unless a widget stands
    // beside it; the check box further down uses the same counter.
    auto add = [&](const QString& caption, QWidget* field, QWidget* beside = nullptr) {
        g->addWidget(FieldLabel(caption, field, this), row, 0);
        g->addWidget(field, row, 1, 1, beside ? 1 : 2);
        if (beside) g->addWidget(beside, row, 2);
        ++row;
    };
    host_ = new QLineEdit(Q(target.Host), this);
    host_->setObjectName("host");
    host_->setMinimumWidth(320);
    add("&Host:", host_);
    port_ = new QSpinBox(this);
    port_->setObjectName("port");
    port_->setRange(1, 65535);
    // A stored port out of range becomes 22. Without this test the spin box would clamp it,
    // turning 0 into 1 and 70000 into 65535.
    port_->setValue(target.Port >= 1 && target.Port <= 65535 ? target.Port : 22);
    add("&Port:", port_);
    user_ = new QLineEdit(Q(target.User), this);
    user_->setObjectName("user");
    add("&User:", user_);
    folder_ = new QLineEdit(Q(target.Folder), this);
    folder_->setObjectName("folder");
    folder_->setPlaceholderText("the folder the server logs you into");
    add("Remote &folder:", folder_);
    login_ = new QComboBox(this);
    login_->setObjectName("login");
    for (const char* c : kLoginChoices) login_->addItem(c);
    login_->setCurrentIndex(int(target.Method));
    add("&Log in with:", login_);
    keyFile_ = new QLineEdit(Q(target.KeyFile), this);
    keyFile_->setObjectName("keyFile");
    browse_ = Button("browse", "&Browse...", this);
    add("&Key file:", keyFile_, browse_);
    keep_ = new QCheckBox("&Remember the password in the desktop's keyring", this);
    keep_->setObjectName("keepPassword");
    keep_->setChecked(target.KeepPassword);
    g->addWidget(keep_, row++, 1, 1, 2);
    timeout_ = new QSpinBox(this);
    timeout_->setObjectName("timeout");
    timeout_->setRange(1, 3600);
    timeout_->setSuffix(" s");
    // Zero or a negative timeout becomes 30 seconds; a value above 3600 is cut to 3600 by the spin
    // box.
    timeout_->setValue(target.TimeoutSeconds >= 1 ? target.TimeoutSeconds : 30);
    add("&Timeout:", timeout_);
    v->addLayout(g);
    auto* where = new QLabel(Q("Kept in " + path_ + ", beside the project file."), this);
    where->setWordWrap(true);
    v->addWidget(where);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    QPushButton* ok = Button("OK", "OK", this);
    ok->setDefault(true);
    QPushButton* cancel = Button("Cancel", "Cancel", this);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    v->addLayout(buttons);
    KeepOneSize(this);

    connect(ok, &QPushButton::clicked, this, &PublishSettingsFrm::ok);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(browse_, &QPushButton::clicked, this, &PublishSettingsFrm::browse);
    connect(login_, &QComboBox::currentIndexChanged, this, &PublishSettingsFrm::loginChanged);
    // The combo's index was set before its signal was connected, so the first enabling of the
    // dependent fields has to be done by hand.
    loginChanged();
}

// Starts from the loaded target, so that a setting without a field here survives a save. Host and
// user are trimmed; folder and key file are taken as typed, since a path may contain spaces at its
// ends.
PublishTarget PublishSettingsFrm::target() const {
    PublishTarget t = loaded_;
    t.Host = S(host_->text().trimmed());
    t.Port = port_->value();
    t.User = S(user_->text().trimmed());
    t.Folder = S(folder_->text());
    t.Method = Login(login_->currentIndex());
    t.KeyFile = S(keyFile_->text());
    t.KeepPassword = keep_->isChecked();
    t.TimeoutSeconds = timeout_->value();
    return t;
}

// A failed save leaves the dialog open with what was typed. The accepted signal, and with it the
// `saved` callback of ShowFor, comes only after a successful save.
void PublishSettingsFrm::ok() {
    if (SavePublishSettings(path_, target(), app_.editor().prompts(), *app_.publishing().secrets))
        accept();
}

void PublishSettingsFrm::browse() {
    FileDialogState state;
    state.Title = "Choose The Private Key";
    state.Filter = "All Files (*)|*";
    state.DefaultExt.clear();
    // With an empty field the file dialog starts at a usual key name in the home folder. That is
    // only a suggestion: the field changes only when the file dialog is confirmed.
    state.FileName =
        keyFile_->text().isEmpty() ? S(QDir::homePath()) + "/.ssh/id_ed25519" : S(keyFile_->text());
    if (app_.editor().prompts().ShowFileDialog(FileDialogKind::Open, state))
        keyFile_->setText(Q(state.FileName));
}

// Disabling a field does not clear it, and target() reads disabled fields too, so switching the
// login method back and forth loses nothing.
void PublishSettingsFrm::loginChanged() {
    const auto method = Login(login_->currentIndex());
    keyFile_->setEnabled(method == Login::KeyFile);
    browse_->setEnabled(method == Login::KeyFile);
    keep_->setEnabled(method == Login::Password);
}

void PublishSettingsFrm::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    OrderTabChainByPosition(this);
}

bool PublishSettingsFrm::ShowFor(App& app, QWidget* parent, std::function<void()> saved) {
    // An open dialog is only brought forward; it keeps the `saved` callback it was opened with.
    if (g_settings) {
        g_settings->raise();
        g_settings->activateWindow();
        return true;
    }
    const std::string project = app.editor().Projects().CurrentProjectPath;
    // The settings file's path is derived from the project file, so a project without one has no
    // place for it.
    if (project.empty() || project == kUntitledProject) {
        app.editor().prompts().Message(kPublishNeedsSavedProject, kAppTitle, MsgIcon::Information);
        return false;
    }
    const std::string path = TargetSettingsPath(ProjectFileOf(project, CurrentDirectory()));
    const TargetFileRead read = ReadTargetFile(path);
    // Without a complete Target the dialog starts from what Read holds. The current user's name is
    // filled in only when the file is missing, so an empty user in an existing file stays empty.
    PublishTarget t = read.Target ? *read.Target : read.Read;
    if (read.Missing) t.User = CurrentUserName();
    g_settings = new PublishSettingsFrm(app, path, t, parent);
    if (saved) connect(g_settings.data(), &QDialog::accepted, g_settings.data(), saved);
    // open() returns at once: true means that the dialog is up, not that anything was saved.
    // Whatever depends on the settings belongs in `saved`.
    g_settings->open();
    return true;
}

PublishSettingsFrm* PublishSettingsFrm::Shown() {
    return g_settings.data();
}

// --- PublishPasswordFrm

PublishPasswordFrm::PublishPasswordFrm(const SecretQuestion& q, QWidget* parent)
    : QDialog(parent, OneSizeDialogFlags()) {
    setObjectName("PublishPasswordFrm");
    setWindowTitle("Publish");
    auto* v = new QVBoxLayout(this);
    field_ = new QLineEdit(this);
    field_->setObjectName("password");
    field_->setEchoMode(QLineEdit::Password);
    field_->setMinimumWidth(320);
    QLabel* label = FieldLabel(Q(q.Text), field_, this);
    v->addWidget(label);
    v->addWidget(field_);
    keep_ = new QCheckBox("&Remember it in the desktop's keyring", this);
    keep_->setObjectName("keepPassword");
    keep_->setChecked(q.Keep);
    // When keeping is not offered the box is hidden, and AskSecret then leaves q.Keep as it was.
    keep_->setVisible(q.OfferKeep);
    v->addWidget(keep_);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    QPushButton* ok = Button("OK", "OK", this);
    ok->setDefault(true);
    QPushButton* cancel = Button("Cancel", "Cancel", this);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    v->addLayout(buttons);
    KeepOneSize(this);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void PublishPasswordFrm::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    OrderTabChainByPosition(this);
    field_->setFocus(Qt::OtherFocusReason);
}

// Blocks in the dialog's own event loop, so it must be called on the GUI thread. nullopt means
// cancelled, while OK on an empty field returns an empty string. q.Keep changes only after OK.
std::optional<std::string> QtSecretPrompt::AskSecret(SecretQuestion& q) {
    // Taken before the dialog becomes the active window; it is null when no window of the program
    // is active.
    QWidget* from = QApplication::activeWindow();
    PublishPasswordFrm dialog(q, from);
    const bool ok = dialog.exec() == QDialog::Accepted;
    std::string secret = S(dialog.field()->text());
    // The field's own copy goes with the dialog; ours is the caller's to wipe.
    dialog.field()->clear();
    if (from) from->activateWindow();
    if (!ok) {
        // The text was read before the outcome was checked, so a cancelled question leaves a copy
        // to wipe too.
        WipeSecret(secret);
        return std::nullopt;
    }
    if (q.OfferKeep) q.Keep = dialog.keepBox()->isChecked();
    return secret;
}

// --- PublishFrm

struct PublishFrm::Job {
    // The relay is handed the cancel flag, so `cancel` has to stay declared above `relay`: members
    // are built in declaration order.
    explicit Job(PreparedPublish p) : prepared(std::move(p)), relay(cancel) {}
    PreparedPublish prepared;
    // Set on the window's thread while the worker is running, hence atomic.
    std::atomic<bool> cancel{false};
    RelayedPrompts relay;
    ProgressQueue progress;
    // Needs no lock: the worker writes it before it posts the call to finished, and the window
    // reads it only in there.
    PublishSummary summary;
};

PublishFrm::PublishFrm(App& app, QWidget* parent) : QWidget(parent, Qt::Window), app_(app) {
    setObjectName("PublishFrm");
    setWindowTitle("Publish");
    auto* v = new QVBoxLayout(this);
    target_ = new QLabel(this);
    target_->setObjectName("target");
    target_->setWordWrap(true);
    v->addWidget(target_);
    stage_ = new QLabel(this);
    stage_->setObjectName("stage");
    v->addWidget(stage_);
    auto* g = new QGridLayout;
    fileBar_ = new QProgressBar(this);
    fileBar_->setObjectName("fileProgress");
    // Both bars count in thousandths, so large byte totals need not fit a progress bar's int.
    fileBar_->setRange(0, 1000);
    totalBar_ = new QProgressBar(this);
    totalBar_->setObjectName("totalProgress");
    totalBar_->setRange(0, 1000);
    g->addWidget(FieldLabel("This file:", fileBar_, this), 0, 0);
    g->addWidget(fileBar_, 0, 1);
    g->addWidget(FieldLabel("All files:", totalBar_, this), 1, 0);
    g->addWidget(totalBar_, 1, 1);
    v->addLayout(g);
    rows_ = new QTreeWidget(this);
    rows_->setObjectName("files");
    rows_->setAccessibleName("Files");
    rows_->setRootIsDecorated(false);
    rows_->setUniformRowHeights(true);
    rows_->setHeaderLabels({"File", "Result"});
    rows_->header()->resizeSection(0, 240);
    v->addWidget(rows_, 1);
    summary_ = new QLabel(this);
    summary_->setObjectName("summary");
    summary_->setWordWrap(true);
    summary_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    v->addWidget(summary_);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    button_ = Button("Cancel", "Cancel", this);
    buttons->addWidget(button_);
    v->addLayout(buttons);
    // Narrow enough to stand beside the project manager on a 1280-pixel screen.
    setFixedSize(520, 440);
    KeepOneSize(this);
    poll_ = new QTimer(this);
    poll_->setInterval(50);
    connect(poll_, &QTimer::timeout, this, &PublishFrm::poll);
    connect(button_, &QPushButton::clicked, this, [this] {
        // Decided at the click, not by the caption, so the button does the right thing even if the
        // publish has just ended.
        if (Running())
            Cancel();
        else
            close();
    });
}

PublishFrm::~PublishFrm() {
    // The flag has to be set before the wait, or closing the program would last as long as the
    // whole publish. The wait keeps this object in existence while the thread may still post to
    // it.
    if (job_) job_->cancel = true;
    // The publish gives up within a poll of its wait, or the server's timeout at most.
    if (thread_) thread_->wait();
}

PublishFrm& PublishFrm::Load(App& app) {
    // A child of the main window and destroyed with it. Closing only hides it, so the next publish
    // reuses the same window.
    if (!g_publish) g_publish = new PublishFrm(app, &app.mainWindow());
    return *g_publish;
}

PublishFrm* PublishFrm::Loaded() {
    return g_publish.data();
}

void PublishFrm::PublishEntries(App& app, const std::vector<std::string>& entries) {
    // A second request during a publish only shows the running one; its entries are not queued.
    if (g_publish && g_publish->Running()) {
        g_publish->show();
        g_publish->raise();
        g_publish->activateWindow();
        return;
    }
    Editor& editor = app.editor();
    const PublishSeams& seams = app.publishing();
    PreparedPublish prepared =
        PreparePublish(editor.Projects().CurrentProjectPath, entries, CurrentDirectory(),
                       editor.prompts(), *seams.secretPrompt, *seams.secrets);
    switch (prepared.Step) {
        case PreparedPublish::Next::NeedSettings:
            // `entries` is captured by copy because the caller's vector may be gone when the
            // dialog is accepted. The saved callback goes through the whole preparation again, now
            // with the settings in place.
            PublishSettingsFrm::ShowFor(app, ProjManFrm::Loaded(),
                                        [&app, entries] { PublishEntries(app, entries); });
            return;
        case PreparedPublish::Next::Start:
            Load(app).Start(std::move(prepared));
            return;
        case PreparedPublish::Next::Stop:
            return;
    }
}

void PublishFrm::Start(PreparedPublish prepared) {
    if (job_) return;
    // Remembered for closeEvent. A publish started while this window is active keeps the earlier
    // window, otherwise closing would try to return to itself.
    if (QWidget* from = QApplication::activeWindow(); from && from != this) cameFrom_ = from;
    rows_->clear();
    summary_->clear();
    fileBar_->setValue(0);
    totalBar_->setValue(0);
    button_->setText("Cancel");
    button_->setObjectName("Cancel");
    button_->setEnabled(true);
    target_->setText(Q("Publishing to " + TargetUrl(prepared.Request.Target)));
    stage_->setText("Starting");
    job_ = std::make_shared<Job>(std::move(prepared));
    RemoteConnector* connector = app_.publishing().connector;
    // The worker gets its own reference to the Job and never uses `this`. The connector is a plain
    // pointer and must outlive the thread, which the wait in the destructor ensures.
    const std::shared_ptr<Job> job = job_;
    QPointer<PublishFrm> self(this);
    thread_ = QThread::create([job, connector, self] {
        job->summary =
            Publish(job->prepared.Request, *connector, &job->relay, job->progress, job->cancel);
        // Delivered on the window's thread, and dropped if the window is gone by then.
        QMetaObject::invokeMethod(
            self.data(),
            [self, job] {
                if (self) self->finished(job);
            },
            Qt::QueuedConnection);
    });
    // The thread object deletes itself after its run, and the QPointer thread_ then reads null, so
    // the destructor has nothing to wait for.
    connect(thread_.data(), &QThread::finished, thread_.data(), &QObject::deleteLater);
    thread_->start();
    poll_->start();
    show();
    raise();
    activateWindow();
    button_->setFocus(Qt::OtherFocusReason);
}

void PublishFrm::poll() {
    if (!job_) return;
    // A box shown by Pump may run an event loop in which finished resets job_; this copy keeps the
    // Job alive until the call returns.
    const std::shared_ptr<Job> job = job_;
    const ProgressSnapshot s = job->progress.Take();
    // After a cancel the label keeps "Cancelling" instead of going back to the worker's stage.
    if (!job->cancel.load()) stage_->setText(Q(s.Stage));
    // For example 512 of 2048 bytes gives 250. A size of 0 shows an empty bar and avoids a
    // division by zero.
    fileBar_->setValue(s.FileSize ? int(s.FileBytes * 1000 / s.FileSize) : 0);
    totalBar_->setValue(s.TotalBytes ? int(s.BytesDone * 1000 / s.TotalBytes) : 0);
    // Rows are added without looking for an existing one, so Take has to hand out each report once
    // only.
    for (const FileReport& r : s.Done) addRow(r);
    // Last: a question's box holds this poll until it is answered.
    job->relay.Pump(app_.editor().prompts());
}

void PublishFrm::addRow(const FileReport& r) {
    auto* item = new QTreeWidgetItem(rows_, {Q(r.Name), OutcomeText(r)});
    // A long reason can be wider than its column; the tooltip shows it whole.
    item->setToolTip(1, item->text(1));
    rows_->scrollToItem(item);
}

void PublishFrm::finished(const std::shared_ptr<Job>& job) {
    // Ignores a call for a job that is no longer the current one.
    if (job != job_) return;
    // Shows the reports that came in since the last tick. It has to run before the reset, because
    // poll does nothing without job_.
    poll();
    // From here Running() is false. The caller's reference still holds the Job, so reading `job`
    // below is fine.
    job_.reset();
    poll_->stop();
    last_ = job->summary;
    const std::string note = FinishPublish(job->prepared, job->summary, *app_.publishing().secrets);
    // The counts come first, then one line each for the failure, the record problem and the note,
    // as far as they are not empty.
    std::string text = last_.Counts();
    if (last_.Cancelled) text = "Cancelled: " + text;
    if (!last_.Failure.empty()) text += "\n" + last_.Failure;
    if (!last_.RecordProblem.empty()) text += "\n" + last_.RecordProblem;
    if (!note.empty()) text += "\n" + note;
    summary_->setText(Q(text));
    stage_->setText(last_.Succeeded() ? "Done"
                    : last_.Cancelled ? "Cancelled"
                                      : "Done, with failures");
    // 3 sent and 2 unchanged out of 5 files fill the bar; one failed file leaves it where the last
    // poll put it.
    if (last_.Files.empty() ||
        last_.Count(FileOutcome::Sent) + last_.Count(FileOutcome::Unchanged) == last_.Files.size())
        totalBar_->setValue(1000);
    button_->setText("Close");
    button_->setObjectName("Close");
    button_->setEnabled(true);
    // The box is skipped when the window was closed meanwhile; the failure stays readable in the
    // summary label.
    if (!last_.Failure.empty() && isVisible())
        app_.editor().prompts().Message(last_.Failure, kAppTitle, MsgIcon::Exclamation);
    emit publishFinished();
}

// Only asks the worker to stop. job_ stays set until finished arrives, and the button is disabled
// until then.
void PublishFrm::Cancel() {
    if (!job_) return;
    job_->cancel = true;
    stage_->setText("Cancelling");
    button_->setEnabled(false);
}

// Closing cancels a running publish, but the hidden window lives on and still receives finished.
void PublishFrm::closeEvent(QCloseEvent* e) {
    Cancel();
    QWidget::closeEvent(e);
    if (cameFrom_) cameFrom_->activateWindow();
}

void PublishFrm::keyPressEvent(QKeyEvent* e) {
    // During a publish Escape cancels and the window stays for the report; pressed after the end,
    // it closes the window.
    if (e->key() == Qt::Key_Escape) {
        if (Running())
            Cancel();
        else
            close();
        return;
    }
    QWidget::keyPressEvent(e);
}

TESSARY_COMMAND(mnuPublish) {
    PublishFrm::PublishEntries(app, app.editor().Projects().Entries());
}

TESSARY_COMMAND(mnuPublishDocument) {
    Editor& editor = app.editor();
    // The callback reports success only if a document is still active and has no unsaved changes,
    // so a save that did not go through counts as a no. The document is fetched anew after saving.
    const std::optional<std::string> path =
        DocumentToPublish(editor.ActiveDocument(), editor.prompts(), [&editor] {
            editor.SaveActiveDocument();
            const Document* d = editor.ActiveDocument();
            return d && !d->Changed();
        });
    if (path) PublishFrm::PublishEntries(app, {*path});
}

TESSARY_COMMAND(mnuPublishSettings) {
    // No `saved` callback here: this command edits the settings without starting a publish.
    PublishSettingsFrm::ShowFor(app, ProjManFrm::Loaded());
}
