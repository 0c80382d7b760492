#include "app/wizards/script_toolbox.h"

#include <QGridLayout>
#include <QLabel>

#include "app/shell/commands.h"
#include "app/wizards/field_label.h"
#include "app/wizards/wizard_controls.h"
#include "core/insertion/insertion.h"

namespace tessary::app {

VBScriptToofrm::VBScriptToofrm() : Wizard("VBScriptToofrm") {
    // A tool window: small title bar, close box only, no task-bar entry.
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    PaintGround(this, QColor(0xFF, 0xFF, 0x80));
    auto* g = new QGridLayout(this);
    QPushButton* paste = okButton("Paste");
    paste->setObjectName("Paste");
    words_ = new QComboBox(this);
    words_->setObjectName("Word");
    words_->setEditable(true);
    // What the user types is pasted as typed: never completed, never added to the list.
    words_->setInsertPolicy(QComboBox::NoInsert);
    words_->setCompleter(nullptr);
    words_->setMaxVisibleItems(20);
    g->addWidget(FieldLabel("Select or type then ", words_), 0, 0);
    g->addWidget(paste, 0, 1);
    g->addWidget(bind(words_, &ToolboxFields::Word, QStrings(ToolboxEntries())), 1, 0, 1, 2);
    words_->setFocus();
}

std::string VBScriptToofrm::compose(const ToolboxFields& f) {
    return ComposeToolboxPaste(f.Word, CurrentSelection(editor()));
}

}  // namespace tessary::app

using tessary::app::ShowWizard;
using tessary::app::VBScriptToofrm;

TESSARY_COMMAND(VBScriptToofrm) {
    ShowWizard<VBScriptToofrm>();
}
TESSARY_COMMAND(vbsctbmnu) {
    ShowWizard<VBScriptToofrm>();
}
