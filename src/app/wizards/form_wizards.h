#pragma once
// The form dialogs: the form element, one input item, a selection list and a text area.
#include "app/insertion/wizard_frame.h"
#include "core/wizards/form_wizards.h"

class QGroupBox;
class QLabel;

namespace tessary::app {

class FormWiz : public Wizard<FormWizFields> {
    Q_OBJECT
public:
    FormWiz();

protected:
    std::string compose(const FormWizFields& f) override;
};

class FormInputWiz : public Wizard<FormInputFields> {
    Q_OBJECT
public:
    FormInputWiz();

protected:
    std::string compose(const FormInputFields& f) override;

private:
    // A click on the type list: the core says what goes and what shows.
    void typeClicked(QListWidgetItem* item);
    void showParts(const FormInputShown& s);

    QListWidget* type_ = nullptr;
    QWidget* parts_ = nullptr;
    QWidget* sizeFields_ = nullptr;
    QLineEdit* size_ = nullptr;
    QLineEdit* maxLength_ = nullptr;
    QCheckBox* checkboxChecked_ = nullptr;
    QCheckBox* radioDefaultOn_ = nullptr;
    QLabel* radioNote_ = nullptr;
    QGroupBox* image_ = nullptr;
    QLineEdit* source_ = nullptr;
    QListWidget* align_ = nullptr;
};

class FormList : public Wizard<FormListFields> {
    Q_OBJECT
public:
    FormList();

protected:
    std::string compose(const FormListFields& f) override;
};

class FormTextAreaWiz : public Wizard<FormTextAreaFields> {
    Q_OBJECT
public:
    FormTextAreaWiz();

protected:
    std::string compose(const FormTextAreaFields& f) override;
};

}  // namespace tessary::app
