#pragma once
// Replace: the Replace dialog's Find Next, Replace and Replace All on a document, with plain text
// or a regular expression (core/documents/text_matcher.h).
#include <string>

#include "core/documents/active_document.h"
#include "core/documents/text_matcher.h"
#include "core/seams/prompts.h"
#include "core/seams/text_target.h"

namespace tessary {

// The Replace dialog's fields, as read when a button is pressed.
struct ReplaceFields {
    std::string FindWhat;
    std::string ReplaceWith;
    bool MatchCase = false;
    bool WholeWord = false;
    bool RegularExpression = false;
    // Replace All works only in the selected text.
    bool InSelection = false;
    bool operator==(const ReplaceFields&) const = default;
};

struct ReplaceState {
    ReplaceFields Last;  // the fields of the last step, for the dialog's next showing
    // While the selection is what the last step left, the next step goes on from its end (and
    // takes an empty match there only when FoundEmptyOk): after the match found, or after the
    // text that replaced it.
    Pos FoundStart = -1;
    Pos FoundEnd = -1;
    bool FoundEmptyOk = true;
    bool FoundIsMatch = false;  // else it is where a replacement ended
};

MatchOptions OptionsOf(const ReplaceFields& fields);

// Selects the next match from the caret on ("Cannot find" when there is none).
bool ReplaceFindNext(ReplaceState& state, const ReplaceFields& fields, TextTarget& target,
                     Prompts& prompts);
// Replaces the selection when it is a match, then selects the next match; with no match selected
// it only finds the next. True when a match was replaced.
bool ReplaceOne(ReplaceState& state, const ReplaceFields& fields, TextTarget& target,
                Prompts& prompts);
// Replaces every match (in the selection with InSelection) in one change, a single step for Undo,
// and says how many it replaced. Nothing changes when a regular expression stops on its limits.
// Returns the number replaced.
std::int64_t ReplaceAll(ReplaceState& state, const ReplaceFields& fields, TextTarget& target,
                        Prompts& prompts);

// The same on the active document; nothing without one.
bool ReplaceFindNext(ReplaceState& state, const ReplaceFields& fields,
                     ActiveDocumentSource& documents, Prompts& prompts);
bool ReplaceOne(ReplaceState& state, const ReplaceFields& fields, ActiveDocumentSource& documents,
                Prompts& prompts);
std::int64_t ReplaceAll(ReplaceState& state, const ReplaceFields& fields,
                        ActiveDocumentSource& documents, Prompts& prompts);

// The text the dialog's Find what starts with: the selection when it is one line, else the last
// text searched for.
std::string ReplaceStartText(const ReplaceState& state, TextTarget* target);

std::string ReplacedMessage(std::int64_t count);

}  // namespace tessary
