/*
 * Builds two dialogs whose widgets are bound to members of a fields struct, then hands the struct,
 * together with the editor's current selection, to a core function that returns the text. The
 * constructors do the layout and the binding, so a new field needs a widget and a bind there but
 * no change in compose. The image dialog also has two buttons that start outside programs from
 * within the dialog. Each dialog can be opened by two commands.
 */
#include "app/wizards/image_wizard.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "app/shell/commands.h"
#include "app/wizards/labelled_field.h"
#include "app/wizards/wizard_controls.h"
#include "core/documents/text_colours.h"
#include "core/insertion/insertion.h"
#include "core/shell/editor.h"
#include "core/shell/external_programs.h"
#include "core/shell/program_paths.h"

namespace tessary::app {
namespace {

QPushButton* PlainButton(const QString& caption, const char* name, QWidget* parent) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    // In a QDialog a push button is auto-default unless told otherwise, and Enter could then press
    // this one when the user means OK.
    b->setAutoDefault(false);
    return b;
}

}  // namespace

// --- ImageWiz

ImageWiz::ImageWiz() : Wizard("ImageWiz") {
    using F = ImageWizFields;
    auto* v = new QVBoxLayout(this);

    // Kept in a member because the Preview/Edit handler below reads the path back from this row.
    image_ = bind(pathTriple("Image Path", "Find", "Use Relative Path"), &F::Image);
    NameTriple(image_, "Image Path");
    v->addWidget(image_);
    auto* centerRow = new QHBoxLayout;
    centerRow->addWidget(bind(Named(new QCheckBox("Center", this), "Center"), &F::Center));
    centerRow->addStretch();
    auto* preview = PlainButton("Preview/Edit", "PreviewEdit", this);
    centerRow->addWidget(preview);
    v->addLayout(centerRow);
    // The graphic editor gets the path as typed, never its relative form.
    connect(preview, &QPushButton::clicked, this, [this] {
        EnableMainWindow();
        // The path is read at the click, so the program gets what the box holds then, not the
        // value the dialog opened with.
        RunExternalProgram(editor(), editor().Programs().GraphicEditorPath,
                           S(image_->pathEdit()->text()));
    });

    auto* altRow = new QHBoxLayout;
    AddLabelled(altRow, "Text Alternative ", bind(Named(new QLineEdit(this), "Alt"), &F::Alt));
    v->addLayout(altRow);

    auto* border = new QGroupBox("Border Around Image?", this);
    auto* borderRow = new QHBoxLayout(border);
    borderRow->addWidget(bind(Named(new QRadioButton("Yes", border), "BorderYes"), &F::BorderYes));
    auto* no = Named(new QRadioButton("No", border), "BorderNo");
    // Only Yes is bound to the struct, so No has to be given its starting state by hand: with
    // BorderYes false by default, No starts checked. After that Qt keeps the two exclusive because
    // they share the group box as parent.
    no->setChecked(!defaults_.BorderYes);
    borderRow->addWidget(no);
    // AddLabelled gives the caption the same parent as the field, so creating the field with the
    // group box as parent places both inside it.
    AddLabelled(borderRow, "Width",
                bind(Named(new QLineEdit(border), "BorderWidth"), &F::BorderWidth));
    v->addWidget(border);

    auto* alignRow = new QHBoxLayout;
    // Four rows stay visible at a fixed height. With a font height of 16 and a frame of 1, FitRows
    // gives (16 + 4) * 4 + 2 * 1 = 82 pixels.
    auto* align =
        FitRows(bind(Named(new QListWidget(this), "Align"), &F::Align, QStrings(kImageAligns)), 4);
    // Without the top alignment the caption would be centred against the tall list instead of
    // standing beside its first item.
    alignRow->addWidget(FieldLabel("Align:", align, this), 0, Qt::AlignTop);
    alignRow->addWidget(align);
    v->addLayout(alignRow);

    auto* sizes = new QHBoxLayout;
    auto* size = new QGroupBox("Image Size", this);
    auto* sizeRow = new QHBoxLayout(size);
    AddLabelled(sizeRow, "Width", bind(Named(new QLineEdit(size), "Width"), &F::Width));
    AddLabelled(sizeRow, "Height", bind(Named(new QLineEdit(size), "Height"), &F::Height));
    sizes->addWidget(size);
    auto* spacing = new QGroupBox("Spacing", this);
    auto* spacingRow = new QHBoxLayout(spacing);
    AddLabelled(spacingRow, "Vertical",
                bind(Named(new QLineEdit(spacing), "Vertical"), &F::Vertical));
    AddLabelled(spacingRow, "Horizontal",
                bind(Named(new QLineEdit(spacing), "Horizontal"), &F::Horizontal));
    sizes->addWidget(spacing);
    v->addLayout(sizes);

    auto* mapRow = new QHBoxLayout;
    mapRow->addWidget(bind(Named(new QCheckBox("Image Map", this), "ImageMap"), &F::ImageMap));
    auto* type = new QGroupBox("Type", this);
    auto* typeRow = new QHBoxLayout(type);
    // These are check boxes and not radio buttons because both kinds of map may be chosen
    // together; each one has its own flag in the struct.
    typeRow->addWidget(
        bind(Named(new QCheckBox("Client Side", type), "ClientSide"), &F::ClientSide));
    typeRow->addWidget(
        bind(Named(new QCheckBox("Server Side", type), "ServerSide"), &F::ServerSide));
    mapRow->addWidget(type);
    AddLabelled(mapRow, "Client Side Map Name",
                bind(Named(new QLineEdit(this), "ClientMapName"), &F::ClientMapName));
    v->addLayout(mapRow);

    serverMap_ = bind(pathTriple("Server Side Map File URL"), &F::ServerMap);
    NameTriple(serverMap_, "Server Side Map File URL");
    serverMap_->setObjectName("ServerMap");
    v->addWidget(serverMap_);
    auto* createRow = new QHBoxLayout;
    createRow->addStretch();
    auto* createMap = PlainButton("Create Map", "CreateMap", this);
    createRow->addWidget(createMap);
    v->addLayout(createRow);
    // The map program is given the editor alone; the image path and map address typed in this
    // dialog are not passed on.
    connect(createMap, &QPushButton::clicked, this, [this] {
        StartMapProgram(editor());
        EnableMainWindow();
    });

    auto* note = new QLabel(
        "(Both Server Side and Client side maps can be assigned at the same time.)", this);
    // The label hands out its font as const, so a copy is changed and must be set back; the bold
    // has no effect before setFont.
    QFont bold = note->font();
    bold.setBold(true);
    note->setFont(bold);
    v->addWidget(note);

    v->addLayout(buttonRow("Press F1 for help", EnterPressesOk));
}

