#pragma once
// The question after File › New and the "DocType" dialog that inserts the declaration and the
// HTML skeleton.
#include "app/insertion/wizard_frame.h"
#include "core/wizards/doctype_wizard.h"

namespace tessary::app {

// "Yes" shows DocTypefrm, "No" brings the main window forward; both only hide the question.
class Quest1frm : public WizardForm {
    Q_OBJECT
public:
    Quest1frm();
    void no();

protected:
    bool onOk() override;
    void reject() override;
};

class DocTypefrm : public Wizard<DocTypeFields> {
    Q_OBJECT
public:
    DocTypefrm();

protected:
    bool onOk() override;
    std::string compose(const DocTypeFields& f) override;
    void showEvent(QShowEvent* e) override;
};

}  // namespace tessary::app
