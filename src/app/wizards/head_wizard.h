#pragma once
// "Heading Wizard" writes a whole HEAD section in place of the selection; "Body Headings (H1 to
// H6 Allowed)" adds up to six headings behind it.
#include <array>

#include "app/insertion/wizard_frame.h"
#include "core/wizards/head_wizard.h"

namespace tessary::app {

class headwizfrm : public Wizard<HeadWizardFields> {
    Q_OBJECT
public:
    headwizfrm();

protected:
    std::string compose(const HeadWizardFields& f) override;
};

class BHeadingsfrm : public Wizard<HeadingsFields> {
    Q_OBJECT
public:
    BHeadingsfrm();

protected:
    std::string compose(const HeadingsFields& f) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    // A level box that left the focus with a number outside 1 to 6 gets its row number back.
    void checkLevel(int row);

    std::array<QLineEdit*, HeadingsFields::kRows> levels_{};
};

}  // namespace tessary::app
