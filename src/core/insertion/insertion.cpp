#include "core/insertion/insertion.h"

#include "common/relative_path.h"
#include "core/documents/document_table.h"
#include "core/shell/editor.h"

namespace tessary {

std::string CurrentSelection(Editor& editor) {
    TextTarget* t = editor.ActiveTarget();
    return t ? t->SelText() : std::string();
}

bool InsertAtSelection(Editor& editor, std::string_view text) {
    TextTarget* t = editor.ActiveTarget();
    if (!t) return false;
    t->ReplaceSelection(text);
    return true;
}

bool WrapSelection(Editor& editor, std::string_view before, std::string_view after) {
    TextTarget* t = editor.ActiveTarget();
    if (!t) return false;
    const Pos start = t->SelStart(), length = t->SelLength();
    const std::string_view selected = t->Text().substr(std::size_t(start), std::size_t(length));
    std::string text;
    text.reserve(before.size() + selected.size() + after.size());
    text.append(before).append(selected).append(after);
    t->ReplaceSelection(text);
    return true;
}

std::string MakeRelativePath(Editor& editor, std::string_view target) {
    Document* d = editor.ActiveDocument();
    const std::string current = d ? d->Path() : std::string(kUntitled);
    return RelativePath(target, current);
}

}  // namespace tessary
