#pragma once
// What Find in Files and Replace in Files look for: the search options compiled by the matcher
// the document's Replace uses (core/documents/text_matcher.h), so that a pattern, Match case and
// Whole word mean the same in a document and across the site. The files are searched on many
// threads at once and a compiled matcher keeps the state of its last match, so each search of a
// file borrows a compiled copy that no other thread is using.
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "core/documents/text_matcher.h"

namespace tessary::site {

struct SearchOptions {
    std::string What;
    bool MatchCase = false;
    bool WholeWord = false;
    bool RegularExpression = false;
};

struct FoundMatch {
    Pos Offset = 0;
    Pos Length = 0;
    std::string Replacement;  // the replacement with its group references filled in, when asked
};

class FilesMatcher {
public:
    // nullptr with the reason in `error`: nothing to look for, a pattern or a replacement in
    // error.
    static std::unique_ptr<FilesMatcher> Make(const SearchOptions& options,
                                              std::string_view replacement, std::string& error);

    // Calls fn for every match of the UTF-8 text, each after the last, as Replace All takes
    // them. False when a regular expression needed more work than its limits allow; `stopped`
    // then says why and `stoppedAt` where.
    bool EachMatch(std::string_view text, bool withReplacement,
                   const std::function<void(const FoundMatch&)>& fn, std::string* stopped = nullptr,
                   Pos* stoppedAt = nullptr) const;

private:
    FilesMatcher(const SearchOptions& options, std::string_view replacement,
                 std::unique_ptr<TextMatcher> first);
    std::unique_ptr<TextMatcher> Borrow() const;
    void GiveBack(std::unique_ptr<TextMatcher> m) const;

    std::string what_, replacement_;
    MatchOptions options_;
    mutable std::mutex lock_;
    mutable std::vector<std::unique_ptr<TextMatcher>> idle_;
};

}  // namespace tessary::site
