#pragma once
// What Find in Files and Replace in Files look for: a matcher made from the search options. Plain
// text (with match case and whole word) is built in; regular expressions come from the engine the
// editor registers, so the site-wide search uses the same one as the document's Replace.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/seams/text_target.h"

namespace tessary::site {

struct SearchOptions {
    std::string What;
    bool MatchCase = false;
    bool WholeWord = false;
    bool RegularExpression = false;
};

struct TextMatch {
    Pos Offset = 0;
    Pos Length = 0;
    // A regular expression's groups, (offset, length); -1 for a group that took no part.
    std::vector<std::pair<Pos, Pos>> Groups;
};

class TextMatcher {
public:
    virtual ~TextMatcher() = default;
    // The first match that starts at or after `from` in the UTF-8 text; nothing when none.
    virtual std::optional<TextMatch> Next(std::string_view text, Pos from) const = 0;
    // The text that replaces the match: the replacement as typed, or with a regular expression's
    // references to its groups expanded.
    virtual std::string Expand(std::string_view text, const TextMatch& match,
                               std::string_view replacement) const;
};

// Makes the matcher of a regular expression, or nullptr with the reason in `error`.
using RegexEngine =
    std::function<std::unique_ptr<TextMatcher>(const SearchOptions& options, std::string& error)>;
// The engine the editor uses for regular expressions; until one is registered, searching with
// regular expressions is refused with a reason.
void RegisterRegexEngine(RegexEngine engine);
bool HasRegexEngine();

// The matcher for the options, or nullptr with the reason in `error` (nothing to look for, a
// regular expression that does not compile or cannot be used).
std::unique_ptr<TextMatcher> MakeMatcher(const SearchOptions& options, std::string& error);

// Bytes that make up words: ASCII letters and digits, "_", and every byte of a non-ASCII
// character.
bool IsWordByte(char c);

}  // namespace tessary::site
