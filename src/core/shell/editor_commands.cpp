/*
 * Lets a caller run a command with just the Editor: each function unpacks the parts the command
 * works on and calls the overload of the same name that takes them. The longer argument list is
 * what selects that overload; a call repeating the wrapper's own list would recurse without end.
 * Nothing is kept here between calls, so search and replace state lives on in the Editor.
 */
#include "core/shell/editor_commands.h"

#include "core/documents/document_encoding.h"
#include "core/documents/find.h"
#include "core/documents/go_to_line.h"
#include "core/documents/replace.h"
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

bool ReplaceFindNext(Editor& editor, const ReplaceFields& fields) {
    return ReplaceFindNext(editor.Replace(), fields, editor, editor.prompts());
}

bool ReplaceOne(Editor& editor, const ReplaceFields& fields) {
    return ReplaceOne(editor.Replace(), fields, editor, editor.prompts());
}

std::int64_t ReplaceAll(Editor& editor, const ReplaceFields& fields) {
    return ReplaceAll(editor.Replace(), fields, editor, editor.prompts());
}

// The text target is looked up at this call, not remembered, so the result follows a change of
// active window.
std::string ReplaceStartText(Editor& editor) {
    return ReplaceStartText(editor.Replace(), editor.ActiveTarget());
}

bool GoToLine(Editor& editor, std::string_view typed) {
    return GoToLine(editor, typed, editor.prompts());
}

std::string CaretLineText(Editor& editor) {
    return CaretLineText(editor.ActiveTarget());
}

bool ChangeActiveDocumentEncoding(Editor& editor, DocumentEncoding to) {
    return ChangeActiveDocumentEncoding(editor, to, editor.prompts());
}

// The owning pointer goes through by reference, so whatever object it holds afterwards still
// belongs to the caller.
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

// The path comes from the one-argument PrintFilePath above, so a caller asking for it gets the
// same file this prints through.
bool PrintDocument(Editor& editor, LinePrinter& printer) {
    return PrintDocument(editor, editor.prompts(), PrintFilePath(editor), printer);
}

std::string BrowseForFile(Editor& editor) {
    return BrowseForFile(editor, editor.FileDialog(), editor.prompts());
}

}  // namespace tessary
