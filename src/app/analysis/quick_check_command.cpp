// Tools › QuickCheck!: colours the tags of the active document.
#include "app/shell/app.h"
#include "app/shell/commands.h"
#include "core/analysis/quick_check.h"

TESSARY_COMMAND(TestColorSelectmnu) {
    tessary::analysis::QuickCheckActiveDocument(app.editor());
}
