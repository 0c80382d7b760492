/*
 * Turns a search into a TextMatcher and runs it over bytes from a given offset. CompileMatcher
 * chooses PlainMatcher or RegexMatcher; the latter compiles the pattern, reads the replacement
 * against its groups and prepares the PCRE2 match state. Next puts offsets into a Match, which
 * AppendReplacement uses to copy groups out of the same text. Both matchers check WholeWord
 * through InsideWord and search on when a hit fails. A RegexMatcher reuses its match data and
 * stack in every Next, so it can run only one search at a time.
 */
#include "core/documents/text_matcher.h"

// Must come before the include: it makes the unsuffixed PCRE2 names stand for the 8-bit library.
#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <algorithm>

#include "common/ascii.h"
#include "common/encoding.h"
#include "core/documents/text_search.h"

namespace tessary {

bool SearchText::ValidUtf8() const {
    // valid_ is -1 until first asked, then 0 or 1. Only the part up to end_ is checked, so an end
    // that cuts a character in two makes the text invalid.
    if (valid_ < 0) valid_ = IsValidUtf8(bytes_.substr(0, std::size_t(end_))) ? 1 : 0;
    return valid_ == 1;
}

namespace {

// Every byte of a multi-byte UTF-8 character is 0x80 or above, so such characters count as word
// characters without being decoded.
bool IsWordByte(unsigned char c) {
    return IsAsciiAlphanumeric(char(c)) || c == '_' || c >= 0x80;
}

bool IsContinuation(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// The start of the character after the one at `at`; a CR LF counts as one.
Pos NextCharacter(std::string_view text, Pos at, bool utf8) {
    // At or past the end the result is still one further, which carries a search beyond the text
    // and so ends it.
    const Pos n = Pos(text.size());
    if (at >= n) return at + 1;
    if (text[std::size_t(at)] == '\r' && at + 1 < n && text[std::size_t(at) + 1] == '\n')
        return at + 2;
    ++at;
    if (utf8)
        while (at < n && IsContinuation(text[std::size_t(at)])) ++at;
    return at;
}

// --- a plain text

class PlainMatcher : public TextMatcher {
public:
    // TextSearch is given only the case option; WholeWord is applied to its hits in Next.
    PlainMatcher(std::string_view what, std::string_view replacement, const MatchOptions& options)
        : search_(what, {.MatchCase = options.MatchCase}),
          replacement_(replacement),
          options_(options) {}

    // The unnamed argument is emptyAtFrom. It has no bearing here, since CompileMatcher refuses an
    // empty text and a plain match is never empty.
    MatchResult Next(const SearchText& text, Pos from, bool, Match& match) override {
        const std::string_view bytes = text.Bytes().substr(0, std::size_t(text.End()));
        for (;;) {
            const Pos at = search_.Next(bytes, from);
            if (at < 0) return MatchResult::NotFound;
            const Pos end = at + Pos(search_.What().size());
            if (options_.WholeWord &&
                (InsideWord(bytes, at, text.End()) || InsideWord(bytes, end, text.End()))) {
                // Goes on one character after the start of the hit, not after its end, because the
                // next good hit may overlap it. Looking for "a-a" in "ba-a-a", the hit at 1 begins
                // inside a word, and the one at 3 is taken.
                from = NextCharacter(bytes, at, options_.Utf8);
                continue;
            }
            match.Start = at;
            match.End = end;
            // Filled as a regular expression's group 0 would be, so callers can read either kind
            // of match alike.
            match.Groups = {at, end};
            return MatchResult::Found;
        }
    }

    void AppendReplacement(std::string_view, const Match&, std::string& out) const override {
        out += replacement_;
    }

private:
    TextSearch search_;
    std::string replacement_;
    MatchOptions options_;
};

// --- a regular expression

std::string Pcre2Message(int code) {
    PCRE2_UCHAR buffer[256];
    const int n = pcre2_get_error_message(code, buffer, sizeof buffer);
    return n > 0 ? std::string(reinterpret_cast<const char*>(buffer), std::size_t(n))
                 : "error " + std::to_string(code);
}

// The place of a byte offset of a pattern as the user counts it: characters from 1.
std::string WhereInPattern(std::string_view pattern, std::size_t offset) {
    // Continuation bytes are not counted, so offset 2 in "é(a" is reported as character 2.
    offset = std::min(offset, pattern.size());
    if (offset == pattern.size()) return "at the end of the regular expression";
    std::size_t characters = 1;
    for (std::size_t i = 0; i < offset; ++i)
        if (!IsContinuation(pattern[i])) ++characters;
    return "at character " + std::to_string(characters) + " of the regular expression";
}

class RegexMatcher : public TextMatcher {
public:
    ~RegexMatcher() override {
        // PCRE2's free functions accept null, so a matcher given up halfway through Compile is
        // released here as well. The context only points at the JIT stack, which has to be freed
        // separately.
        pcre2_match_data_free(data_);
        pcre2_match_context_free(context_);
        pcre2_jit_stack_free(stack_);
        pcre2_code_free(code_);
        pcre2_code_free(checked_);
    }

    static CompiledMatcher Compile(std::string_view what, std::string_view replacement,
                                   const MatchOptions& options);

    MatchResult Next(const SearchText& text, Pos from, bool emptyAtFrom, Match& match) override;
    void AppendReplacement(std::string_view text, const Match& match,
                           std::string& out) const override;
    std::string StopMessage() const override {
        switch (stopped_) {
            // These codes all mean that a limit or memory ran out, which calls for another
            // pattern. The rest are reported in PCRE2's own words.
            case PCRE2_ERROR_MATCHLIMIT:
            case PCRE2_ERROR_DEPTHLIMIT:
            case PCRE2_ERROR_HEAPLIMIT:
            case PCRE2_ERROR_JIT_STACKLIMIT:
            case PCRE2_ERROR_NOMEMORY:
                return "The regular expression tries too many ways to match (it backtracks "
                       "without end), so the search stopped. A more specific pattern, with fewer "
                       "nested repeats, finds its matches.";
            default:
                return "The regular expression could not be matched: " + Pcre2Message(stopped_) +
                       ".";
        }
    }

private:
    RegexMatcher() = default;
    // Fills the replacement's pieces; an error message when it refers to a group the pattern
    // lacks.
    std::string ParseReplacement(std::string_view replacement);

    // The replacement "a$1b" becomes {"a", 1} and {"b", -1}. The last piece never has a group, so
    // there is always one open for more literal text.
    struct Piece {
        std::string literal;
        int group = -1;  // a group's text after the literal; -1 for none
    };
    std::vector<Piece> pieces_;
    MatchOptions options_;
    // Compiled to match in text that may hold invalid UTF-8 (where such a byte matches nothing):
    // with machine code that costs nothing; without it, every match call would check the text
    // from its offset on, so valid text uses `checked_` instead, told not to check.
    pcre2_code* code_ = nullptr;
    // Stays null when there is machine code or the text is not UTF-8; Next then uses code_ without
    // asking whether the text is valid.
    pcre2_code* checked_ = nullptr;
    pcre2_match_data* data_ = nullptr;
    pcre2_match_context* context_ = nullptr;
    pcre2_jit_stack* stack_ = nullptr;
    bool jit_ = false;
    // The PCRE2 code of the last Next that returned Stopped, kept for StopMessage.
    int stopped_ = 0;
};

// A word character, as InsideWord counts them, in the pattern's own syntax.
std::string WordClass(bool utf8) {
    // Has to agree with IsWordByte, or the wrapped pattern and the check in Next would differ
    // about where words end.
    return utf8 ? "[\\w\\x{80}-\\x{10FFFF}]" : "[\\w\\x80-\\xFF]";
}

// Limits that stop a runaway pattern (nested repeats over a long run) within about a second
// instead of hours, and well above what ordinary patterns need on any line.
constexpr std::uint32_t kMatchLimit = 20'000'000;
// Bounds the interpreter's nested backtracking; the machine code does not use it and is bounded by
// its stack instead.
constexpr std::uint32_t kDepthLimit = 1'000'000;
// PCRE2 counts this in KiB, so it allows 256 MiB.
constexpr std::uint32_t kHeapLimitKiB = 256 * 1024;
constexpr std::size_t kJitStackMax = 8u << 20;

CompiledMatcher RegexMatcher::Compile(std::string_view what, std::string_view replacement,
                                      const MatchOptions& options) {
    CompiledMatcher out;
    std::unique_ptr<RegexMatcher> m(new RegexMatcher);
    m->options_ = options;
    // Multiline lets "^" and "$" match at inner line ends. "\C" is refused because it takes a
    // single byte and could split a UTF-8 character.
    std::uint32_t flags = PCRE2_MULTILINE | PCRE2_NEVER_BACKSLASH_C;
    if (!options.MatchCase) flags |= PCRE2_CASELESS;
    if (options.Utf8) flags |= PCRE2_UTF;
    // Without UTF-8 each byte is a character of its own, so no text can be invalid and the extra
    // flag is not needed.
    const std::uint32_t anyText = options.Utf8 ? flags | PCRE2_MATCH_INVALID_UTF : flags;
    pcre2_compile_context* cc = pcre2_compile_context_create(nullptr);
    // CR, LF and CR LF all end a line, and the next call limits "\R" to the same three.
    pcre2_set_newline(cc, PCRE2_NEWLINE_ANYCRLF);
    pcre2_set_bsr(cc, PCRE2_BSR_ANYCRLF);
    int error = 0;
    PCRE2_SIZE at = 0;
    auto compile = [&](std::string_view pattern, std::uint32_t f) {
        return pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(), f,
                             &error, &at, cc);
    };
    // The pattern is first compiled just as typed, so that an error's offset and message refer to
    // what the user wrote and not to the wrapped form.
    m->code_ = compile(what, anyText);
    if (!m->code_) {
        out.error = "Error " + WhereInPattern(what, at) + ": " + Pcre2Message(error) + ".";
    } else {
        // Needs code_ for the number and names of the groups. The wrapping below adds only a
        // non-capturing group, so the numbers found here stay right.
        out.error = m->ParseReplacement(replacement);
    }
    std::string pattern(what);
    if (out.error.empty() && options.WholeWord) {
        // The pattern between two checks that no word goes on across its ends, so that its
        // alternatives are tried until one ends clear of words. "\E" ends a "\Q" left open; a
        // pattern that this form still breaks (a comment to its end, a leading verb) is matched
        // alone, and its matches inside words are passed over.
        const std::string word = WordClass(options.Utf8);
        // Fails only with a word character on both sides, the same condition as InsideWord.
        const std::string edge = "(?!(?<=" + word + ")" + word + ")";
        // For "cat|cats" on "cats", the bare pattern stops at "cat", inside the word; the check
        // after the group makes PCRE2 go on to "cats".
        const std::string wrapped = edge + "(?:" + pattern + "\\E)" + edge;
        if (pcre2_code* w = compile(wrapped, anyText)) {
            pcre2_code_free(m->code_);
            m->code_ = w;
            // Keeps pattern the same as what code_ was compiled from, since checked_ is compiled
            // from it below.
            pattern = wrapped;
        }
    }
    if (out.error.empty()) {
        m->jit_ = options.AllowJit && pcre2_jit_compile(m->code_, PCRE2_JIT_COMPLETE) == 0;
        // Compiled without PCRE2_MATCH_INVALID_UTF, which is what lets Next turn the UTF check off
        // for valid text.
        if (!m->jit_ && options.Utf8) m->checked_ = compile(pattern, flags);
        // Sized by the pattern's groups. checked_ has the same groups, so this one block serves
        // both.
        m->data_ = pcre2_match_data_create_from_pattern(m->code_, nullptr);
        m->context_ = pcre2_match_context_create(nullptr);
        pcre2_set_match_limit(m->context_, kMatchLimit);
        pcre2_set_depth_limit(m->context_, kDepthLimit);
        pcre2_set_heap_limit(m->context_, kHeapLimitKiB);
        if (m->jit_) {
            // The stack starts at 32 KiB and may grow to kJitStackMax. If it can't be made, the
            // matcher still works on PCRE2's small default stack.
            m->stack_ = pcre2_jit_stack_create(32 * 1024, kJitStackMax, nullptr);
            if (m->stack_) pcre2_jit_stack_assign(m->context_, nullptr, m->stack_);
        }
        // Reached only without an error; otherwise m is destroyed on return and the result holds
        // just the message.
        out.matcher = std::move(m);
    }
    // Freed only now because every compile above, including that of checked_, goes through it.
    pcre2_compile_context_free(cc);
    return out;
}

// Returns an empty string on success and a message for the user otherwise. A reference to a
// missing group is thus reported before any search begins.
std::string RegexMatcher::ParseReplacement(std::string_view r) {
    std::uint32_t groups = 0;
    pcre2_pattern_info(code_, PCRE2_INFO_CAPTURECOUNT, &groups);
    pieces_.assign(1, Piece{});
    // Ends the current piece with group n and opens the next. Group 0, the whole match, always
    // passes the test.
    auto group = [&](std::uint32_t n, std::string_view as) -> std::string {
        if (n > groups) {
            return "The replacement refers to group " + std::to_string(n) + " (" + std::string(as) +
                   "), but the regular expression has " +
                   (groups == 0   ? std::string("no groups")
                    : groups == 1 ? std::string("only 1 group")
                                  : "only " + std::to_string(groups) + " groups") +
                   ".";
        }
        pieces_.back().group = int(n);
        pieces_.push_back(Piece{});
        return {};
    };
    auto digit = [](char c) { return c >= '0' && c <= '9'; };
    for (std::size_t i = 0; i < r.size();) {
        const char c = r[i];
        const char next = i + 1 < r.size() ? r[i + 1] : '\0';
        if (c == '\\' && i + 1 < r.size()) {
            if (digit(next)) {
                // A backslash takes one digit, so "\12" is group 1 followed by "2", while "$12"
                // below is group 12.
                if (std::string e = group(std::uint32_t(next - '0'), r.substr(i, 2)); !e.empty())
                    return e;
                i += 2;
                continue;
            }
            const char* special = next == 'n'    ? "\n"
                                  : next == 'r'  ? "\r"
                                  : next == 't'  ? "\t"
                                  : next == '\\' ? "\\"
                                  : next == '$'  ? "$"
                                                 : nullptr;
            if (special) {
                pieces_.back().literal += special;
                i += 2;
                continue;
            }
            // Any other backslash stays as typed ("C:\path").
        } else if (c == '$' && next == '$') {
            pieces_.back().literal += '$';
            i += 2;
            continue;
        } else if (c == '$' && digit(next)) {
            std::size_t j = i + 1;
            std::uint32_t n = 0;
            // The bound stops n at six digits, long before it could overflow. PCRE2 allows at most
            // 65535 groups, so a number cut short here is still refused.
            while (j < r.size() && digit(r[j]) && n < 100000)
                n = n * 10 + std::uint32_t(r[j++] - '0');
            if (std::string e = group(n, r.substr(i, j - i)); !e.empty()) return e;
            i = j;
            continue;
        } else if (c == '$' && next == '{') {
            const std::size_t close = r.find('}', i + 2);
            if (close == std::string_view::npos)
                return "The replacement's \"${\" has no closing \"}\".";
            const std::string_view name = r.substr(i + 2, close - i - 2);
            const std::string_view as = r.substr(i, close - i + 1);
            std::uint32_t n = 0;
            // Braces set a number off from digits after it: "${1}0" is group 1 and then "0", where
            // "$10" is group 10. Seven digits or more are looked up as a name, which can't begin
            // with a digit, and so end in an error.
            if (!name.empty() && std::all_of(name.begin(), name.end(), digit) && name.size() < 7) {
                for (char d : name) n = n * 10 + std::uint32_t(d - '0');
            } else {
                // The lookup needs a string that ends in a zero byte, which a view does not
                // promise.
                const std::string zero(name);
                const int found = pcre2_substring_number_from_name(
                    code_, reinterpret_cast<PCRE2_SPTR>(zero.c_str()));
                if (found < 0)
                    return "The replacement refers to a group named \"" + zero +
                           "\", which the regular expression " +
                           (found == PCRE2_ERROR_NOUNIQUESUBSTRING ? "names more than once."
                                                                   : "does not have.");
                n = std::uint32_t(found);
            }
            if (std::string e = group(n, as); !e.empty()) return e;
            i = close + 1;
            continue;
        }
        // A "$" that begins no reference and a backslash before any other character arrive here
        // and are kept as typed.
        pieces_.back().literal += c;
        ++i;
    }
    return {};
}

MatchResult RegexMatcher::Next(const SearchText& text, Pos from, bool emptyAtFrom, Match& match) {
    // PCRE2 is given the text from its first byte with from as an offset, so lookbehinds and "^"
    // can see what stands before from.
    const std::string_view bytes = text.Bytes();
    const Pos end = text.End();
    std::uint32_t flags = 0;
    // Cut short, the text does not end a line where it stops unless a line end follows.
    if (end < Pos(bytes.size()) && bytes[std::size_t(end)] != '\r' &&
        bytes[std::size_t(end)] != '\n')
        flags |= PCRE2_NOTEOL;
    pcre2_code* code = code_;
    // The check may be turned off only for valid text, as PCRE2's behaviour is undefined
    // otherwise. ValidUtf8 remembers its answer, so repeated searches of one SearchText scan it
    // once.
    if (checked_ && text.ValidUtf8()) {
        code = checked_;
        flags |= PCRE2_NO_UTF_CHECK;
    }
    for (;;) {
        // An offset beyond the end would be an error to PCRE2 and be reported as Stopped. One
        // equal to the end is let through, since an empty match may lie there.
        if (from > end) return MatchResult::NotFound;
        const int rc = pcre2_match(
            code, reinterpret_cast<PCRE2_SPTR>(bytes.data()), PCRE2_SIZE(end), PCRE2_SIZE(from),
            flags | (emptyAtFrom ? 0u : PCRE2_NOTEMPTY_ATSTART), data_, context_);
        if (rc == PCRE2_ERROR_NOMATCH) return MatchResult::NotFound;
        if (rc < 0) {
            stopped_ = rc;
            return MatchResult::Stopped;
        }
        const PCRE2_SIZE* ov = pcre2_get_ovector_pointer(data_);
        const std::uint32_t pairs = pcre2_get_ovector_count(data_);
        // There is one pair for every group of the pattern, and groups that took no part become
        // -1.
        match.Groups.resize(std::size_t(pairs) * 2);
        for (std::uint32_t g = 0; g < pairs * 2; ++g)
            match.Groups[g] = ov[g] == PCRE2_UNSET ? -1 : Pos(ov[g]);
        match.Start = match.Groups[0];
        // "\K" can put the reported start after the end.
        match.End = std::max(match.Groups[1], match.Start);
        // Still needed after wrapping: the bare pattern may be in use, and "\K" can move the start
        // into a word.
        if (options_.WholeWord &&
            (InsideWord(bytes, match.Start, end) || InsideWord(bytes, match.End, end))) {
            from = NextCharacter(bytes, match.Start, options_.Utf8);
            // The search has moved to a new place, so an empty match there is not the one the
            // caller asked to avoid.
            emptyAtFrom = true;
            continue;
        }
        return MatchResult::Found;
    }
}

void RegexMatcher::AppendReplacement(std::string_view text, const Match& match,
                                     std::string& out) const {
    for (const Piece& p : pieces_) {
        out += p.literal;
        if (p.group < 0 || std::size_t(p.group) * 2 + 1 >= match.Groups.size()) continue;
        const Pos s = match.Groups[std::size_t(p.group) * 2];
        const Pos e = match.Groups[std::size_t(p.group) * 2 + 1];
        // A group that is unset or empty adds nothing. This also covers "$0" when "\K" has put the
        // start after the end.
        if (s >= 0 && e > s && e <= Pos(text.size()))
            out.append(text.substr(std::size_t(s), std::size_t(e - s)));
    }
}

}  // namespace

// The start of the text and `end` both count as clear of words, even if a letter follows `end`,
// because the searched text stops there.
bool InsideWord(std::string_view text, Pos at, Pos end) {
    if (at <= 0 || at >= end || at >= Pos(text.size())) return false;
    return IsWordByte(static_cast<unsigned char>(text[std::size_t(at) - 1])) &&
           IsWordByte(static_cast<unsigned char>(text[std::size_t(at)]));
}

CompiledMatcher CompileMatcher(std::string_view what, std::string_view replacement,
                               const MatchOptions& options) {
    // Besides the message, this keeps PlainMatcher from ever getting an empty text, which its Next
    // relies on.
    if (what.empty()) return {nullptr, "There is nothing to find."};
    if (options.RegularExpression) return RegexMatcher::Compile(what, replacement, options);
    return {std::make_unique<PlainMatcher>(what, replacement, options), {}};
}

}  // namespace tessary
