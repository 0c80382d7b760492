/*
 * Declares two wizard forms, for a figure and for a dynamic inline image, that differ in their
 * fields struct and in how compose turns it into text.
 */
#pragma once
// The figure wizard and the dynamic inline image dialog.
#include "app/insertion/wizard_frame.h"
#include "core/wizards/figure_wizard.h"

namespace tessary::app {

class FigWiz : public Wizard<FigWizFields> {
    Q_OBJECT
public:
    FigWiz();

    PathTriple* source() const { return source_; }
    PathTriple* imageMap() const { return imageMap_; }

protected:
    std::string compose(const FigWizFields& f) override;

private:
    // Set by the constructor; the preview button reads the typed path from it at each click.
    PathTriple* source_ = nullptr;
    PathTriple* imageMap_ = nullptr;
};

class DynaImageFrm : public Wizard<DynaImageFields> {
    Q_OBJECT
public:
    DynaImageFrm();

    PathTriple* dynamicSource() const { return dynamicSource_; }
    PathTriple* imageSource() const { return imageSource_; }

protected:
    std::string compose(const DynaImageFields& f) override;

private:
    PathTriple* dynamicSource_ = nullptr;
    PathTriple* imageSource_ = nullptr;
};

}  // namespace tessary::app
