#pragma once
// QuickCheck: colours every tag of a document, from "<" to the next ">", dark blue, a tag holding a
// further "<" red, and every ">" that closes no tag red. Only colours change, never characters.
#include <functional>
#include <string_view>
#include <vector>

#include "core/documents/active_document.h"
#include "core/seams/text_target.h"

namespace tessary {}

namespace tessary::analysis {

inline constexpr ColourRef kBracketColour = 0x0000FF;  // red
inline constexpr ColourRef kTagColour = 0xA00000;      // dark blue

// The final colours of a check: runs from `start`, where kKeepColour runs cover text outside every
// tag, which keeps its colour; and the selection the check leaves (the last tag).
struct TagColouring {
    Pos start = 0;
    std::vector<ColourRun> runs;
    bool selects = false;
    Pos selStart = 0;
    Pos selLength = 0;
};

// One pass over the text. Each tag starts at a "<" and runs to the next ">" (to the end of the
// text when none follows); where tags overlap the later one wins, so a character takes the colour
// of the last "<" before it when no ">" lies between them.
TagColouring ComputeTagColours(std::string_view text);

// The same, handing the runs to sink in batches as the walk goes (each batch starting where the
// previous one ended); the result holds the last batch and the selection.
using RunBatchSink = std::function<void(Pos start, const std::vector<ColourRun>& runs)>;
TagColouring ComputeTagColours(std::string_view text, const RunBatchSink& sink);

void QuickCheck(TextTarget& target);
// QuickCheck of the active document; nothing while no document is open.
void QuickCheckActiveDocument(ActiveDocumentSource& documents);

}  // namespace tessary::analysis
