#pragma once
// Case-insensitive search for a fixed keyword, made for scanning a whole document from one match
// to the next: each search reads the text in place and costs time linear in the distance covered.
#include <string>
#include <string_view>

#include "core/seams/text_target.h"

namespace tessary::analysis {

class KeywordSearch {
public:
    explicit KeywordSearch(std::string_view keyword);

    // Offset of the first match at or after `from`, ignoring ASCII case; -1 when there is none.
    Pos Find(std::string_view text, Pos from) const;

    std::string_view keyword() const { return keyword_; }

private:
    std::string keyword_;     // lower case
    std::size_t anchor_ = 0;  // the keyword character memchr looks for
    bool anchorHasCase_ = false;
};

// Offset of the first of `stops` after `from` (`from` itself not included); the length of the text
// when none follows.
Pos FindFirstStop(std::string_view text, Pos from, std::string_view stops);

// The offset `count` characters after `pos`, stepping over whole UTF-8 sequences; never past the
// end.
Pos AdvanceCharacters(std::string_view text, Pos pos, Pos count);

}  // namespace tessary::analysis
