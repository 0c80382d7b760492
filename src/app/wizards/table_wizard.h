#pragma once
// The Table Wizard: a 4 x 4 grid of cells with their spans, row and column switches, the table's
// attributes and an optional caption.
#include "app/insertion/wizard_frame.h"
#include "core/wizards/table_wizard.h"

namespace tessary::app {

class TableWiz : public Wizard<TableWizardFields> {
    Q_OBJECT
public:
    TableWiz();

protected:
    std::string compose(const TableWizardFields& f) override;

private:
    using Fields = TableWizardFields;
    template <class Get>
    QLineEdit* edit(const QString& name, Get get);
    template <class Get>
    QCheckBox* check(const QString& caption, const QString& name, Get get);
};

}  // namespace tessary::app
