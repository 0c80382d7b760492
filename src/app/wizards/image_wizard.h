#pragma once
// The image wizard, with its optional server-side and client-side maps, and the dialog that
// writes one area of a client-side map.
#include "app/insertion/wizard_frame.h"
#include "core/wizards/image_wizard.h"

namespace tessary::app {

class ImageWiz : public Wizard<ImageWizFields> {
    Q_OBJECT
public:
    ImageWiz();

    PathTriple* image() const { return image_; }
    PathTriple* serverMap() const { return serverMap_; }

protected:
    std::string compose(const ImageWizFields& f) override;

private:
    PathTriple* image_ = nullptr;
    PathTriple* serverMap_ = nullptr;
};

class ClientAreaMapfrm : public Wizard<ClientAreaMapFields> {
    Q_OBJECT
public:
    ClientAreaMapfrm();

    PathTriple* url() const { return url_; }

protected:
    std::string compose(const ClientAreaMapFields& f) override;

private:
    PathTriple* url_ = nullptr;
};

}  // namespace tessary::app
