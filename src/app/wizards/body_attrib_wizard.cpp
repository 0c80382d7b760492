/*
 * Builds the form for a BODY element's background image, margins and five colours, and composes
 * its text from the bound fields and the current selection. Colours live in two places: the hex
 * boxes, whose text is what gets written, and colours_, which keeps the swatches and the chooser's
 * last colour. A colour button updates both, the "<->" button carries a hex box's text over to its
 * swatch, and typing in a hex box leaves the swatch as it was until then.
 */
#include "app/wizards/body_attrib_wizard.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "app/shell/commands.h"
#include "app/wizards/field_label.h"
#include "app/wizards/wizard_controls.h"
#include "core/insertion/insertion.h"
#include "core/shell/editor.h"
#include "core/shell/external_programs.h"
#include "core/shell/program_paths.h"

namespace tessary::app {
// colours_ can be copied from defaults_ because the base class, which holds it, is constructed
// first. The swatches therefore start from the same defaults as the hex boxes.
BodyAttribWizard::BodyAttribWizard() : Wizard("BodyAttribWizard"), colours_(defaults_) {
    PaintGround(this, kWizardGrey);
    auto* v = new QVBoxLayout(this);

    auto* file = new QGridLayout;
    image_ = pathTriple("Image Path");
    image_->pathEdit()->setAccessibleName("Image Path");
    image_->relativeEdit()->setAccessibleName("Use Relative");
    image_->pathEdit()->setMinimumWidth(280);
    // Spans both grid rows, so that Preview, bottom-aligned in the second row, sits level with the
    // lower part of the path control.
    file->addWidget(bind(image_, &BodyAttribFields::Image), 0, 0, 2, 1);
    auto* previewButton = new QPushButton("Preview", this);
    previewButton->setObjectName("Preview");
    previewButton->setAutoDefault(false);
    connect(previewButton, &QPushButton::clicked, this, &BodyAttribWizard::preview);
    file->addWidget(previewButton, 1, 1, Qt::AlignBottom);
    v->addLayout(file);

    auto* fixed = new QCheckBox("Fixed Background (MS)", this);
    fixed->setObjectName("FixedBackground");
    v->addWidget(bind(fixed, &BodyAttribFields::FixedBackground));

    auto* margins = new QHBoxLayout;
    margins->addWidget(new QLabel("Margin (Pixels)", this));
    // Each margin is a caption, an object name and a pointer to the member it fills, so another
    // side needs only another entry here.
    const struct {
        const char* caption;
        const char* name;
        std::string BodyAttribFields::*member;
    } sides[] = {{"From Left", "LeftMargin", &BodyAttribFields::LeftMargin},
                 {"From Top", "TopMargin", &BodyAttribFields::TopMargin}};
    for (const auto& s : sides) {
        auto* e = new QLineEdit(this);
        e->setObjectName(s.name);
        e->setFixedWidth(50);
        margins->addWidget(FieldLabel(s.caption, e, this));
        margins->addWidget(bind(e, s.member));
    }
    margins->addStretch();
    v->addLayout(margins);

    auto* rows = new QGridLayout;
    // The same index picks the colour kind, the swatch, the hex box and the entry in Colours, so
    // all four must keep one order and hold five elements. Object names count from 1: index 0
    // gives Set1, Swatch1, Swap1 and Hex1.
    for (int i = 0; i < 5; ++i) {
        const QString n = QString::number(i + 1);
        const QString caption = Q(kBodyColourKinds[i].Button);
        auto* set = new QPushButton(caption, this);
        set->setObjectName("Set" + n);
        set->setAutoDefault(false);
        // The index is captured by value, since the loop variable is gone by the time of a click.
        connect(set, &QPushButton::clicked, this, [this, i] { chooseColour(i); });
        rows->addWidget(set, i, 0);

        // Only shows the colour; nothing is typed into it.
        auto* swatch = new QLineEdit(this);
        swatch->setObjectName("Swatch" + n);
        swatch->setReadOnly(true);
        swatch->setFocusPolicy(Qt::NoFocus);
        swatch->setFixedSize(24, 24);
        if (i == 1) {
            QPalette p = swatch->palette();
            p.setColor(QPalette::Text, Qt::white);
            swatch->setPalette(p);
        }
        swatches_[i] = swatch;
        rows->addWidget(swatch, i, 1);

        auto* swap = new QPushButton("<->", this);
        swap->setObjectName("Swap" + n);
        swap->setAccessibleName("<-> " + caption);
        swap->setAutoDefault(false);
        connect(swap, &QPushButton::clicked, this, [this, i] { showHexText(i); });
        rows->addWidget(swap, i, 2);

        auto* hex = new QLineEdit(Q(defaults_.Colours[i].Hex), this);
        hex->setObjectName("Hex" + n);
        hex->setAccessibleName(caption);
        hex->setFixedWidth(80);
        hexes_[i] = hex;
        // Captures the box and not its text, so the digits are read when the fields are collected.
        bindCustom([hex, i](BodyAttribFields& f) { f.Colours[i].Hex = S(hex->text()); });
        rows->addWidget(hex, i, 3);
        // Needs swatches_[i], so it comes after the assignment above.
        paintSwatch(i);
    }
    rows->setColumnStretch(4, 1);
    v->addLayout(rows);
    // OK writes the hex boxes; the swatches and the chooser only travel with the dialog.
    bindCustom([this](BodyAttribFields& f) {
        // Copies only the swatch: the Hex in colours_ doesn't follow typing and would overwrite
        // what the hex boxes have just supplied.
        for (int i = 0; i < 5; ++i) f.Colours[i].Swatch = colours_.Colours[i].Swatch;
        f.ChooserColour = colours_.ChooserColour;
    });

    v->addLayout(buttonRow({}, HelpButton));
}

// The chooser opens on the colour it last left in colours_, which all five rows share. The hex box
// and the swatch are both refreshed from colours_ afterwards, so they agree even if the box had
// been edited by hand.
void BodyAttribWizard::chooseColour(int row) {
    EnableMainWindow();
    ApplyChosenColour(colours_, row, editor().prompts().ChooseColour(colours_.ChooserColour));
    hexes_[row]->setText(Q(colours_.Colours[row].Hex));
    paintSwatch(row);
}

// Text that yields no colour leaves the swatch alone. The hex box itself is never rewritten here.
void BodyAttribWizard::showHexText(int row) {
    if (const auto c = SwatchOfHexText(S(hexes_[row]->text()))) {
        colours_.Colours[row].Swatch = *c;
        paintSwatch(row);
    }
}

void BodyAttribWizard::preview() {
    EnableMainWindow();
    // The relative box as it stands, whether or not Use Relative is checked.
    Editor& ed = editor();
    RunExternalProgram(ed, ed.Programs().GraphicEditorPath, S(image_->relativeEdit()->text()));
}

void BodyAttribWizard::paintSwatch(int row) {
    PaintBase(swatches_[row], QtColour(colours_.Colours[row].Swatch));
}

std::string BodyAttribWizard::compose(const BodyAttribFields& f) {
    // The selection is read at this moment, not when the form was opened.
    return ComposeBodyAttrib(f, CurrentSelection(editor()));
}

}  // namespace tessary::app

using tessary::app::BodyAttribWizard;
using tessary::app::ShowWizard;

TESSARY_COMMAND(BodyAttribWizard) {
    ShowWizard<BodyAttribWizard>();
}
TESSARY_COMMAND(attribmnu) {
    ShowWizard<BodyAttribWizard>();
}
