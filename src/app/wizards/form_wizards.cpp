/*
 * Builds the dialogs for a form, an input item, a selection list and a text area. Each constructor
 * binds its controls to a fields struct, and compose() passes that struct and the editor's current
 * selection to a core function that writes the markup. The input dialog is the one that changes
 * while open: a choice in the type list goes through typeClicked(), where the core edits a copy of
 * the fields and says which parts to show, and showParts() applies that. Its constructor runs the
 * same core call for each type beforehand to find the room the parts need.
 */
#include "app/wizards/form_wizards.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "app/shell/commands.h"
#include "app/wizards/labelled_field.h"
#include "app/wizards/wizard_controls.h"
#include "core/insertion/insertion.h"

namespace tessary::app {

// --- FormWiz

FormWiz::FormWiz() : Wizard("FormWiz") {
    using F = FormWizFields;
    auto* v = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    auto* action = bind(Named(new QLineEdit(this), "ActionUrl"), &F::ActionUrl);
    form->addRow(FieldLabel("Action URL", action, this), action);
    v->addLayout(form);

    auto* lists = new QGridLayout;
    // The items and the row count come from the same table, so an entry added to it reaches both
    // the list and FitRows().
    auto* method =
        FitRows(bind(Named(new QListWidget(this), "Method"), &F::Method, QStrings(kFormMethods)),
                int(kFormMethods.size()));
    auto* encode = FitRows(bind(Named(new QListWidget(this), "EncodeType"), &F::EncodeType,
                                QStrings(kFormEncodeTypes)),
                           int(kFormEncodeTypes.size()));
    lists->addWidget(FieldLabel("Method", method, this), 0, 0);
    lists->addWidget(FieldLabel("Encode Type", encode, this), 0, 1);
    lists->addWidget(method, 1, 0);
    lists->addWidget(encode, 1, 1);
    // Spare width goes to the encode types; the method list keeps its own width.
    lists->setColumnStretch(1, 1);
    v->addLayout(lists);

    v->addWidget(new QLabel("Use the Input, Select List, Wizards for each input item.", this));
    v->addLayout(buttonRow("Press F1 for help"));
}

// The selection is read when the text is composed, not when the dialog is built, so a dialog left
// open works on what is selected at that later moment.
std::string FormWiz::compose(const FormWizFields& f) {
    return ComposeForm(f, CurrentSelection(editor()));
}

// --- FormInputWiz

FormInputWiz::FormInputWiz() : Wizard("FormInputWiz") {
    using F = FormInputFields;
    auto* v = new QVBoxLayout(this);
    auto* top = new QFormLayout;
    auto* description = bind(Named(new QLineEdit(this), "Description"), &F::Description);
    top->addRow(FieldLabel("Description", description, this), description);
    v->addLayout(top);

    // The fields a type uses start level with the type list, beside it, so Tab reaches the list
    // first and then goes down the fields.
    auto* middle = new QGridLayout;
    type_ = FitRows(bind(Named(new QListWidget(this), "Type"), &F::Type, QStrings(kInputTypes)),
                    int(kInputTypes.size()));
    middle->addWidget(FieldLabel("Type of Input  ", type_, this), 0, 0);
    middle->addWidget(type_, 1, 0, Qt::AlignTop);

    // The parts that only some types use, shown and hidden by the type list, stacked at the top
    // of one region.
    parts_ = new QWidget(this);
    auto* right = new QVBoxLayout(parts_);
    right->setContentsMargins(0, 0, 0, 0);
    // The two size fields and their labels share one container, so showParts() hides them with a
    // single call and no label is left behind.
    sizeFields_ = new QWidget(parts_);
    auto* sizes = new QFormLayout(sizeFields_);
    sizes->setContentsMargins(0, 0, 0, 0);
    size_ = bind(Named(new QLineEdit(sizeFields_), "Size"), &F::Size);
    sizes->addRow(FieldLabel("Size", size_, this), size_);
    maxLength_ = bind(Named(new QLineEdit(sizeFields_), "MaxLength"), &F::MaxLength);
    sizes->addRow(FieldLabel("Max Length", maxLength_, this), maxLength_);
    right->addWidget(sizeFields_);
    checkboxChecked_ = bind(Named(new QCheckBox("Checkbox Checked", parts_), "CheckboxChecked"),
                            &F::CheckboxChecked);
    right->addWidget(checkboxChecked_);
    radioDefaultOn_ = bind(Named(new QCheckBox("Radio Default On", parts_), "RadioDefaultOn"),
                           &F::RadioDefaultOn);
    right->addWidget(radioDefaultOn_);
    radioNote_ = Named(new QLabel("Radio Buttons must have a name and value assigned.", parts_),
                       "RadioNote");
    right->addWidget(radioNote_);
    image_ = Named(new QGroupBox("Image ", parts_), "ImageSection");
    auto* image = new QFormLayout(image_);
    source_ = bind(Named(new QLineEdit(image_), "Source"), &F::Source);
    image->addRow(FieldLabel("Source", source_, this), source_);
    align_ = FitRows(
        bind(Named(new QListWidget(image_), "Align"), &F::Align, QStrings(kInputImageAligns)),
        int(kInputImageAligns.size()));
    image->addRow(FieldLabel("Align", align_, this), align_);
    right->addWidget(image_);
    right->addStretch();
    // The region is as large as the largest set of parts, so the dialog keeps one size and its
    // buttons stay where they are whichever type is clicked.
    QSize largest;
    // Shows one set of parts and grows the largest size to hold it. The layout caches its size
    // hint, so it is invalidated before being asked again. expandedTo() takes the larger width and
    // the larger height separately: 200 x 80 followed by 150 x 120 gives 200 x 120, which neither
    // set had alone.
    auto measure = [&](const FormInputShown& shown) {
        showParts(shown);
        right->invalidate();
        largest = largest.expandedTo(parts_->sizeHint());
    };
    // ClickInputType() may change the fields it is given, so each type gets a fresh scratch copy;
    // only the returned set of parts is used. A type added to kInputTypes is measured without
    // further work here.
    for (std::string_view type : kInputTypes) {
        FormInputFields f;
        f.Type = std::string(type);
        measure(ClickInputType(f));
    }
    // The state with no type chosen is measured too, because the dialog opens in it.
    measure(FormInputShown{});
    parts_->setMinimumSize(largest);
    middle->addWidget(parts_, 1, 1);
    middle->setColumnStretch(1, 1);
    v->addLayout(middle);

    auto* bottom = new QFormLayout;
    auto* name = bind(Named(new QLineEdit(this), "Name"), &F::Name);
    bottom->addRow(FieldLabel("Name", name, this), name);
    auto* value = bind(Named(new QLineEdit(this), "Value"), &F::Value);
    bottom->addRow(FieldLabel("Value", value, this), value);
    v->addLayout(bottom);
    v->addLayout(buttonRow("Press F1 for help."));

    showParts(FormInputShown{});
    // A choice by mouse or keys; a click on the chosen type applies it again. Taking the focus
    // makes an item current without choosing it, which is no click.
    connect(type_, &QListWidget::itemClicked, this, &FormInputWiz::typeClicked);
    // The two signals cover different cases: itemClicked also comes for the type already chosen,
    // while itemSelectionChanged also comes from the keyboard. A mouse click on a new type raises
    // both, so typeClicked() runs twice with the same item and has to stand being repeated. A
    // cleared selection is ignored and leaves the parts as they are.
    connect(type_, &QListWidget::itemSelectionChanged, this, [this] {
        const QList<QListWidgetItem*> chosen = type_->selectedItems();
        if (!chosen.isEmpty()) typeClicked(chosen.first());
    });
}

// Reads the dialog into a copy, lets the core reset what does not suit the new type, and writes
// the copy back to the widgets. Description, Name and Value are not written back, so what the user
// typed there survives a change of type. A field that ClickInputType() starts to change needs a
// line here as well, or the widget keeps its old content.
void FormInputWiz::typeClicked(QListWidgetItem* item) {
    if (!item) return;
    FormInputFields f = fields();
    // The type comes from the item passed in, so the result depends on the item clicked and not on
    // what the list binding reads at this moment.
    f.Type = S(item->text());
    const FormInputShown shown = ClickInputType(f);
    size_->setText(Q(f.Size));
    maxLength_->setText(Q(f.MaxLength));
    checkboxChecked_->setChecked(f.CheckboxChecked);
    radioDefaultOn_->setChecked(f.RadioDefaultOn);
    source_->setText(Q(f.Source));
    // Only an emptied alignment is carried back to the list; otherwise the user's choice stays.
    // Selection and current item are separate in a list widget, so both are cleared.
    if (f.Align.empty()) {
        align_->clearSelection();
        align_->setCurrentRow(-1);
    }
    showParts(shown);
}

// Hiding a widget does not empty it. The values that should go with a type are reset in
// typeClicked() before this is called.
void FormInputWiz::showParts(const FormInputShown& s) {
    sizeFields_->setVisible(s.SizeFields);
    checkboxChecked_->setVisible(s.CheckboxChecked);
    radioDefaultOn_->setVisible(s.RadioDefaultOn);
    radioNote_->setVisible(s.RadioNote);
    image_->setVisible(s.Image);
    // The parts that appear take their places in the Tab order.
    if (isVisible() && layout()) {
        // Showing a widget only schedules a new layout. Activating it now puts the parts in their
        // final places before the Tab order is worked out from their positions. While the
        // constructor measures, the dialog is not yet visible and this step is skipped.
        layout()->activate();
        OrderTabChainByPosition(this);
    }
}

std::string FormInputWiz::compose(const FormInputFields& f) {
    return ComposeFormInput(f, CurrentSelection(editor()));
}

// --- FormList

FormList::FormList() : Wizard("FormList") {
    using F = FormListFields;
    auto* v = new QVBoxLayout(this);
    auto* top = new QFormLayout;
    auto* description = bind(Named(new QLineEdit(this), "Description"), &F::Description);
    top->addRow(FieldLabel("Description:", description, this), description);
    auto* name = bind(Named(new QLineEdit(this), "Name"), &F::Name);
    top->addRow(FieldLabel("Select Name", name, this), name);
    auto* size = bind(Named(new QLineEdit(this), "Size"), &F::Size);
    top->addRow(FieldLabel("Size", size, this), size);
    // A row given as one widget spans the label column too; the check box brings its own caption.
    top->addRow(
        bind(Named(new QCheckBox("Allow Multiple Select", this), "Multiple"), &F::Multiple));
    v->addLayout(top);

    auto* grid = new QGridLayout;
    const char* headings[] = {"List Option", "Value (Optional)", "Default Selected",
                              "Disabled  (HTML3)"};
    // Column 0 holds the row numbers, so heading 0 goes to column 1 and heading 3 to column 4.
    for (int c = 0; c < 4; ++c) grid->addWidget(new QLabel(headings[c], this), 0, c + 1);
    // Row 0 of the grid is the heading line and names count from 1: option index 0 gives the
    // widgets Option1, Value1, Selected1 and Disabled1 in grid row 1.
    for (int i = 0; i < F::kOptions; ++i) {
        const QString n = QString::number(i + 1);
        // These widgets are read by a custom binding, which only copies from them to the fields,
        // so their starting values are set by hand from the defaults.
        const FormListOption& d = defaults_.Options[i];
        auto* text = new QLineEdit(Q(d.Text), this);
        text->setObjectName("Option" + n);
        // The column heading is no label of the single box, so a screen reader gets the heading
        // and row number together, as in "List Option 1".
        text->setAccessibleName(QString(headings[0]) + " " + n);
        auto* value = new QLineEdit(Q(d.Value), this);
        value->setObjectName("Value" + n);
        value->setAccessibleName(QString(headings[1]) + " " + n);
        auto* selected = new QCheckBox(this);
        selected->setObjectName("Selected" + n);
        selected->setAccessibleName(QString(headings[2]) + " " + n);
        selected->setChecked(d.Selected);
        auto* disabled = new QCheckBox(this);
        disabled->setObjectName("Disabled" + n);
        disabled->setAccessibleName(QString(headings[3]) + " " + n);
        disabled->setChecked(d.Disabled);
        // The index and the pointers are captured by value because the binding outlives this loop
        // pass; the widgets themselves belong to the dialog. The braces fill FormListOption by
        // position, so their order must match its members: text, value, selected, disabled.
        bindCustom([i, text, value, selected, disabled](F& f) {
            f.Options[i] = {S(text->text()), S(value->text()), selected->isChecked(),
                            disabled->isChecked()};
        });
        grid->addWidget(new QLabel(n, this), i + 1, 0);
        grid->addWidget(text, i + 1, 1);
        grid->addWidget(value, i + 1, 2);
        grid->addWidget(selected, i + 1, 3, Qt::AlignHCenter);
        grid->addWidget(disabled, i + 1, 4, Qt::AlignHCenter);
    }
    v->addLayout(grid);
    v->addLayout(buttonRow("Press F1 for Help"));
}

std::string FormList::compose(const FormListFields& f) {
    return ComposeFormList(f, CurrentSelection(editor()));
}

// --- FormTextAreaWiz

FormTextAreaWiz::FormTextAreaWiz() : Wizard("FormTextAreaWiz") {
    using F = FormTextAreaFields;
    auto* v = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    auto* description = bind(Named(new QLineEdit(this), "Description"), &F::Description);
    form->addRow(FieldLabel("Description", description, this), description);
    auto* name = bind(Named(new QLineEdit(this), "Name"), &F::Name);
    form->addRow(FieldLabel("Name (Mandatory)", name, this), name);
    auto* columns = bind(Named(new QLineEdit(this), "Columns"), &F::Columns);
    form->addRow(FieldLabel("Columns (Mandatory)", columns, this), columns);
    auto* rows = bind(Named(new QLineEdit(this), "Rows"), &F::Rows);
    form->addRow(FieldLabel("Rows (Mandatory)", rows, this), rows);
    auto* wrap =
        FitRows(bind(Named(new QListWidget(this), "Wrap"), &F::Wrap, QStrings(kTextAreaWraps)),
                int(kTextAreaWraps.size()));
    form->addRow(FieldLabel("Wrap (NetScape)", wrap, this), wrap);
    v->addLayout(form);

    const QString note = "The text below will be included on the form. Delete or enter your own.";
    auto* text = Named(new QPlainTextEdit(Q(defaults_.Text), this), "Text");
    // Tab moves on to the next control instead of typing a tab into the text, so the keyboard can
    // leave this box.
    text->setTabChangesFocus(true);
    // The box is read when the fields are collected, through CrLfText() rather than the S() used
    // for single lines.
    bindCustom([text](F& f) { f.Text = CrLfText(text); });
    v->addWidget(FieldLabel(note, text, this));
    v->addWidget(text);
    v->addLayout(buttonRow("Press F1 for help."));
}

std::string FormTextAreaWiz::compose(const FormTextAreaFields& f) {
    return ComposeFormTextArea(f, CurrentSelection(editor()));
}

}  // namespace tessary::app

using tessary::app::FormInputWiz;
using tessary::app::FormList;
using tessary::app::FormTextAreaWiz;
using tessary::app::FormWiz;
using tessary::app::ShowWizard;

// Each dialog in this group has two command names, and both run the same ShowWizard call, so a
// menu entry and a direct command behave alike.
TESSARY_COMMAND(FormWiz) {
    ShowWizard<FormWiz>();
}
TESSARY_COMMAND(formmnuwiz) {
    ShowWizard<FormWiz>();
}
TESSARY_COMMAND(FormInputWiz) {
    ShowWizard<FormInputWiz>();
}
TESSARY_COMMAND(generalinputmnu) {
    ShowWizard<FormInputWiz>();
}
TESSARY_COMMAND(FormList) {
    ShowWizard<FormList>();
}
TESSARY_COMMAND(selectlistmnu) {
    ShowWizard<FormList>();
}
TESSARY_COMMAND(FormTextAreaWiz) {
    ShowWizard<FormTextAreaWiz>();
}
TESSARY_COMMAND(textareamnu) {
    ShowWizard<FormTextAreaWiz>();
}
