#pragma once
// "Body Attributes-Color Images": a BODY element with a background image and the five page
// colours, each picked in the shared colour chooser or typed as hex digits.
#include <array>

#include "app/insertion/wizard_frame.h"
#include "core/wizards/body_attrib_wizard.h"

namespace tessary::app {

class BodyAttribWizard : public Wizard<BodyAttribFields> {
    Q_OBJECT
public:
    BodyAttribWizard();
    // A row's colour button.
    void chooseColour(int row);
    // A row's "<->": the hex box's text shown in the swatch.
    void showHexText(int row);
    void preview();

protected:
    std::string compose(const BodyAttribFields& f) override;

private:
    void paintSwatch(int row);

    // The swatches and the chooser's colour as the last choice left them.
    BodyAttribFields colours_;
    PathTriple* image_ = nullptr;
    std::array<QLineEdit*, 5> swatches_{};
    std::array<QLineEdit*, 5> hexes_{};
};

}  // namespace tessary::app
