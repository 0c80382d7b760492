/*
 * Shows the single modeless dialog that takes a typed place and moves the caret there.
 * GoToLineCommand creates or reuses the instance, fills the field from the caret and shows it. Go
 * passes the typed text to the editor and closes the dialog only on success. Cancel and Escape
 * also end in Discard, which clears the shared pointer before the object itself is deleted.
 */
#include "app/documents/frm_go_to_line.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "app/shell/app.h"
#include "app/shell/dialog_rules.h"
#include "app/shell/frm_mdi.h"
#include "app/shell/qt_seams.h"
#include "core/shell/editor_commands.h"

using namespace tessary;
using namespace tessary::app;

namespace {
frmGoToLine* g_goToLine = nullptr;
}

frmGoToLine* frmGoToLine::Loaded() {
    return g_goToLine;
}

frmGoToLine::frmGoToLine(App& app) : QDialog(&app.mainWindow(), OneSizeDialogFlags()), app_(app) {
    g_goToLine = this;
    setObjectName("frmGoToLine");
    setWindowTitle("Go To Line");
    setModal(false);
    auto* label = new QLabel("&Line, or line:column:", this);
    place_ = new QLineEdit(this);
    place_->setObjectName("txtLine");
    label->setBuddy(place_);
    ok_ = new QPushButton("OK", this);
    ok_->setObjectName("OK");
    ok_->setDefault(true);
    cancel_ = new QPushButton("Cancel", this);
    cancel_->setObjectName("Cancel");
    cancel_->setAutoDefault(false);
    auto* grid = new QGridLayout(this);
    grid->addWidget(label, 0, 0);
    grid->addWidget(place_, 0, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok_);
    buttons->addWidget(cancel_);
    grid->addLayout(buttons, 1, 0, 1, 2);
    grid->setColumnMinimumWidth(1, 120);
    KeepOneSize(this);
    connect(ok_, &QPushButton::clicked, this, [this] { Go(); });
    connect(cancel_, &QPushButton::clicked, this, [this] { Discard(); });
}

frmGoToLine::~frmGoToLine() {
    // Covers deletion without Discard, such as by the parent window. The comparison keeps a newer
    // dialog registered while an older one is still waiting for its deferred deletion.
    if (g_goToLine == this) g_goToLine = nullptr;
}

void frmGoToLine::GoToLineCommand(App& app) {
    frmGoToLine* d = g_goToLine ? g_goToLine : new frmGoToLine(app);
    // A command repeated while the dialog is open keeps the first FocusReturn, instead of
    // replacing it with one made while the dialog may hold the focus.
    if (!d->isVisible()) d->back_ = std::make_unique<FocusReturn>();
    d->place_->setText(Q(CaretLineText(app.editor())));
    d->show();
    OrderTabChainByPosition(d);
    d->raise();
    d->activateWindow();
    d->place_->setFocus(Qt::OtherFocusReason);
    d->place_->selectAll();
}

void frmGoToLine::Go() {
    if (GoToLine(app_.editor(), S(place_->text()))) {
        Discard();
        return;
    }
    place_->setFocus(Qt::OtherFocusReason);
    place_->selectAll();
}

void frmGoToLine::reject() {
    Discard();
}

void frmGoToLine::Discard() {
    // Cleared first, so a command that comes before the deferred deletion builds a new dialog. The
    // base reject is named explicitly because this class's own reject would call Discard again.
    if (g_goToLine == this) g_goToLine = nullptr;
    QDialog::reject();
    back_.reset();
    deleteLater();
}
