#pragma once
// "Font Wizard" wraps the selection in a FONT element; "Select BaseFont" puts a BASEFONT tag in
// front of it.
#include "app/insertion/wizard_frame.h"
#include "core/wizards/font_wizard.h"

namespace tessary::app {

class FontWizfrm : public Wizard<FontWizardFields> {
    Q_OBJECT
public:
    FontWizfrm();
    // "Select Color" and a double click on the swatch.
    void selectColour();

protected:
    std::string compose(const FontWizardFields& f) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void showColour();

    // The colour field, the swatch and what the chooser holds, as the last choice left them.
    FontWizardFields colour_;
    QLineEdit* colourField_ = nullptr;
    QLineEdit* swatch_ = nullptr;
};

class BaseFontWiz : public Wizard<BaseFontFields> {
    Q_OBJECT
public:
    BaseFontWiz();

protected:
    bool onOk() override;
    std::string compose(const BaseFontFields& f) override;
};

}  // namespace tessary::app
