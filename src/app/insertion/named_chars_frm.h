#pragma once
// The Named Characters picker: every named character reference of HTML, found by name, character
// or code point, inserted as the reference or as the character itself.
#include <QRadioButton>
#include <QTreeWidget>

#include "app/insertion/wizard_frame.h"

namespace tessary::app {

class NamedCharsfrm : public WizardForm {
    Q_OBJECT
public:
    NamedCharsfrm();

    QLineEdit* search() const { return search_; }
    QTreeWidget* results() const { return results_; }
    QRadioButton* asCharacter() const { return character_; }

protected:
    // Insert: the chosen row, or the first found when none is chosen.
    bool onOk() override;

private:
    void find(const QString& query);

    QLineEdit* search_ = nullptr;
    QTreeWidget* results_ = nullptr;
    QRadioButton* reference_ = nullptr;
    QRadioButton* character_ = nullptr;
};

}  // namespace tessary::app
