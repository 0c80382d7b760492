#include "core/shell/editor_commands.h"

#include "core/documents/document_encoding.h"
#include "core/documents/find.h"
#include "core/documents/text_tools.h"
#include "core/insertion/wizard.h"
#include "core/shell/editor.h"

namespace tessary {

void FindNextMatch(Editor& editor) {
    FindNextMatch(editor.Find(), editor, editor.prompts());
}

std::string BeginFindCommand(Editor& editor) {
    return BeginFindCommand(editor.Find(), editor);
}

bool FindNextCommand(Editor& editor) {
    return FindNextCommand(editor.Find(), editor, editor.prompts());
}

bool ChangeActiveDocumentEncoding(Editor& editor, DocumentEncoding to) {
    return ChangeActiveDocumentEncoding(editor, to, editor.prompts());
}

void ConvertLineEnds(Editor& editor, std::unique_ptr<UtilityObject>& utility,
                     UtilityActivation& activation,
                     std::optional<std::uint64_t> (*availableMemory)()) {
    ConvertLineEnds(editor, editor.prompts(), editor.ui(), utility, activation, availableMemory);
}

std::optional<std::string> ImportOpen(Editor& editor) {
    return ImportOpen(editor.FileDialog(), editor.prompts());
}

std::string PrintFilePath(const Editor& editor) {
    return PrintFilePath(editor.paths());
}

bool PrintDocument(Editor& editor, LinePrinter& printer) {
    return PrintDocument(editor, editor.prompts(), PrintFilePath(editor), printer);
}

std::string BrowseForFile(Editor& editor) {
    return BrowseForFile(editor, editor.FileDialog(), editor.prompts());
}

}  // namespace tessary
