/*
 * Builds the table dialog as one grid and turns what was entered into a table. The constructor
 * places the caption line, the column switches, two grid lines for each table row, the attributes
 * and the buttons, in that order from the top. Single members go through bind, array elements
 * through edit and check, which load the default and register the way back into the fields.
 * compose passes the filled fields and the editor's selection to ComposeTable.
 */
#include "app/wizards/table_wizard.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>

#include "app/shell/commands.h"
#include "core/insertion/insertion.h"

namespace tessary::app {

// A control bound to one element of the fields (a grid cell, a switch), which bind() cannot name
// by member pointer: set from the defaults, read back on OK.
template <class Get>
QLineEdit* TableWiz::edit(const QString& name, Get get) {
    auto* e = new QLineEdit(this);
    e->setObjectName(name);
    // get returns a reference it could write through, so it runs on a copy and defaults_ stays
    // untouched.
    Fields d = defaults_;
    e->setText(Q(get(d)));
    // The control and get are captured by value, because this function has returned long before
    // the fields are read back.
    bindCustom([e, get](Fields& f) { get(f) = S(e->text()); });
    return e;
}

// The counterpart of edit for a bool element: get must return a bool&, which is read once for the
// initial state and written when the fields are collected.
template <class Get>
QCheckBox* TableWiz::check(const QString& caption, const QString& name, Get get) {
    auto* b = new QCheckBox(caption, this);
    b->setObjectName(name);
    Fields d = defaults_;
    b->setChecked(get(d));
    bindCustom([b, get](Fields& f) { get(f) = b->isChecked(); });
    return b;
}

TableWiz::TableWiz() : Wizard("TableWiz") {
    auto* g = new QGridLayout(this);
    auto* includeCaption = new QCheckBox("Include Caption", this);
    includeCaption->setObjectName("IncludeCaption");
    g->addWidget(bind(includeCaption, &Fields::IncludeCaption), 0, 0);
    auto* caption = new QLineEdit(this);
    caption->setObjectName("Caption");
    g->addWidget(bind(caption, &Fields::Caption), 0, 1, 1, Fields::kSize);

    for (int j = 0; j < Fields::kSize; ++j)
        g->addWidget(check("Column", QString("Column%1").arg(j + 1),
                           [j](Fields& f) -> bool& { return f.ColumnOn[j]; }),
                     1, j + 1);

    // Room for five digits in the dialog's font plus 12 pixels, so the width follows the font
    // size.
    const int spanWidth = fontMetrics().horizontalAdvance("00000") + 12;
    for (int i = 0; i < Fields::kSize; ++i) {
        const int line = 2 + 2 * i;
        g->addWidget(check(i == 0 ? "Head" : "Row", QString("Row%1").arg(i + 1),
                           [i](Fields& f) -> bool& { return f.RowOn[i]; }),
                     line, 0);
        g->addWidget(new QLabel("Spans", this), line + 1, 0);
        for (int j = 0; j < Fields::kSize; ++j) {
            // Row and column both count from 1 in the names: i = 1, j = 2 gives Cell23, RowSpan23
            // and ColSpan23. One digit each keeps them unique only while kSize is below 10.
            const QString at = QString("%1%2").arg(i + 1).arg(j + 1);
            g->addWidget(
                edit("Cell" + at, [i, j](Fields& f) -> std::string& { return f.Cell[i][j]; }), line,
                j + 1);
            auto* spans = new QHBoxLayout;
            QLineEdit* rowSpan =
                edit("RowSpan" + at, [i, j](Fields& f) -> std::string& { return f.RowSpan[i][j]; });
            QLineEdit* colSpan =
                edit("ColSpan" + at, [i, j](Fields& f) -> std::string& { return f.ColSpan[i][j]; });
            // A span is a number or two: narrow fields keep the dialog within a small screen.
            rowSpan->setMaximumWidth(spanWidth);
            colSpan->setMaximumWidth(spanWidth);
            spans->addWidget(new QLabel("Row", this));
            spans->addWidget(rowSpan);
            spans->addWidget(new QLabel("Col", this));
            spans->addWidget(colSpan);
            g->addLayout(spans, line + 1, j + 1);
        }
    }

    auto* attributes = new QHBoxLayout;
    const struct {
        const char* label;
        const char* name;
        std::string Fields::*member;
    } attrs[] = {{"Border Size", "BorderSize", &Fields::BorderSize},
                 {"CellPadding", "CellPadding", &Fields::CellPadding},
                 {"CellSpacing", "CellSpacing", &Fields::CellSpacing},
                 {"Width%", "Width", &Fields::Width}};
    for (const auto& a : attrs) {
        attributes->addWidget(new QLabel(a.label, this));
        auto* e = new QLineEdit(this);
        e->setObjectName(a.name);
        attributes->addWidget(bind(e, a.member));
    }
    const int bottom = 2 + 2 * Fields::kSize;
    g->addLayout(attributes, bottom, 0, 1, Fields::kSize + 1);

    g->addLayout(buttonRow("Press F1 for help.", EnterPressesOk), bottom + 1, 0, 1,
                 Fields::kSize + 1);
}

std::string TableWiz::compose(const TableWizardFields& f) {
    return ComposeTable(f, CurrentSelection(editor()));
}

}  // namespace tessary::app

using tessary::app::ShowWizard;
using tessary::app::TableWiz;

TESSARY_COMMAND(TableWiz) {
    ShowWizard<TableWiz>();
}
TESSARY_COMMAND(tablewizmnu) {
    ShowWizard<TableWiz>();
}
