/*
 * Runs the Find dialog, whose fields feed the editor's shared FindState. FindCommand loads or
 * reuses the dialog and fills it; clicks on case and direction reach the state at once, the search
 * text only with Find or Cancel. Cancel, Escape and the close box all end in discard.
 */
#include "app/documents/frm_find.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "app/shell/app.h"
#include "app/shell/dialog_rules.h"
#include "app/shell/frm_mdi.h"
#include "app/shell/qt_seams.h"
#include "core/documents/find.h"
#include "core/shell/editor_commands.h"

using namespace tessary;
using namespace tessary::app;

namespace {
// Null as soon as discard begins, though the old dialog lives on until its deferred deletion.
frmFind* g_find = nullptr;
}

frmFind* frmFind::Loaded() {
    return g_find;
}

frmFind::frmFind(App& app) : QDialog(&app.mainWindow(), OneSizeDialogFlags()), app_(app) {
    g_find = this;
    setObjectName("frmFind");
    setWindowTitle("Find");
    setModal(false);

    label_ = new QLabel("Fi&nd What:", this);
    text_ = new QLineEdit(this);
    text_->setObjectName("txtFindWhat");
    label_->setBuddy(text_);
    matchCase_ = new QCheckBox("Match &Case", this);
    matchCase_->setObjectName("chkMatchCase");
    direction_ = new QGroupBox("Direction", this);
    direction_->setObjectName("fraDirection");
    up_ = new QRadioButton("&Up", direction_);
    up_->setObjectName("optUp");
    down_ = new QRadioButton("&Down", direction_);
    down_->setObjectName("optDown");
    auto* dir = new QHBoxLayout(direction_);
    dir->addWidget(up_);
    dir->addWidget(down_);
    find_ = new QPushButton("&Find", this);
    find_->setObjectName("cmdFind");
    find_->setDefault(true);
    cancel_ = new QPushButton("Cancel", this);
    cancel_->setObjectName("cmdCancel");
    // Keeps Enter with Find even while Cancel has the focus.
    cancel_->setAutoDefault(false);

    auto* grid = new QGridLayout(this);
    grid->addWidget(label_, 0, 0);
    grid->addWidget(text_, 0, 1, 1, 2);
    grid->addWidget(find_, 0, 3);
    grid->addWidget(matchCase_, 1, 0, 1, 2, Qt::AlignBottom);
    grid->addWidget(direction_, 1, 2);
    grid->addWidget(cancel_, 1, 3, Qt::AlignTop);
    grid->setColumnMinimumWidth(1, 140);
    KeepOneSize(this);

    FindState& state = app_.editor().Find();
    connect(text_, &QLineEdit::textChanged, this,
            [this](const QString& t) { find_->setEnabled(!t.isEmpty()); });
    // Uses clicked, which setChecked does not emit, so filling the box from code writes nothing
    // back.
    connect(matchCase_, &QCheckBox::clicked, this,
            [this](bool on) { app_.editor().Find().MatchCase = on; });
    auto direction = [this] { app_.editor().Find().SearchDown = down_->isChecked(); };
    connect(up_, &QRadioButton::clicked, this, direction);
    connect(down_, &QRadioButton::clicked, this, direction);
    connect(find_, &QPushButton::clicked, this, [this] {
        app_.editor().Find().FindString = S(text_->text());
        FindNextMatch(app_.editor());
    });
    // Direction needs no saving here, as its clicks have stored it already.
    connect(cancel_, &QPushButton::clicked, this, [this] {
        FindState& f = app_.editor().Find();
        f.FindString = S(text_->text());
        f.MatchCase = matchCase_->isChecked();
        discard();
    });

    // Loading.
    find_->setEnabled(false);
    (state.SearchDown ? down_ : up_)->setChecked(true);
}

frmFind::~frmFind() {
    // A new dialog may have been loaded before this one's deferred deletion; its pointer must
    // survive.
    if (g_find == this) g_find = nullptr;
}

void frmFind::FindCommand(App& app) {
    frmFind* f = g_find ? g_find : new frmFind(app);
    f->text_->setText(Q(BeginFindCommand(app.editor())));
    if (app.editor().Find().MatchCase) f->matchCase_->setChecked(true);
    f->show();
    OrderTabChainByPosition(f);
    f->raise();
    f->activateWindow();
}

// Called when a document's text gets the focus; activating the dialog here would take that focus
// away.
void frmFind::BringToFront() {
    if (g_find && g_find->isVisible()) g_find->raise();
}

void frmFind::keyPressEvent(QKeyEvent* e) {
    // QDialog's own Escape handling would call reject, which drops the fields; going through
    // Cancel keeps them.
    if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
        cancel_->click();
        return;
    }
    QDialog::keyPressEvent(e);
}

void frmFind::reject() {
    discard();
}

// Forgets the dialog first, so the next FindCommand loads a new one. Deletion waits for the event
// loop because this can run inside the Cancel button's own signal.
void frmFind::discard() {
    if (g_find == this) g_find = nullptr;
    QDialog::reject();
    deleteLater();
}
