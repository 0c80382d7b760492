/*
 * Reads and replaces the selection in the active document's text control, and makes paths relative
 * to that document. Each function looks the document up itself and keeps nothing between calls.
 */
#include "core/insertion/insertion.h"

#include "common/relative_path.h"

namespace tessary {

std::string CurrentSelection(ActiveDocumentSource& documents) {
    TextTarget* t = documents.ActiveTarget();
    return t ? t->SelText() : std::string();
}

bool InsertAtSelection(ActiveDocumentSource& documents, std::string_view text) {
    TextTarget* t = documents.ActiveTarget();
    if (!t) return false;
    t->ReplaceSelection(text);
    return true;
}

bool WrapSelection(ActiveDocumentSource& documents, std::string_view before,
                   std::string_view after) {
    TextTarget* t = documents.ActiveTarget();
    if (!t) return false;
    const Pos start = t->SelStart(), length = t->SelLength();
    const std::string_view selected = t->Text().substr(std::size_t(start), std::size_t(length));
    // The selection is only a view of the control's text, so it is copied between the two tags
    // before ReplaceSelection changes that text.
    std::string text;
    text.reserve(before.size() + selected.size() + after.size());
    text.append(before).append(selected).append(after);
    t->ReplaceSelection(text);
    return true;
}

std::string MakeRelativePath(ActiveDocumentSource& documents, std::string_view target) {
    Document* d = documents.ActiveDocument();
    // With no document open, kUntitled takes the place of the path to start from.
    const std::string current = d ? d->Path() : std::string(kUntitled);
    return RelativePath(target, current);
}

}  // namespace tessary
