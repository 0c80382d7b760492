/*
 * Builds two dialogs, one for a frameset and one for a single frame, whose controls are bound to a
 * fields struct as they are created. On composing, that struct and the editor's current selection
 * go to a core function that returns the text. The frameset grid is generated from a small table
 * of member pointers, so its rows and columns share one piece of code. Two commands open each
 * dialog.
 */
#include "app/wizards/frame_wizard.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "app/shell/commands.h"
#include "app/wizards/field_label.h"
#include "app/wizards/wizard_controls.h"
#include "core/insertion/insertion.h"

namespace tessary::app {

FrameSetOnlyWiz::FrameSetOnlyWiz() : Wizard("FrameSetOnlyWiz") {
    using Fields = FrameSetFields;
    auto* v = new QVBoxLayout(this);
    auto* sizes = new QGridLayout;
    // Each entry describes one grid line: the caption, the stem of the object names, the switch
    // that turns it on and the array of sizes. A further line needs only another entry.
    const struct {
        const char* caption;
        const char* name;
        bool Fields::*on;
        Fields::Sizes Fields::*sizes;
    } lines[] = {{"Rows %", "Rows", &Fields::RowsOn, &Fields::Rows},
                 {"Cols %", "Cols", &Fields::ColsOn, &Fields::Cols}};
    int line = 0;
    for (const auto& l : lines) {
        auto* on = new QCheckBox(l.caption, this);
        on->setObjectName(QString(l.name) + "On");
        sizes->addWidget(bind(on, l.on), line, 0);
        // The check box has column 0, so size i sits in column i + 1. In the second line, i = 0
        // gives the box Cols1, read aloud as "Cols % 1", in grid row 1, column 1, bound to
        // f.Cols[0].
        for (int i = 0; i < Fields::kSizes; ++i) {
            auto* e = new QLineEdit(this);
            e->setObjectName(QString("%1%2").arg(l.name).arg(i + 1));
            e->setAccessibleName(QString("%1 %2").arg(l.caption).arg(i + 1));
            e->setMaximumWidth(60);
            // The member pointer is copied because l refers to a table that is gone once the
            // constructor returns, while the binding is used later.
            const auto member = l.sizes;
            sizes->addWidget(
                bindAt(e, [member, i](Fields& f) -> std::string& { return (f.*member)[i]; }), line,
                i + 1);
        }
        ++line;
    }
    v->addLayout(sizes);
    v->addWidget(new QLabel("Hint: FrameSets may be nested", this));

    auto* noFrames = new QLineEdit(this);
    noFrames->setObjectName("NoFrames");
    noFrames->setMinimumWidth(420);
    v->addWidget(
        FieldLabel("The following will show on browsers not supporting frames. ", noFrames));
    v->addWidget(bind(noFrames, &Fields::NoFrames));

    v->addLayout(buttonRow("Press F1 for help"));
}

// The selection is fetched at this point and not kept from the opening of the dialog.
std::string FrameSetOnlyWiz::compose(const FrameSetFields& f) {
    return ComposeFrameSet(f, CurrentSelection(editor()));
}

FrameSourceWiz::FrameSourceWiz() : Wizard("FrameSourceWiz") {
    using Fields = FrameSourceFields;
    auto* v = new QVBoxLayout(this);
    // The pointer is kept because source() gives it out.
    source_ = bind(pathTriple("Source URL"), &Fields::Source);
    NameTriple(source_, "Source URL");
    v->addWidget(source_);

    auto* form = new QGridLayout;
    auto* name = new QLineEdit(this);
    name->setObjectName("Name");
    form->addWidget(FieldLabel("Frame Name", name), 0, 0);
    form->addWidget(bind(name, &Fields::Name), 0, 1);
    auto* scrolling = new QComboBox(this);
    scrolling->setObjectName("Scrolling");
    form->addWidget(FieldLabel("Scrolling", scrolling), 1, 0);
    form->addWidget(bind(scrolling, &Fields::Scrolling, QStrings(kScrollingItems)), 1, 1);
    auto* noResize = new QCheckBox("No Resize", this);
    noResize->setObjectName("NoResize");
    // The caption is part of the check box, so it stands under the other fields in column 1 and
    // leaves the label column empty.
    form->addWidget(bind(noResize, &Fields::NoResize), 2, 1);
    v->addLayout(form);

    auto* margin = new QGroupBox("Margin", this);
    auto* m = new QHBoxLayout(margin);
    // The edits are created as children of the group box, which its layout then arranges; they are
    // still bound to the dialog's own fields.
    auto* width = new QLineEdit(margin);
    width->setObjectName("MarginWidth");
    m->addWidget(FieldLabel("Width", width));
    m->addWidget(bind(width, &Fields::MarginWidth));
    auto* height = new QLineEdit(margin);
    height->setObjectName("MarginHeight");
    m->addWidget(FieldLabel("Height", height));
    m->addWidget(bind(height, &Fields::MarginHeight));
    v->addWidget(margin);

    v->addLayout(buttonRow("Press F1 for help"));
}

std::string FrameSourceWiz::compose(const FrameSourceFields& f) {
    return ComposeFrameSource(f, CurrentSelection(editor()));
}

}  // namespace tessary::app

using tessary::app::FrameSetOnlyWiz;
using tessary::app::FrameSourceWiz;
using tessary::app::ShowWizard;

TESSARY_COMMAND(FrameSetOnlyWiz) {
    ShowWizard<FrameSetOnlyWiz>();
}
// The second name opens the same dialog as the command above it.
TESSARY_COMMAND(framn2) {
    ShowWizard<FrameSetOnlyWiz>();
}
TESSARY_COMMAND(FrameSourceWiz) {
    ShowWizard<FrameSourceWiz>();
}
TESSARY_COMMAND(framn3) {
    ShowWizard<FrameSourceWiz>();
}
