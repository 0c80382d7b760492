/*
 * Runs a yes-or-no question and the document type form that Yes leads to. No and Escape both
 * cancel the question and bring the main window forward. The second form does the same on OK
 * before the base class takes over, and its text is composed from the chosen type and the current
 * selection. It can also be opened directly, by commands of its own.
 */
#include "app/wizards/doctype_wizard.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QVBoxLayout>

#include "app/shell/app.h"
#include "app/shell/commands.h"
#include "app/shell/frm_mdi.h"
#include "app/wizards/wizard_controls.h"
#include "core/insertion/insertion.h"

namespace tessary::app {
namespace {

void BringMainWindowForward() {
    // Without a running application object there is no main window to ask for, so nothing happens.
    if (!App::HasInstance()) return;
    frmMDI& main = App::Instance().mainWindow();
    // Three separate needs: a hidden window must be shown, a covered one raised, and activation
    // gives it the keyboard.
    main.show();
    main.raise();
    main.activateWindow();
}

}  // namespace

Quest1frm::Quest1frm() : WizardForm("Quest1frm") {
    PaintGround(this, QColor(0xFF, 0xFF, 0x80));
    auto* v = new QVBoxLayout(this);
    auto* question = new QLabel(Q(kMinimumTagsQuestion), this);
    question->setObjectName("Question");
    question->setWordWrap(true);
    v->addWidget(question);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(okButton("Yes"));
    auto* no = new QPushButton("No", this);
    no->setObjectName("No");
    no->setAutoDefault(false);
    connect(no, &QPushButton::clicked, this, &Quest1frm::no);
    buttons->addWidget(no);
    v->addLayout(buttons);
}

// Yes is this form's OK button, so the answer arrives here.
bool Quest1frm::onOk() {
    ShowWizard<DocTypefrm>();
    return true;
}

void Quest1frm::no() {
    // Must not lead back to reject(), which calls no() and would go round without end.
    cancel();
    BringMainWindowForward();
}

// Escape answers "No".
void Quest1frm::reject() {
    no();
}

DocTypefrm::DocTypefrm() : Wizard("DocTypefrm") {
    // An ordinary window: sizable, with the standard window buttons; its close box unloads it.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    auto* v = new QVBoxLayout(this);
    auto* type = new QComboBox(this);
    type->setObjectName("Type");
    type->setEditable(true);
    // A type may be typed freely, but it doesn't join the list.
    type->setInsertPolicy(QComboBox::NoInsert);
    v->addWidget(bind(type, &DocTypeFields::Type, QStrings(kDocTypeItems)));
    v->addLayout(buttonRow());
}

void DocTypefrm::showEvent(QShowEvent* e) {
    // The frame fixes a wizard's size as it shows it; this one stays sizable.
    if (layout()) layout()->setSizeConstraint(QLayout::SetDefaultConstraint);
    // Lets the window shrink to what its layout needs and no further, while the next line lifts
    // the upper limit.
    setMinimumSize(minimumSizeHint());
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    Wizard::showEvent(e);
}

bool DocTypefrm::onOk() {
    BringMainWindowForward();
    return Wizard::onOk();
}

std::string DocTypefrm::compose(const DocTypeFields& f) {
    return ComposeDocType(f, CurrentSelection(editor()));
}

}  // namespace tessary::app

using tessary::app::DocTypefrm;
using tessary::app::EnableMainWindow;
using tessary::app::Quest1frm;
using tessary::app::ShowWizard;

// Also run after a document window's File › New.
TESSARY_COMMAND(Quest1frm) {
    ShowWizard<Quest1frm>();
}
// The same question from another command, with the main window enabled first.
TESSARY_COMMAND(insmintagsmnu1) {
    EnableMainWindow();
    ShowWizard<Quest1frm>();
}
TESSARY_COMMAND(DocTypefrm) {
    ShowWizard<DocTypefrm>();
}
TESSARY_COMMAND(doctypemnu) {
    ShowWizard<DocTypefrm>();
}
