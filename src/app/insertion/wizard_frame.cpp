/*
 * Builds the non-modal wizard dialogs and the file-path control they share, and keeps a registry
 * of loaded dialogs by name. Constructing a form puts it in the registry, which FindWizard and
 * StateOf read; unloading or destroying it takes it out. Clicks on OK and Cancel go to ok() and
 * cancel(), which enable the main window and then let the form's row decide whether it hides,
 * unloads or stays. Hiding keeps the object and its entries, while unloading removes the name at
 * once and deletes the object later.
 */
#include "app/insertion/wizard_frame.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <map>

#include "app/shell/app.h"
#include "app/shell/commands.h"
#include "app/shell/frm_mdi.h"
#include "core/shell/editor_commands.h"
#include "core/shell/external_programs.h"

namespace tessary::app {
namespace {

// The pointers are borrowed: a form adds and removes itself, and the map deletes nothing. The
// transparent std::less<> lets find() take a string_view without building a std::string.
std::map<std::string, WizardForm*, std::less<>>& Loaded() {
    static std::map<std::string, WizardForm*, std::less<>> m;
    return m;
}

// With no App yet the answer is nullptr, and a wizard built then is a parentless top-level window.
QWidget* MainWindowOrNull() {
    return App::HasInstance() ? &App::Instance().mainWindow() : nullptr;
}

// A name the table lacks still gets a usable row: its title is the name itself, OK hides it and
// Cancel unloads it.
WizardRow RowOf(std::string_view name) {
    if (const WizardRow* r = FindWizardRow(name)) return *r;
    return {name, name, AfterOk::Hide, AfterCancel::Unload, false};
}

}  // namespace

void EnableMainWindow() {
    if (App::HasInstance()) App::Instance().mainWindow().setEnabled(true);
}

WizardForm* FindWizard(std::string_view name) {
    auto it = Loaded().find(name);
    return it == Loaded().end() ? nullptr : it->second;
}

WizardState StateOf(std::string_view name) {
    WizardForm* w = FindWizard(name);
    if (!w) return WizardState::NotLoaded;
    return w->isVisible() ? WizardState::Shown : WizardState::Hidden;
}

// --- PathTriple

PathTriple::PathTriple(Editor& editor, const QString& label, const QString& button,
                       const QString& check, bool combo, QWidget* parent)
    : QWidget(parent), editor_(editor) {
    auto* g = new QGridLayout(this);
    g->setContentsMargins(0, 0, 0, 0);
    g->addWidget(new QLabel(label, this), 0, 0, 1, 2);
    if (combo) {
        combo_ = new QComboBox(this);
        combo_->setEditable(true);
        combo_->setInsertPolicy(QComboBox::NoInsert);
        combo_->setObjectName("path");
        KeepTypedText(combo_);
        // The combo's inner line edit stands in for the plain field, so the code below treats both
        // forms alike.
        path_ = combo_->lineEdit();
        g->addWidget(combo_, 1, 0);
    } else {
        path_ = new QLineEdit(this);
        path_->setObjectName("path");
        g->addWidget(path_, 1, 0);
    }
    browse_ = new QPushButton(button, this);
    browse_->setObjectName("browse");
    // Push buttons in a QDialog are auto-default unless told otherwise, and Enter in a field could
    // then open the file picker.
    browse_->setAutoDefault(false);
    g->addWidget(browse_, 1, 1);
    relative_ = new QLineEdit(this);
    relative_->setObjectName("relative");
    // It always shows the path field's relative form: read, never typed into, so Tab passes it
    // by; a click still puts the caret in it to select and copy.
    relative_->setReadOnly(true);
    relative_->setFocusPolicy(Qt::ClickFocus);
    QPalette grey = relative_->palette();
    grey.setColor(QPalette::Base, QColor(0xC0, 0xC0, 0xC0));
    grey.setColor(QPalette::Text, TextColourOn(grey.color(QPalette::Base)));
    relative_->setPalette(grey);
    g->addWidget(relative_, 2, 0);
    useRelative_ = new QCheckBox(check, this);
    useRelative_->setObjectName("useRelative");
    useRelative_->setChecked(true);
    g->addWidget(useRelative_, 2, 1);

    // textChanged also fires for setText(), so typing, a combo choice and code all refresh the
    // relative field.
    connect(path_, &QLineEdit::textChanged, this,
            [this](const QString& t) { relative_->setText(Q(MakeRelativePath(editor_, S(t)))); });
    connect(browse_, &QPushButton::clicked, this, &PathTriple::browse);
}

PathChoice PathTriple::value() const {
    PathChoice v;
    v.Path = S(path_->text());
    v.Relative = S(relative_->text());
    v.UseRelative = useRelative_->isChecked();
    return v;
}

// The Relative member of v is not used: the relative form is worked out again from Path. The
// explicit call matters when Path equals the text already there, since no textChanged comes then.
void PathTriple::setValue(const PathChoice& v) {
    path_->setText(Q(v.Path));
    relative_->setText(Q(MakeRelativePath(editor_, v.Path)));
    useRelative_->setChecked(v.UseRelative);
}

void PathTriple::browse() {
    const QString picked = Q(BrowseForFile(editor_));
    path_->setText(picked);
    // An unchanged text sends no change; the relative field follows the document anyway.
    relative_->setText(Q(MakeRelativePath(editor_, S(picked))));
}

// --- WizardForm

WizardForm::WizardForm(std::string_view name)
    : QDialog(MainWindowOrNull(), OneSizeDialogFlags(RowOf(name).CloseBox)), row_(RowOf(name)) {
    init();
}

WizardForm::WizardForm(const WizardRow& row)
    : QDialog(MainWindowOrNull(), OneSizeDialogFlags(row.CloseBox)), row_(row) {
    init();
}

void WizardForm::init() {
    setObjectName(Q(row_.Name));
    setWindowTitle(Q(row_.Title));
    setModal(false);
    setSizeGripEnabled(false);
    // A second form under the same name takes over the entry, and lookups then find the newer one.
    Loaded()[std::string(row_.Name)] = this;
    EnableMainWindow();
}

// The pointer comparison protects a successor. If form A is unloaded and B is loaded under the
// same name before A is deleted, A's destructor finds B and leaves it registered.
WizardForm::~WizardForm() {
    auto it = Loaded().find(row_.Name);
    if (it != Loaded().end() && it->second == this) Loaded().erase(it);
}

// Needs an existing App, unlike the main window helpers, which test HasInstance() first.
Editor& WizardForm::editor() const {
    return App::Instance().editor();
}

void WizardForm::showWizard() {
    // A wizard that asks for a sizable frame (the document type's window) stays sizable.
    if (windowFlags() & Qt::MSWindowsFixedSizeDialogHint) KeepOneSize(this);
    show();
    raise();
    activateWindow();
}

// onOk() runs while the form is still open, and its false skips the row's closing rule, so the
// user can correct the entries.
void WizardForm::ok() {
    EnableMainWindow();
    if (!onOk()) return;
    switch (row_.Ok) {
        case AfterOk::Hide:
            hide();
            break;
        case AfterOk::Unload:
            unload();
            break;
        case AfterOk::StayOpen:
            break;
    }
}

void WizardForm::cancel() {
    EnableMainWindow();
    switch (row_.Cancel) {
        case AfterCancel::Hide:
            hide();
            break;
        case AfterCancel::Unload:
            unload();
            break;
        case AfterCancel::NoCancel:
            break;
    }
}

void WizardForm::help() {
    EnableMainWindow();
    const std::string_view page = WizardHelpPage(row_.Name);
    if (page.empty()) return;
    Editor& ed = editor();
    ShowHelpPage(ed, HelpPageAddress(ed.paths(), std::string(page)));
}

// Deletion waits for the event loop because this often runs inside the click of a button the form
// owns. The registry entry goes first, so StateOf says NotLoaded meanwhile, and the flag makes
// repeated calls harmless.
void WizardForm::unload() {
    if (unloading_) return;
    unloading_ = true;
    auto it = Loaded().find(row_.Name);
    if (it != Loaded().end() && it->second == this) Loaded().erase(it);
    hide();
    deleteLater();
}

// Options are bits: 3 is HelpButton (1) plus EnterPressesOk (2), giving note, stretch, OK as
// default, Cancel, Help. With 0, Enter presses none of these buttons. The layout has no parent
// until the form adds it to its own.
QHBoxLayout* WizardForm::buttonRow(const QString& note, unsigned options, const QString& okCaption,
                                   const QString& cancelCaption) {
    auto* row = new QHBoxLayout;
    if (!note.isEmpty()) row->addWidget(new QLabel(note, this));
    if (!(options & PackedButtons)) row->addStretch();
    QPushButton* ok = okButton(okCaption);
    if (!(options & EnterPressesOk)) {
        ok->setDefault(false);
        ok->setAutoDefault(false);
    }
    row->addWidget(ok);
    row->addWidget(cancelButton(cancelCaption));
    if (options & HelpButton) row->addWidget(helpButton());
    return row;
}

QPushButton* WizardForm::okButton(const QString& caption) {
    auto* b = new QPushButton(caption, this);
    b->setObjectName("OK");
    b->setDefault(true);
    connect(b, &QPushButton::clicked, this, &WizardForm::ok);
    return b;
}

QPushButton* WizardForm::cancelButton(const QString& caption) {
    auto* b = new QPushButton(caption, this);
    b->setObjectName("Cancel");
    b->setAutoDefault(false);
    connect(b, &QPushButton::clicked, this, &WizardForm::cancel);
    return b;
}

QPushButton* WizardForm::helpButton(const QString& caption) {
    auto* b = new QPushButton(caption, this);
    b->setObjectName("Help");
    b->setAutoDefault(false);
    connect(b, &QPushButton::clicked, this, &WizardForm::help);
    return b;
}

PathTriple* WizardForm::pathTriple(const QString& label, const QString& button,
                                   const QString& check, bool combo) {
    return new PathTriple(editor(), label, button, check, combo, this);
}

// Replaces QDialog's plain hiding, so Escape follows the row and may unload the form.
void WizardForm::reject() {
    // Escape is the Cancel button's key; a dialog without Cancel ignores it.
    if (row_.Cancel != AfterCancel::NoCancel) cancel();
}

void WizardForm::showEvent(QShowEvent* e) {
    KeepTypedTextIn(this);
    QDialog::showEvent(e);
    // Runs after the base handler because the order comes from where the controls stand.
    OrderTabChainByPosition(this);
}

// The row's Cancel rule is not consulted here: even a form that Cancel would hide is unloaded.
void WizardForm::closeEvent(QCloseEvent* e) {
    e->accept();
    // The close box, or the window manager's close: the entries go and nothing is inserted.
    if (!unloading_) unload();
}

void WizardForm::keyPressEvent(QKeyEvent* e) {
    // The application's F1 shortcut normally takes the key first; this covers a wizard shown
    // before it exists.
    if (e->key() == Qt::Key_F1 && e->modifiers() == Qt::NoModifier) {
        // Only a bare F1 is taken; other keys, Escape among them, go on to QDialog.
        RunCommand("HelpFile");
        e->accept();
        return;
    }
    QDialog::keyPressEvent(e);
}

}  // namespace tessary::app
