#pragma once
// Saves written into the file itself that did not finish (the program was killed, or the machine
// stopped, while the file was overwritten): at start, and before such a file is opened, the user
// is told which file it is and chooses its new text or its old content; the journal
// (common/save_journal.h) keeps both whole until then.
#include <string>

#include "common/save_journal.h"
#include "core/seams/prompts.h"

namespace tessary {

enum class SaveOutcome {
    WhollyNew,     // the save had written everything: nothing to ask
    WhollyOld,     // it had not begun to write the file
    Mixed,         // part new text, part old content, as an overwrite leaves it
    ChangedSince,  // neither: changed after the save stopped
    Lost,          // the file or a kept copy is gone or damaged: it cannot be put right
};

struct SaveState {
    SaveOutcome outcome = SaveOutcome::Lost;
    std::string reason;  // for Lost
};

// What the file holds now, compared with the record's copies.
SaveState ClassifyInterruptedSave(const SaveRecord& record);

// The question shown for a save that is not wholly new.
std::string InterruptedSaveQuestion(const SaveRecord& record, const SaveState& state);

// Asks about every interrupted save in the journal folder, or with `path` only those of that
// file, and does what the user chooses.
void OfferInterruptedSaves(Prompts& prompts, const std::string& path = {},
                           const std::string& folder = SaveJournalFolder());

}  // namespace tessary
