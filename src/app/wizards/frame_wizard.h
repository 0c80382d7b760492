#pragma once
// "FrameSet" writes a frameset around the selection; "Frame Source Item" writes one frame.
#include "app/insertion/wizard_frame.h"
#include "core/wizards/frame_wizard.h"

namespace tessary::app {

class FrameSetOnlyWiz : public Wizard<FrameSetFields> {
    Q_OBJECT
public:
    FrameSetOnlyWiz();

protected:
    std::string compose(const FrameSetFields& f) override;
};

class FrameSourceWiz : public Wizard<FrameSourceFields> {
    Q_OBJECT
public:
    FrameSourceWiz();

    PathTriple* source() const { return source_; }

protected:
    std::string compose(const FrameSourceFields& f) override;

private:
    PathTriple* source_ = nullptr;
};

}  // namespace tessary::app