// The selection is fetched when the text is composed, not when the dialog is built, so a selection
// changed in between is the one used.
std::string ImageWiz::compose(const ImageWizFields& f) {
    return ComposeImageAtSelection(f, CurrentSelection(editor()));
}

// --- ClientAreaMapfrm

ClientAreaMapfrm::ClientAreaMapfrm() : Wizard("ClientAreaMapfrm") {
    using F = ClientAreaMapFields;
    auto* v = new QVBoxLayout(this);
    auto* coords = new QGroupBox("Area Coordinates", this);
    auto* coordRow = new QHBoxLayout(coords);
    // The boxes run left, right, top, bottom, while the coords of an HTML rectangle run left, top,
    // right, bottom. Each box is bound to its member by name, so the order on screen does not
    // affect which value lands where.
    AddLabelled(coordRow, "Left", bind(Named(new QLineEdit(coords), "Left"), &F::Left));
    AddLabelled(coordRow, "Right", bind(Named(new QLineEdit(coords), "Right"), &F::Right));
    AddLabelled(coordRow, "Top", bind(Named(new QLineEdit(coords), "Top"), &F::Top));
    AddLabelled(coordRow, "Bottom", bind(Named(new QLineEdit(coords), "Bottom"), &F::Bottom));
    v->addWidget(coords);

    url_ = bind(pathTriple("URL"), &F::Url);
    NameTriple(url_, "URL");
    v->addWidget(url_);

    auto* targetRow = new QHBoxLayout;
    auto* target = Named(new QComboBox(this), "Target");
    // The user may type a target that is not in the list. An editable combo box would by default
    // add typed text to its items on Enter; NoInsert keeps the list as it was filled.
    target->setEditable(true);
    target->setInsertPolicy(QComboBox::NoInsert);
    // Wide enough for its longest item and some typing.
    target->setMinimumContentsLength(18);
    AddLabelled(targetRow, "Target", bind(target, &F::Target, QStrings(kAreaTargets)));
    targetRow->addStretch();
    v->addLayout(targetRow);

    auto* note = Named(new QLabel("Place Between the <MAP name=>..</MAP>        MAPTHIS! will "
                                  "create the coordinates.",
                                  this),
                       "Note");
    // Shown as typed: the angle brackets are text, not markup.
    note->setTextFormat(Qt::PlainText);
    // Blue, lightened where the desktop's ground is dark so that it still reads.
    QPalette blue = note->palette();
    // The arguments are worked out before the call changes the palette, so the colour read from
    // WindowText is still the label's ordinary text colour, and it is compared against the same
    // label's own ground.
    blue.setColor(
        QPalette::WindowText,
        QtColour(DisplayColour(ColourRefOf(Qt::blue), ColourRefOf(blue.color(QPalette::WindowText)),
                               ColourRefOf(blue.color(QPalette::Window)))));
    note->setPalette(blue);
    v->addWidget(note);
    v->addLayout(buttonRow("Press F1 for help."));
}

std::string ClientAreaMapfrm::compose(const ClientAreaMapFields& f) {
    return ComposeClientArea(f, CurrentSelection(editor()));
}

}  // namespace tessary::app

using tessary::app::ClientAreaMapfrm;
using tessary::app::ImageWiz;
using tessary::app::ShowWizard;

// The commands stand outside the namespace, so the using declarations above are what let them name
// the dialogs unqualified.
TESSARY_COMMAND(ImageWiz) {
    ShowWizard<ImageWiz>();
}
TESSARY_COMMAND(Imagemnu) {
    ShowWizard<ImageWiz>();
}
TESSARY_COMMAND(ClientAreaMapfrm) {
    ShowWizard<ClientAreaMapfrm>();
}
TESSARY_COMMAND(cliaremap) {
    ShowWizard<ClientAreaMapfrm>();
}
