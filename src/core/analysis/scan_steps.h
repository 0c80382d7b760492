#pragma once
// Steps of the document scans after a match: to the next stop character, and on by characters.
#include <string_view>

#include "core/seams/text_target.h"

namespace tessary::analysis {

// Offset of the first of `stops` after `from` (`from` itself not included); the length of the text
// when none follows.
Pos FindFirstStop(std::string_view text, Pos from, std::string_view stops);

// The offset `count` characters after `pos`, stepping over whole UTF-8 sequences; never past the
// end.
Pos AdvanceCharacters(std::string_view text, Pos pos, Pos count);

}  // namespace tessary::analysis
