#pragma once
// "VB Toolbox": a floating tool window that pastes one script word at a time in front of the
// selection and stays open until its close box unloads it.
#include "app/insertion/wizard_frame.h"
#include "core/wizards/script_toolbox.h"

namespace tessary::app {

class VBScriptToofrm : public Wizard<ToolboxFields> {
    Q_OBJECT
public:
    VBScriptToofrm();

    QComboBox* words() const { return words_; }

protected:
    std::string compose(const ToolboxFields& f) override;

private:
    QComboBox* words_ = nullptr;
};

}  // namespace tessary::app
