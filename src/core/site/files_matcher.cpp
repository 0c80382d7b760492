/*
 * Finds the matches of one search in many texts, with a pool of compiled matchers so that several
 * threads can search at once. Make compiles the first matcher and reports a bad pattern. EachMatch
 * borrows a matcher, or has one compiled when none is idle, and gives it back at the end. The lock
 * guards just the pool, not the searching.
 */
#include "core/site/files_matcher.h"

namespace tessary::site {
namespace {

MatchOptions OptionsOf(const SearchOptions& o) {
    MatchOptions m;
    m.MatchCase = o.MatchCase;
    m.WholeWord = o.WholeWord;
    m.RegularExpression = o.RegularExpression;
    m.Utf8 = true;  // the site's texts are read as the editor holds them
    return m;
}

}  // namespace

std::unique_ptr<FilesMatcher> FilesMatcher::Make(const SearchOptions& options,
                                                 std::string_view replacement, std::string& error) {
    CompiledMatcher c = CompileMatcher(options.What, replacement, OptionsOf(options));
    if (!c.matcher) {
        error = c.error;
        return nullptr;
    }
    return std::unique_ptr<FilesMatcher>(
        new FilesMatcher(options, replacement, std::move(c.matcher)));
}

FilesMatcher::FilesMatcher(const SearchOptions& options, std::string_view replacement,
                           std::unique_ptr<TextMatcher> first)
    : what_(options.What), replacement_(replacement), options_(OptionsOf(options)) {
    idle_.push_back(std::move(first));
}

std::unique_ptr<TextMatcher> FilesMatcher::Borrow() const {
    {
        // Held only while the pool is touched, so a slow compile below does not hold up other
        // threads.
        std::lock_guard hold(lock_);
        if (!idle_.empty()) {
            std::unique_ptr<TextMatcher> m = std::move(idle_.back());
            idle_.pop_back();
            return m;
        }
    }
    // The same text compiled before, so it compiles again.
    return CompileMatcher(what_, replacement_, options_).matcher;
}

void FilesMatcher::GiveBack(std::unique_ptr<TextMatcher> m) const {
    if (!m) return;
    std::lock_guard hold(lock_);
    idle_.push_back(std::move(m));
}

bool FilesMatcher::EachMatch(std::string_view text, bool withReplacement,
                             const std::function<void(const FoundMatch&)>& fn, std::string* stopped,
                             Pos* stoppedAt) const {
    std::unique_ptr<TextMatcher> matcher = Borrow();
    if (!matcher) return true;
    const SearchText searched(text);
    Pos at = 0;
    bool emptyAtFrom = true;
    Match m;
    MatchResult r;
    // Reused for each match: a callback that needs the replacement later must copy it.
    FoundMatch found;
    while ((r = matcher->Next(searched, at, emptyAtFrom, m)) == MatchResult::Found) {
        found.Offset = m.Start;
        found.Length = m.End - m.Start;
        found.Replacement.clear();
        if (withReplacement) matcher->AppendReplacement(text, m, found.Replacement);
        fn(found);
        // False after an empty match, since the search then resumes at the very same offset and
        // would find it again. After a match from 3 to 5 it resumes at 5 with true.
        emptyAtFrom = m.End > m.Start;
        at = m.End;
    }
    const bool ok = r != MatchResult::Stopped;
    if (!ok) {
        if (stopped) *stopped = matcher->StopMessage();
        // The end of the last match reported, or 0 when there was none.
        if (stoppedAt) *stoppedAt = at;
    }
    GiveBack(std::move(matcher));
    return ok;
}

}  // namespace tessary::site
