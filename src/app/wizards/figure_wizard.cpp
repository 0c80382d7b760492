/*
 * Builds two insertion forms, one for a figure and one for a dynamic inline image. Each
 * constructor lays out its rows from top to bottom and binds the inputs to members of a fields
 * struct on the way; compose later hands that struct and the current selection to the function
 * that writes the text. The path controls are also kept as members, for the accessors and for the
 * figure's preview.
 */
#include "app/wizards/figure_wizard.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "app/shell/commands.h"
#include "app/wizards/labelled_field.h"
#include "app/wizards/wizard_controls.h"
#include "core/insertion/insertion.h"
#include "core/shell/editor.h"
#include "core/shell/external_programs.h"
#include "core/shell/program_paths.h"

namespace tessary::app {

// --- FigWiz

FigWiz::FigWiz() : Wizard("FigWiz") {
    using F = FigWizFields;
    auto* v = new QVBoxLayout(this);
    auto* captionRow = new QHBoxLayout;
    // Named and bind hand on the control they are given, so it is created, named, bound and placed
    // in one expression.
    AddLabelled(captionRow, "Caption", bind(Named(new QLineEdit(this), "Caption"), &F::Caption));
    v->addLayout(captionRow);

    source_ = bind(pathTriple("Image Source"), &F::Source);
    // Gives the path box the accessible name "Image Source" and the box beside it "Image Source
    // (relative)", so a screen reader can tell the two apart.
    NameTriple(source_, "Image Source");
    source_->setObjectName("Source");
    v->addWidget(source_);
    auto* previewRow = new QHBoxLayout;
    previewRow->addStretch();
    auto* preview = Named(new QPushButton("Preview/Edit", this), "PreviewEdit");
    // Keeps Enter in one of the fields from starting the graphic editor.
    preview->setAutoDefault(false);
    previewRow->addWidget(preview);
    v->addLayout(previewRow);
    // The graphic editor gets the path as typed, never its relative form.
    connect(preview, &QPushButton::clicked, this, [this] {
        EnableMainWindow();
        RunExternalProgram(editor(), editor().Programs().GraphicEditorPath,
                           S(source_->pathEdit()->text()));
    });

    auto* sizeRow = new QHBoxLayout;
    AddLabelled(sizeRow, "Width", bind(Named(new QLineEdit(this), "Width"), &F::Width));
    AddLabelled(sizeRow, "Height", bind(Named(new QLineEdit(this), "Height"), &F::Height));
    sizeRow->addWidget(bind(Named(new QCheckBox("NoWrap", this), "NoWrap"), &F::NoWrap));
    v->addLayout(sizeRow);

    // The custom binding below only reads the box, so the default text has to be put in here.
    auto* description = Named(new QPlainTextEdit(Q(defaults_.Description), this), "Description");
    // Tab moves on to the next field instead of typing a tab character, which would trap keyboard
    // users in the box.
    description->setTabChangesFocus(true);
    // Five line heights, frame included: a font with 16-pixel lines gives 80 pixels. Longer text
    // scrolls.
    description->setFixedHeight(description->fontMetrics().height() * 5);
    bindCustom([description](F& f) { f.Description = CrLfText(description); });
    v->addWidget(FieldLabel("Descriptive Text", description, this));
    v->addWidget(description);

    auto* attributes = new QHBoxLayout;
    // The list offers no alignments, so no align attribute is ever written.
    auto* align = FitRows(bind(Named(new QListWidget(this), "Align"), &F::Align), 2);
    // Aligned to the top, so the caption stands level with the first row of the taller list.
    attributes->addWidget(FieldLabel("Align", align, this), 0, Qt::AlignTop);
    attributes->addWidget(align);
    AddLabelled(attributes, "Units", bind(Named(new QLineEdit(this), "Units"), &F::Units));
    AddLabelled(attributes, "Class", bind(Named(new QLineEdit(this), "Class"), &F::Class));
    AddLabelled(attributes, "ID", bind(Named(new QLineEdit(this), "ID"), &F::Id));
    v->addLayout(attributes);

    auto* creditRow = new QHBoxLayout;
    AddLabelled(creditRow, "Credit", bind(Named(new QLineEdit(this), "Credit"), &F::Credit));
    v->addLayout(creditRow);

    // Handled like the image source above: the triple is bound, then named for screen readers,
    // then given its object name.
    imageMap_ = bind(pathTriple("Image Map"), &F::ImageMap);
    NameTriple(imageMap_, "Image Map");
    imageMap_->setObjectName("ImageMap");
    v->addWidget(imageMap_);

    v->addLayout(buttonRow({}, HelpButton));
}

std::string FigWiz::compose(const FigWizFields& f) {
    // The selection is taken when the text is composed, so it is the one current at that moment.
    return ComposeFigure(f, CurrentSelection(editor()));
}

// --- DynaImageFrm

DynaImageFrm::DynaImageFrm() : Wizard("DynaImageFrm") {
    using F = DynaImageFields;
    auto* v = new QVBoxLayout(this);
    dynamicSource_ = bind(pathTriple("Dynamic Source URL"), &F::DynamicSource);
    NameTriple(dynamicSource_, "Dynamic Source URL");
    dynamicSource_->setObjectName("DynamicSource");
    v->addWidget(dynamicSource_);

    auto* playRow = new QHBoxLayout;
    auto* startOn = Named(new QComboBox(this), "StartOn");
    startOn->setEditable(true);
    // A start event that is not in the list can be typed and is used as it stands, without being
    // added to the items.
    startOn->setInsertPolicy(QComboBox::NoInsert);
    // Wide enough for its longest item and some typing.
    startOn->setMinimumContentsLength(18);
    AddLabelled(playRow, "Start On", bind(startOn, &F::StartOn, QStrings(kDynaStartOn)));
    AddLabelled(playRow, "Loop", bind(Named(new QLineEdit(this), "Loop"), &F::Loop));
    // Loop is a plain text box, so this label is how the user learns that -1 stands for endless
    // repetition.
    playRow->addWidget(new QLabel("Infinite=-1", this));
    AddLabelled(playRow, "Loop Delay",
                bind(Named(new QLineEdit(this), "LoopDelay"), &F::LoopDelay));
    v->addLayout(playRow);
    v->addWidget(bind(Named(new QCheckBox("Controls", this), "Controls"), &F::Controls));

    imageSource_ = bind(pathTriple("Image SouRCe URL"), &F::ImageSource);
    NameTriple(imageSource_, "Image SouRCe URL");
    imageSource_->setObjectName("ImageSource");
    v->addWidget(imageSource_);
    auto* altRow = new QHBoxLayout;
    AddLabelled(altRow, "Alternate Text", bind(Named(new QLineEdit(this), "Alt"), &F::Alt));
    v->addLayout(altRow);

    // Carries a line of text about F1 where the figure form asks for a Help button.
    v->addLayout(buttonRow("Press F1 for help."));
}

std::string DynaImageFrm::compose(const DynaImageFields& f) {
    return ComposeDynaImage(f, CurrentSelection(editor()));
}

}  // namespace tessary::app

using tessary::app::DynaImageFrm;
using tessary::app::FigWiz;
using tessary::app::ShowWizard;

// Two command names lead to each form, so both handlers of a pair must keep showing the same one.
TESSARY_COMMAND(FigWiz) {
    ShowWizard<FigWiz>();
}
TESSARY_COMMAND(figmnu) {
    ShowWizard<FigWiz>();
}
TESSARY_COMMAND(DynaImageFrm) {
    ShowWizard<DynaImageFrm>();
}
TESSARY_COMMAND(avimnu) {
    ShowWizard<DynaImageFrm>();
}
