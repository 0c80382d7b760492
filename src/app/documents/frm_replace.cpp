/*
 * Runs the single modeless dialog for finding and replacing text. ReplaceCommand gathers the
 * starting values and Show puts them into the controls. From then on each action button takes a
 * fresh snapshot through Fields and passes it to an editor function. Toggling an option stores the
 * options at once, without waiting for a search. Close and Escape both end in Discard, which
 * unregisters the instance before its deferred deletion.
 */
#include "app/documents/frm_replace.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "app/shell/app.h"
#include "app/shell/dialog_rules.h"
#include "app/shell/frm_mdi.h"
#include "app/shell/qt_seams.h"
#include "app/shell/remembered_choices.h"
#include "core/shell/editor_commands.h"

using namespace tessary;
using namespace tessary::app;

namespace {
frmReplace* g_replace = nullptr;
}

frmReplace* frmReplace::Loaded() {
    return g_replace;
}

frmReplace::frmReplace(App& app) : QDialog(&app.mainWindow(), OneSizeDialogFlags()), app_(app) {
    g_replace = this;
    setObjectName("frmReplace");
    setWindowTitle("Replace");
    setModal(false);

    // Creates the edit and stores it in the member passed by reference; only the label is
    // returned, for the grid. The buddy link makes the caption's access key move the focus to the
    // edit.
    auto field = [this](const char* name, const char* caption, QLineEdit*& edit) {
        auto* label = new QLabel(caption, this);
        edit = new QLineEdit(this);
        edit->setObjectName(name);
        label->setBuddy(edit);
        return label;
    };
    QLabel* findLabel = field("txtFindWhat", "Fi&nd what:", findWhat_);
    QLabel* replaceLabel = field("txtReplaceWith", "Re&place with:", replaceWith_);
    auto box = [this](const char* name, const char* caption) {
        auto* b = new QCheckBox(caption, this);
        b->setObjectName(name);
        return b;
    };
    matchCase_ = box("chkMatchCase", "Match &case");
    wholeWord_ = box("chkWholeWord", "&Whole word");
    regex_ = box("chkRegularExpression", "Regular e&xpression");
    inSelection_ = box("chkInSelection", "&In selection");
    auto button = [this](const char* name, const char* caption) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(name);
        b->setAutoDefault(false);
        return b;
    };
    findNext_ = button("cmdFindNext", "&Find Next");
    // With autoDefault off on every button, Enter stays with Find Next even when the focus is on
    // another button.
    findNext_->setDefault(true);
    replace_ = button("cmdReplace", "&Replace");
    replaceAll_ = button("cmdReplaceAll", "Replace &All");
    close_ = button("cmdClose", "Close");

    auto* grid = new QGridLayout(this);
    grid->addWidget(findLabel, 0, 0);
    grid->addWidget(findWhat_, 0, 1, 1, 2);
    grid->addWidget(replaceLabel, 1, 0);
    grid->addWidget(replaceWith_, 1, 1, 1, 2);
    grid->addWidget(matchCase_, 2, 1);
    grid->addWidget(regex_, 2, 2);
    grid->addWidget(wholeWord_, 3, 1);
    grid->addWidget(inSelection_, 3, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    for (QPushButton* b : {findNext_, replace_, replaceAll_, close_}) buttons->addWidget(b);
    grid->addLayout(buttons, 4, 0, 1, 3);
    grid->setColumnMinimumWidth(1, 160);
    grid->setColumnMinimumWidth(2, 160);
    KeepOneSize(this);

    auto enable = [this] {
        const bool any = !findWhat_->text().isEmpty();
        for (QPushButton* b : {findNext_, replace_, replaceAll_}) b->setEnabled(any);
    };
    connect(findWhat_, &QLineEdit::textChanged, this, enable);
    for (QCheckBox* b : {matchCase_, wholeWord_, regex_, inSelection_})
        connect(b, &QCheckBox::toggled, this, [this] { KeepOptions(); });
    connect(findNext_, &QPushButton::clicked, this,
            [this] { ReplaceFindNext(app_.editor(), Fields()); });
    connect(replace_, &QPushButton::clicked, this, [this] { ReplaceOne(app_.editor(), Fields()); });
    connect(replaceAll_, &QPushButton::clicked, this,
            [this] { ReplaceAll(app_.editor(), Fields()); });
    connect(close_, &QPushButton::clicked, this, [this] { Discard(); });
    // The field starts empty and has sent no textChanged yet, so the three action buttons are
    // disabled here by hand. Blanks count as text and enable them.
    enable();
}

frmReplace::~frmReplace() {
    if (g_replace == this) g_replace = nullptr;
}

ReplaceFields frmReplace::Fields() const {
    ReplaceFields f;
    f.FindWhat = S(findWhat_->text());
    f.ReplaceWith = S(replaceWith_->text());
    f.MatchCase = matchCase_->isChecked();
    f.WholeWord = wholeWord_->isChecked();
    f.RegularExpression = regex_->isChecked();
    f.InSelection = inSelection_->isChecked();
    return f;
}

void frmReplace::ReplaceCommand(App& app) {
    // Must be read before the constructor runs, because that sets g_replace.
    const bool fresh = !g_replace;
    frmReplace* r = fresh ? new frmReplace(app) : g_replace;
    // A new dialog starts from the remembered options and the last replacement text, while an open
    // one keeps what its fields hold. Find what is refilled from the editor in both cases.
    ReplaceFields f = fresh ? RememberedReplaceOptions(app) : r->Fields();
    f.FindWhat = ReplaceStartText(app.editor());
    if (fresh) f.ReplaceWith = app.editor().Replace().Last.ReplaceWith;
    r->Show(f);
}

void frmReplace::Show(const ReplaceFields& f) {
    // Kept while the dialog is already visible, so a repeated command does not replace the place
    // to return to.
    if (!isVisible()) back_ = std::make_unique<FocusReturn>();
    findWhat_->setText(Q(f.FindWhat));
    replaceWith_->setText(Q(f.ReplaceWith));
    // Each box that really changes fires toggled and so KeepOptions, with the later boxes not yet
    // set. If all are off and f wants Match case and In selection, the first call stores Match
    // case alone and the second stores both. After the last change the boxes equal f, so the final
    // state is right.
    matchCase_->setChecked(f.MatchCase);
    wholeWord_->setChecked(f.WholeWord);
    regex_->setChecked(f.RegularExpression);
    inSelection_->setChecked(f.InSelection);
    show();
    OrderTabChainByPosition(this);
    raise();
    activateWindow();
    findWhat_->setFocus(Qt::OtherFocusReason);
    findWhat_->selectAll();
}

void frmReplace::BringToFront() {
    // Raises without activating, so the keyboard focus is not asked for. Nothing happens when no
    // dialog is loaded or it is hidden.
    if (g_replace && g_replace->isVisible()) g_replace->raise();
}

void frmReplace::KeepOptions() {
    RememberReplaceOptions(app_, Fields());
}

void frmReplace::reject() {
    Discard();
}

void frmReplace::Discard() {
    // Unregistered first, so the next command creates a new dialog instead of reusing one due for
    // deletion. Calling this class's own reject here would recurse.
    if (g_replace == this) g_replace = nullptr;
    QDialog::reject();
    // Back to the document it came from, once the dialog is gone.
    back_.reset();
    // The Close button's click handler leads here, so the dialog and its button must survive until
    // control is back in the event loop.
    deleteLater();
}
