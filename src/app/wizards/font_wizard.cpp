/*
 * Builds two dialogs whose controls are bound to a plain fields struct, which compose() then joins
 * with the editor's current selection to make the text. The font dialog also keeps a colour of its
 * own in colour_: selectColour() changes it, showColour() copies it to the widgets, and a custom
 * binding hands the parts without a text box to the fields. The base font dialog adds a check on
 * OK for an empty size. Two commands open each dialog.
 */
#include "app/wizards/font_wizard.h"

#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "app/shell/commands.h"
#include "app/wizards/wizard_controls.h"
#include "core/insertion/insertion.h"
#include "core/shell/editor.h"

namespace tessary::app {
FontWizfrm::FontWizfrm() : Wizard("FontWizfrm"), colour_(defaults_) {
    auto* v = new QVBoxLayout(this);
    auto* heading = new QLabel("Netscape / Microsoft", this);
    PaintGround(heading, kWizardGrey);
    v->addWidget(heading);

    auto* colourLine = new QHBoxLayout;
    auto* select = new QPushButton("Select Color", this);
    select->setObjectName("SelectColor");
    // A push button in a dialog is auto-default and could take Enter from a field; Enter is meant
    // for OK here.
    select->setAutoDefault(false);
    connect(select, &QPushButton::clicked, this, &FontWizfrm::selectColour);
    colourLine->addWidget(select);
    colourField_ = new QLineEdit(this);
    colourField_->setObjectName("Colour");
    colourField_->setReadOnly(true);
    PaintBase(colourField_, kWizardGrey);
    colourLine->addWidget(bind(colourField_, &FontWizardFields::Colour));
    swatch_ = new QLineEdit(this);
    swatch_->setObjectName("Swatch");
    swatch_->setReadOnly(true);
    swatch_->setFixedSize(24, 24);
    // QLineEdit has no signal for a double click, so the dialog watches the swatch's events in
    // eventFilter().
    swatch_->installEventFilter(this);
    colourLine->addWidget(swatch_);
    v->addLayout(colourLine);
    // Colour itself is read from colourField_, the other two from colour_, so showColour() has to
    // follow each change of colour_ to keep them in step.
    bindCustom([this](FontWizardFields& f) {
        f.Swatch = colour_.Swatch;
        f.ChooserColour = colour_.ChooserColour;
    });
    showColour();

    auto* form = new QFormLayout;
    auto* size = new QLineEdit(this);
    size->setObjectName("Size");
    form->addRow("Size", bind(size, &FontWizardFields::Size));
    auto* relation = new QComboBox(this);
    relation->setObjectName("Relation");
    form->addRow("Relation", bind(relation, &FontWizardFields::Relation, QStrings(kFontRelations)));
    auto* face = new QComboBox(this);
    face->setObjectName("Face");
    form->addRow("Microsoft Font Style", bind(face, &FontWizardFields::Face, QStrings(kFontFaces)));
    v->addLayout(form);

    v->addLayout(buttonRow("Press F1 for help", EnterPressesOk));
}

void FontWizfrm::selectColour() {
    // The chooser starts from the colour it held last, and its answer is merged into colour_
    // before the widgets are refreshed.
    ApplyChosenColour(colour_, editor().prompts().ChooseColour(colour_.ChooserColour));
    showColour();
}

void FontWizfrm::showColour() {
    colourField_->setText(Q(colour_.Colour));
    PaintBase(swatch_, QtColour(colour_.Swatch));
}

bool FontWizfrm::eventFilter(QObject* watched, QEvent* e) {
    if (watched == swatch_ && e->type() == QEvent::MouseButtonDblClick) {
        selectColour();
        // The double click ends here, so the line edit does not go on to select its text.
        return true;
    }
    return Wizard::eventFilter(watched, e);
}

std::string FontWizfrm::compose(const FontWizardFields& f) {
    return ComposeFont(f, CurrentSelection(editor()));
}

BaseFontWiz::BaseFontWiz() : Wizard("BaseFontWiz") {
    auto* v = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    auto* size = new QLineEdit(this);
    size->setObjectName("Size");
    form->addRow("Size (1-7)", bind(size, &BaseFontFields::Size));
    v->addLayout(form);
    v->addLayout(buttonRow());
}

bool BaseFontWiz::onOk() {
    // Without a size the document stays as it is; the dialog still hides.
    if (fields().Size.empty()) return true;
    return Wizard::onOk();
}

std::string BaseFontWiz::compose(const BaseFontFields& f) {
    // No result from the core becomes an empty string, since compose() must return text.
    return ComposeBaseFont(f, CurrentSelection(editor())).value_or(std::string());
}

}  // namespace tessary::app

using tessary::app::BaseFontWiz;
using tessary::app::FontWizfrm;
using tessary::app::ShowWizard;

// Also run by the text's context menu.
TESSARY_COMMAND(FontWizfrm) {
    ShowWizard<FontWizfrm>();
}
TESSARY_COMMAND(fontcolormnu) {
    ShowWizard<FontWizfrm>();
}
TESSARY_COMMAND(BaseFontWiz) {
    ShowWizard<BaseFontWiz>();
}
TESSARY_COMMAND(basefontmnu) {
    ShowWizard<BaseFontWiz>();
}
