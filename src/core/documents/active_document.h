#pragma once
// The document that the editing, tag, wizard and analysis commands act on: the one in the active
// window, asked for afresh at every read and write and never kept, so a dialog left open while the
// user switches windows acts on whichever document is active when it is used.
#include "core/documents/document.h"

namespace tessary {

class ActiveDocumentSource {
public:
    virtual ~ActiveDocumentSource() = default;
    // nullptr when no document window is open.
    virtual Document* ActiveDocument() = 0;
    // The active document's editing control; nullptr when none is open.
    TextTarget* ActiveTarget() {
        Document* d = ActiveDocument();
        return d ? d->Text() : nullptr;
    }
};

}  // namespace tessary
