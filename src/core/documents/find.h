#pragma once
// Find and Find Next: the program's one search state and the search step they share.
#include <string>
#include <string_view>

#include "core/documents/active_document.h"
#include "core/seams/prompts.h"
#include "core/seams/text_target.h"

namespace tessary {

struct FindState {
    std::string FindString;  // the text last searched for
    bool MatchCase = false;
    bool SearchDown = true;
    // Set by the Find command: the next search starts exactly at the caret.
    bool FreshSearch = false;
    // The selection start after the last search step; a search that starts there moves on.
    Pos LastFoundStart = 0;
};

// The next match of state.FindString in the search direction, selected; "Cannot find" when there
// is none. Positions step by whole UTF-8 characters.
void FindNextMatch(FindState& state, TextTarget& target, Prompts& prompts);
// The same on the active document; nothing without one.
void FindNextMatch(FindState& state, ActiveDocumentSource& documents, Prompts& prompts);

// The Find command's part before the dialog shows: marks the next search fresh and gives the text
// for the dialog's field (the selected text, or the last search text when nothing is selected).
std::string BeginFindCommand(FindState& state, ActiveDocumentSource& documents);

// Find Next: searches when there is a search text; false when the Find command must run instead.
bool FindNextCommand(FindState& state, ActiveDocumentSource& documents, Prompts& prompts);

}  // namespace tessary
