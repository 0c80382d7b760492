// Tools › QuickCheck!: colours the tags of the active document.
#include "app/documents/document_comforts.h"
#include "app/documents/frm_notepad.h"
#include "app/documents/syntax_colours.h"
#include "app/shell/app.h"
#include "app/shell/commands.h"
#include "core/analysis/quick_check.h"

TESSARY_COMMAND(TestColorSelectmnu) {
    // Its colours win over the colours of HTML until the next edit.
    if (frmNotePad* np = app.activeNotePad())
        if (auto* c = tessary::app::DocumentComforts::Of(*np)) c->colours().QuickCheckShown();
    tessary::analysis::QuickCheckActiveDocument(app.editor());
}
