/*
 * Lays out three dialogs on grids and turns their fields, with the editor's current selection,
 * into text through core compose functions. The first two bind each widget to one struct member.
 * The third repeats a row of three widgets for each preset, fills them from the defaults itself
 * and gathers each row back through a custom binding. Each dialog is opened by either of two
 * commands.
 */
#include "app/wizards/layout_wizard.h"

#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "app/shell/commands.h"
#include "app/wizards/field_label.h"
#include "app/wizards/wizard_controls.h"
#include "core/insertion/insertion.h"

namespace tessary::app {

RangeWiz::RangeWiz() : Wizard("RangeWiz") {
    auto* v = new QVBoxLayout(this);
    auto* g = new QGridLayout;
    // The order of this table is the order of the grid rows, counted from 0. The mandatory note
    // below starts at row 2 and spans two rows, so it stands beside From and To only while they
    // remain third and fourth.
    const struct {
        const char* caption;
        const char* name;
        std::string RangeFields::*member;
    } rows[] = {{"ID", "Id", &RangeFields::Id},
                {"Class", "Class", &RangeFields::Class},
                {"From", "From", &RangeFields::From},
                {"To", "To", &RangeFields::To}};
    int line = 0;
    for (const auto& r : rows) {
        auto* e = new QLineEdit(this);
        e->setObjectName(r.name);
        e->setMinimumWidth(240);
        g->addWidget(FieldLabel(r.caption, e, this), line, 0);
        // The increment belongs in this second call: the caption and its box must both use the
        // same row number before it moves on.
        g->addWidget(bind(e, r.member), line++, 1);
    }
    // Nothing enforces it; the note only tells the user.
    g->addWidget(new QLabel("}  mandatory", this), 2, 2, 2, 1);
    v->addLayout(g);
    v->addLayout(buttonRow({}, HelpButton));
}

std::string RangeWiz::compose(const RangeFields& f) {
    return ComposeRange(f, CurrentSelection(editor()));
}

TabTofrm::TabTofrm() : Wizard("TabTofrm") {
    auto* v = new QVBoxLayout(this);
    auto* g = new QGridLayout;
    auto* name = new QLineEdit(this);
    name->setObjectName("Name");
    g->addWidget(FieldLabel("Tab To (Tab Name)", name, this), 0, 0);
    g->addWidget(bind(name, &TabToFields::Name), 0, 1);
    // A fixed list: the user picks an item and types nothing.
    auto* align = new QComboBox(this);
    align->setObjectName("Align");
    align->setMinimumWidth(100);
    g->addWidget(FieldLabel("Align", align, this), 1, 0);
    g->addWidget(bind(align, &TabToFields::Align, QStrings(kTabAlignments)), 1, 1);
    v->addLayout(g);
    v->addLayout(buttonRow());
}

std::string TabTofrm::compose(const TabToFields& f) {
    return ComposeTabTo(f, CurrentSelection(editor()));
}

Tabsetfrm::Tabsetfrm() : Wizard("Tabsetfrm") {
    auto* v = new QVBoxLayout(this);
    auto* g = new QGridLayout;
    g->addWidget(new QLabel("Check To Set  {", this), 0, 0);
    // Row 0 holds the headings, so preset i goes into grid row i + 1; this unit stands over column
    // 5, where the indent boxes are.
    g->addWidget(new QLabel("en", this), 0, 5);
    for (int i = 0; i < TabSetFields::kRows; ++i) {
        // Object names count from 1 and the struct from 0: the widgets Row1, Name1 and Indent1
        // belong to Rows[0].
        const QString n = QString::number(i + 1);
        const TabSetFields::Row& d = defaults_.Rows[i];
        auto* on = new QCheckBox(this);
        on->setObjectName("Row" + n);
        // The box has no caption of its own, so a screen reader needs this name to tell the rows
        // apart.
        on->setAccessibleName("Check To Set " + n);
        on->setChecked(d.On);
        g->addWidget(on, i + 1, 1);

        auto* name = new QLineEdit(Q(d.Name), this);
        name->setObjectName("Name" + n);
        g->addWidget(FieldLabel("Preset position named", name, this), i + 1, 2);
        g->addWidget(name, i + 1, 3);
        auto* indent = new QLineEdit(Q(d.Indent), this);
        indent->setObjectName("Indent" + n);
        indent->setFixedWidth(50);
        g->addWidget(FieldLabel(" and Indent", indent, this), i + 1, 4);
        g->addWidget(indent, i + 1, 5);

        // The index and pointers are captured by value, since the loop's variables are gone by the
        // time this runs. The texts of an unchecked row are gathered too, because disabling a line
        // edit does not clear it.
        bindCustom([on, name, indent, i](TabSetFields& f) {
            f.Rows[i] = {on->isChecked(), S(name->text()), S(indent->text())};
        });
        // The row's boxes can be typed into exactly while it is checked.
        auto follow = [name, indent](bool checked) {
            name->setEnabled(checked);
            indent->setEnabled(checked);
        };
        // toggled fires only on a change, and the default state was set before the connection, so
        // the boxes must be brought into step once by hand.
        follow(on->isChecked());
        connect(on, &QCheckBox::toggled, this, follow);
    }
    v->addLayout(g);
    v->addLayout(buttonRow());
}

std::string Tabsetfrm::compose(const TabSetFields& f) {
    return ComposeTabSet(f, CurrentSelection(editor()));
}

}  // namespace tessary::app

using tessary::app::RangeWiz;
using tessary::app::ShowWizard;
using tessary::app::Tabsetfrm;
using tessary::app::TabTofrm;

TESSARY_COMMAND(RangeWiz) {
    ShowWizard<RangeWiz>();
}
TESSARY_COMMAND(rangemnu) {
    ShowWizard<RangeWiz>();
}
TESSARY_COMMAND(TabTofrm) {
    ShowWizard<TabTofrm>();
}
TESSARY_COMMAND(tabtomnu) {
    ShowWizard<TabTofrm>();
}
TESSARY_COMMAND(Tabsetfrm) {
    ShowWizard<Tabsetfrm>();
}
TESSARY_COMMAND(tabsetmnu) {
    ShowWizard<Tabsetfrm>();
}
