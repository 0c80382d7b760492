#include "app/wizards/hyperlink_wizard.h"

#include <QFocusEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "app/shell/commands.h"
#include "app/wizards/wizard_controls.h"
#include "core/insertion/insertion.h"

namespace tessary::app {

HyperLinkTxtfrm::HyperLinkTxtfrm() : Wizard("HyperLinkTxtfrm") {
    PaintGround(this, kWizardGrey);
    auto* v = new QVBoxLayout(this);

    url_ = bind(pathTriple("URL", "Browse", "Use Relative", true), &HyperLinkFields::Url);
    QComboBox* urlBox = url_->pathCombo();
    urlBox->addItems(QStrings(defaults_.UrlList));
    urlBox->setEditText(Q(defaults_.Url.Path));
    // The relative box starts as the fields say (empty) although the URL box holds an address;
    // it follows the URL text from its first change on.
    url_->relativeEdit()->setText(Q(defaults_.Url.Relative));
    urlBox->installEventFilter(this);
    bindCustom([urlBox](HyperLinkFields& f) { f.UrlList = ComboItems(urlBox); });
    // Choosing an address from the list remembers it once more.
    connect(urlBox, &QComboBox::textActivated, this,
            [urlBox](const QString& t) { urlBox->addItem(t); });
    // Runs after the triple's own Browse, which sets the URL text.
    connect(url_->browseButton(), &QPushButton::clicked, this,
            [urlBox] { urlBox->addItem(urlBox->currentText()); });
    v->addWidget(url_);
    v->addWidget(new QLabel(
        "Note: Browse Activates Relative URL. The file you are working with must be saved.", this));

    auto* form = new QFormLayout;
    auto* title = new QLineEdit(this);
    title->setObjectName("Title");
    form->addRow("Title Of Linked Document", bind(title, &HyperLinkFields::Title));
    auto* name = new QLineEdit(this);
    name->setObjectName("Name");
    form->addRow("Name Of This Anchor", bind(name, &HyperLinkFields::Name));
    form->addRow("Relationships",
                 remembering("Rel", &HyperLinkFields::Rel, &HyperLinkFields::RelList));
    form->addRow("Reverse Relationship",
                 remembering("Rev", &HyperLinkFields::Rev, &HyperLinkFields::RevList));
    form->addRow("My Target",
                 remembering("Target", &HyperLinkFields::Target, &HyperLinkFields::TargetList));
    v->addLayout(form);

    v->addLayout(buttonRow("Press F1 for help.", EnterPressesOk));
}

// An editable drop-down list whose every loss of focus appends its text to its list.
QComboBox* HyperLinkTxtfrm::remembering(const QString& name, std::string HyperLinkFields::*text,
                                        std::vector<std::string> HyperLinkFields::*list) {
    auto* c = new QComboBox(this);
    c->setObjectName(name);
    c->setEditable(true);
    // Enter belongs to the OK button, not to the list.
    c->setInsertPolicy(QComboBox::NoInsert);
    bind(c, text, QStrings(defaults_.*list));
    c->installEventFilter(this);
    bindCustom([c, list](HyperLinkFields& f) { f.*list = ComboItems(c); });
    return c;
}

bool HyperLinkTxtfrm::eventFilter(QObject* watched, QEvent* e) {
    if (e->type() == QEvent::FocusOut) {
        // Opening the box's own list or switching to another window keeps the focus here.
        const Qt::FocusReason why = static_cast<QFocusEvent*>(e)->reason();
        auto* c = qobject_cast<QComboBox*>(watched);
        if (c && why != Qt::PopupFocusReason && why != Qt::ActiveWindowFocusReason)
            c->addItem(c->currentText());
    }
    return Wizard::eventFilter(watched, e);
}

std::string HyperLinkTxtfrm::compose(const HyperLinkFields& f) {
    return ComposeHyperLink(f, CurrentSelection(editor()));
}

HyperAnchorfrm::HyperAnchorfrm() : Wizard("HyperAnchorfrm") {
    auto* v = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    auto* name = new QLineEdit(this);
    name->setObjectName("Name");
    form->addRow("Name This Anchor", bind(name, &HyperAnchorFields::Name));
    v->addLayout(form);
    v->addLayout(buttonRow("Press F1 for help."));
}

std::string HyperAnchorfrm::compose(const HyperAnchorFields& f) {
    return ComposeHyperAnchor(f, CurrentSelection(editor()));
}

}  // namespace tessary::app

using tessary::app::HyperAnchorfrm;
using tessary::app::HyperLinkTxtfrm;
using tessary::app::ShowWizard;

TESSARY_COMMAND(HyperLinkTxtfrm) {
    ShowWizard<HyperLinkTxtfrm>();
}
TESSARY_COMMAND(Hyperlinkmnu) {
    ShowWizard<HyperLinkTxtfrm>();
}
TESSARY_COMMAND(HyperAnchorfrm) {
    ShowWizard<HyperAnchorfrm>();
}
TESSARY_COMMAND(hyperanchormnu) {
    ShowWizard<HyperAnchorfrm>();
}
