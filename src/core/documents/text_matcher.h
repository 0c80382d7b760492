#pragma once
// What Replace and the searches through files look for: a plain text or a regular expression
// (PCRE2), compiled once with its options, then run on a byte view from any offset, and the text
// that replaces each match.
//
//   CompiledMatcher c = CompileMatcher("(\\w+)@", "[$1]", {.RegularExpression = true});
//   if (!c.matcher) show(c.error);
//   SearchText text(bytes);
//   Match m;
//   for (Pos at = 0; c.matcher->Next(text, at, true, m) == MatchResult::Found; at = m.End) ...
//
// Positions are byte offsets. A regular expression in UTF-8 mode takes whole characters (".",
// classes, case), and a byte that is not UTF-8 matches nothing, so no match splits a character.
// "^" and "$" match at every line end: CR LF, LF or CR.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/seams/text_target.h"

namespace tessary {

struct MatchOptions {
    bool MatchCase = false;
    // A match neither starts nor ends inside a word (letters, digits, "_" and every character
    // beyond ASCII).
    bool WholeWord = false;
    bool RegularExpression = false;
    // The text is the editor's UTF-8; off for bytes of another encoding, taken one by one.
    bool Utf8 = true;
    // Off only where the regular-expression compiler is to be used without its machine code
    // (tests of the slower path; hosts without it take that path on their own).
    bool AllowJit = true;
};

// A text searched several times while it stays unchanged, optionally only up to `end` (the rest is
// not searched, as if the text ended there, though what precedes a match can still be looked at).
class SearchText {
public:
    SearchText(std::string_view bytes, Pos end = -1)  // NOLINT: a view converts
        : bytes_(bytes), end_(end < 0 || end > Pos(bytes.size()) ? Pos(bytes.size()) : end) {}
    std::string_view Bytes() const { return bytes_; }
    Pos End() const { return end_; }
    // Whether the searched part is valid UTF-8; worked out once, when first asked.
    bool ValidUtf8() const;

private:
    std::string_view bytes_;
    Pos end_;
    mutable int valid_ = -1;
};

struct Match {
    Pos Start = 0, End = 0;
    // A regular expression's groups, two offsets each ([start, end); -1 for a group that took no
    // part), group 0 being the whole match.
    std::vector<Pos> Groups;
};

enum class MatchResult { Found, NotFound, Stopped };

class TextMatcher {
public:
    virtual ~TextMatcher() = default;
    // The first match that starts at or after `from`; an empty match at `from` itself only when
    // emptyAtFrom (after an empty match, the next search passes false so that it moves on).
    // Stopped: a regular expression needed more work than its limits allow; StopMessage says so.
    virtual MatchResult Next(const SearchText& text, Pos from, bool emptyAtFrom, Match& match) = 0;
    // Appends the replacement of a match found in text: as typed for a plain search; with its
    // group references ($1, \1, ${name}, $0 the whole match) and \n \r \t filled in for a regular
    // expression.
    virtual void AppendReplacement(std::string_view text, const Match& match,
                                   std::string& out) const = 0;
    // Why the last Next stopped, for the user.
    virtual std::string StopMessage() const { return {}; }
};

struct CompiledMatcher {
    std::unique_ptr<TextMatcher> matcher;
    std::string error;  // for the user, when there is no matcher
};

// Compiles the searched text and its replacement; an empty `what` or a pattern or replacement in
// error gives no matcher and a message that says what is wrong and where.
CompiledMatcher CompileMatcher(std::string_view what, std::string_view replacement,
                               const MatchOptions& options);

// Whether the character before `at` and the one from `at` are both parts of a word.
bool InsideWord(std::string_view text, Pos at, Pos end);

}  // namespace tessary
