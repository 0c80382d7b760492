#pragma once
// The subsystems' commands as the menus and wizards run them: each on the editor's active
// document, with the parts of the editor it needs (its prompts, its wait cursor, its file dialog,
// its find state).
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "common/encoding.h"

namespace tessary {

class Editor;
class LinePrinter;
class UtilityActivation;
class UtilityObject;

// --- Find (core/documents/find.h)
void FindNextMatch(Editor& editor);
std::string BeginFindCommand(Editor& editor);
bool FindNextCommand(Editor& editor);

// --- Replace (core/documents/replace.h) and Go To Line (core/documents/go_to_line.h)
struct ReplaceFields;
bool ReplaceFindNext(Editor& editor, const ReplaceFields& fields);
bool ReplaceOne(Editor& editor, const ReplaceFields& fields);
std::int64_t ReplaceAll(Editor& editor, const ReplaceFields& fields);
std::string ReplaceStartText(Editor& editor);
bool GoToLine(Editor& editor, std::string_view typed);
std::string CaretLineText(Editor& editor);

// --- encodings (core/documents/document_encoding.h)
bool ChangeActiveDocumentEncoding(Editor& editor, DocumentEncoding to);

// --- text tools (core/documents/text_tools.h)
void ConvertLineEnds(Editor& editor, std::unique_ptr<UtilityObject>& utility,
                     UtilityActivation& activation,
                     std::optional<std::uint64_t> (*availableMemory)() = nullptr);
std::optional<std::string> ImportOpen(Editor& editor);
std::string PrintFilePath(const Editor& editor);
bool PrintDocument(Editor& editor, LinePrinter& printer);

// --- wizards (core/insertion/wizard.h)
std::string BrowseForFile(Editor& editor);

}  // namespace tessary
