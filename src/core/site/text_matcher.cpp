/*
 * Turns search options into a matcher: plain text is handled here, and a regular expression goes
 * to the one engine registered for the whole process, kept behind a lock.
 */
#include "core/site/text_matcher.h"

#include <mutex>

#include "core/documents/find.h"

namespace tessary::site {
namespace {

// A static inside a function is made on first use, so an engine can be registered even while other
// globals are being initialised.
std::mutex& EngineLock() {
    static std::mutex m;
    return m;
}
RegexEngine& Engine() {
    static RegexEngine e;
    return e;
}

class PlainMatcher : public TextMatcher {
public:
    explicit PlainMatcher(const SearchOptions& o)
        : what_(o.What), case_(o.MatchCase), word_(o.WholeWord) {}
    std::optional<TextMatch> Next(std::string_view text, Pos from) const override {
        const Pos m = Pos(what_.size());
        for (Pos at = FindForward(text, what_, from, case_); at >= 0;
             at = FindForward(text, what_, at + 1, case_)) {
            // A side is checked only when the searched text has a word byte at that edge: "cat" is
            // refused in "cats", but "cat." is found in "cat.s". front() and back() need a
            // non-empty text, which MakeMatcher ensures. After a refusal the search goes on one
            // byte later, so overlapping places are tried too.
            if (word_ &&
                ((at > 0 && IsWordByte(text[std::size_t(at - 1)]) && IsWordByte(what_.front())) ||
                 (at + m < Pos(text.size()) && IsWordByte(text[std::size_t(at + m)]) &&
                  IsWordByte(what_.back()))))
                continue;
            return TextMatch{at, m, {}};
        }
        return std::nullopt;
    }

private:
    std::string what_;
    bool case_, word_;
};

}  // namespace

std::string TextMatcher::Expand(std::string_view, const TextMatch&,
                                std::string_view replacement) const {
    return std::string(replacement);
}

bool IsWordByte(char c) {
    // Where char is signed, bytes from 0x80 up would be negative and fail the last test.
    const auto b = static_cast<unsigned char>(c);
    return (b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z') || (b >= '0' && b <= '9') || b == '_' ||
           b >= 0x80;
}

void RegisterRegexEngine(RegexEngine engine) {
    std::lock_guard lock(EngineLock());
    Engine() = std::move(engine);
}

bool HasRegexEngine() {
    std::lock_guard lock(EngineLock());
    return bool(Engine());
}

std::unique_ptr<TextMatcher> MakeMatcher(const SearchOptions& options, std::string& error) {
    if (options.What.empty()) {
        error = "There is nothing to look for.";
        return nullptr;
    }
    if (!options.RegularExpression) return std::make_unique<PlainMatcher>(options);
    // The engine is copied under the lock and called after its release, so it may itself use the
    // registration functions without a deadlock.
    RegexEngine engine;
    {
        std::lock_guard lock(EngineLock());
        engine = Engine();
    }
    if (!engine) {
        error = "Regular expressions cannot be searched for in this version of the editor.";
        return nullptr;
    }
    return engine(options, error);
}

}  // namespace tessary::site
