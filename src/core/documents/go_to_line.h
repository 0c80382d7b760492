#pragma once
// Go to line: a line number, or a line and a column as "line:column", both from 1.
#include <optional>
#include <string>
#include <string_view>

#include "core/documents/active_document.h"
#include "core/seams/prompts.h"
#include "core/seams/text_target.h"

namespace tessary {

struct LinePlace {
    Pos Line = 1;
    Pos Column = 1;  // characters, a tab being one
    bool operator==(const LinePlace&) const = default;
};

// "12" or "12:5", blanks around each number allowed; nothing for anything else. Numbers too
// large for any document are taken as the largest.
std::optional<LinePlace> ParseLinePlace(std::string_view typed);

// The offset of a place: past the last line the last line, past a line's end that end.
Pos OffsetOfPlace(const TextTarget& target, LinePlace place);

// Puts the caret at the typed place; says what to type when it is no place. True when the caret
// moved there.
bool GoToLine(TextTarget& target, std::string_view typed, Prompts& prompts);
bool GoToLine(ActiveDocumentSource& documents, std::string_view typed, Prompts& prompts);

// What the field starts with: the caret's line number.
std::string CaretLineText(const TextTarget* target);

}  // namespace tessary
