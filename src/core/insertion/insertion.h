#pragma once
// The insertion primitive shared by every tag command and wizard. The target is the active
// document's editing control, looked up afresh at every read and write: a wizard left open while
// the user switches windows inserts into whichever document is active when its OK is pressed.
#include <string>
#include <string_view>

#include "core/documents/active_document.h"

namespace tessary {

// The selected text of the active document; empty for a bare caret or with no document open.
std::string CurrentSelection(ActiveDocumentSource& documents);
// Replaces the selection by the text, leaving the caret after it with nothing selected. With no
// document open nothing is inserted anywhere; returns whether the text went in.
bool InsertAtSelection(ActiveDocumentSource& documents, std::string_view text);
// InsertAtSelection(before + CurrentSelection() + after), the selection read just before the write.
bool WrapSelection(ActiveDocumentSource& documents, std::string_view before,
                   std::string_view after);

// The target path relative to the active document, whose caption is its path; read at each call.
// With no document open the target is treated as for a document never saved.
std::string MakeRelativePath(ActiveDocumentSource& documents, std::string_view target);

}  // namespace tessary
