#pragma once
// The one search for a fixed text in a document's bytes, for Find and for the scans of the tools:
// prepared once, then run from any place, reading the text in place at a cost linear in the
// distance covered. Case is ASCII case: the bytes of a UTF-8 sequence are never letters.
#include <cstddef>
#include <string>
#include <string_view>

#include "core/seams/text_target.h"

namespace tessary {

// How a match compares with the searched text; each option is off in a plain search.
struct SearchOptions {
    bool MatchCase = false;
};

// A search first looks for the rarest byte of the text with memchr, as long as that byte stays
// rare in the document; where it turns out common (or is a letter of either case), a scan of
// blocks of candidates takes over.
class TextSearch {
public:
    explicit TextSearch(std::string_view what, SearchOptions options = {});

    // Offset of the first match at or after `from`; -1 when there is none.
    Pos Next(std::string_view text, Pos from) const;
    // Offset of the last match that begins at or before `last`; -1 when there is none.
    Pos Previous(std::string_view text, Pos last) const;

    const std::string& What() const { return what_; }
    const SearchOptions& Options() const { return options_; }

private:
    // A candidate's first, middle and last bytes pass when (byte | fold) == want: bytes far apart
    // together are rarer than neighbours. Ignoring case, fold sets the lower-case bit of letters;
    // the few non-letters it lets through fail the full comparison.
    struct Filter {
        unsigned char fold0 = 0, want0 = 0, foldM = 0, wantM = 0, foldN = 0, wantN = 0;
        std::size_t midAt = 0, lastAt = 0;
    };
    bool Matches(const char* at) const;
    template <bool Long>
    bool Passes(const unsigned char* p) const;
    template <bool Long>
    bool BlockHasCandidate(const unsigned char* p) const;
    template <bool Long>
    Pos ScanForward(std::string_view text, std::size_t from, std::size_t last) const;
    template <bool Long>
    Pos ScanBackward(std::string_view text, std::size_t last) const;

    std::string what_;
    SearchOptions options_;
    Filter filter_;
    std::size_t anchorAt_ = 0;  // the byte of what_ memchr looks for
    char anchor_ = 0;
    bool anchored_ = false;  // false: blocks of candidates only
};

}  // namespace tessary
