#pragma once
// What the main window's status bar says of the active document: where the caret is, how much is
// selected, the encoding, the kind of line ends and whether there are unsaved changes.
#include <cstdint>
#include <string>
#include <string_view>

#include "common/encoding.h"
#include "core/seams/text_target.h"

namespace tessary {

struct StatusFacts {
    Pos line = 0;    // from 0
    Pos column = 0;  // characters before the caret on its line
    Pos selectedCharacters = 0;
    DocumentEncoding encoding;
    std::uint64_t crLf = 0, lf = 0, cr = 0;  // the line ends of each kind
    bool changed = false;
};

struct StatusTexts {
    std::string position;   // "Line 1, Column 1"
    std::string selection;  // "12 selected", or empty
    std::string encoding;   // as Document Properties names it
    std::string lineEnds;   // "CR LF", "LF", "CR" or "Mixed"; CR LF when there are none
    std::string changed;    // "Modified", or empty
};

StatusTexts DescribeStatus(const StatusFacts& facts);

// The characters of a piece of UTF-8 text (a byte that continues a character is none).
Pos CountCharacters(std::string_view text);

}  // namespace tessary
