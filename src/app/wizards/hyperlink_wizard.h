#pragma once
// " Create HyperLink" wraps the selection in a link; "Hyper Anchor" in a named anchor.
#include "app/insertion/wizard_frame.h"
#include "core/wizards/hyperlink_wizard.h"

namespace tessary::app {

class HyperLinkTxtfrm : public Wizard<HyperLinkFields> {
    Q_OBJECT
public:
    HyperLinkTxtfrm();

    PathTriple* url() const { return url_; }

protected:
    std::string compose(const HyperLinkFields& f) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    QComboBox* remembering(const QString& name, std::string HyperLinkFields::*text,
                           std::vector<std::string> HyperLinkFields::*list);

    PathTriple* url_ = nullptr;
};

class HyperAnchorfrm : public Wizard<HyperAnchorFields> {
    Q_OBJECT
public:
    HyperAnchorfrm();

protected:
    std::string compose(const HyperAnchorFields& f) override;
};

}  // namespace tessary::app
