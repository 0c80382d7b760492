/*
 * Finds and replaces text in an editing target, either one match at a time or all in one pass. The
 * steps compile the fields into a new matcher when called, and end after a message if that fails.
 * ReplaceState links the single steps: it keeps the range where the last one ended, and comparing
 * that with the current selection tells whether to go on from there or start from the selection.
 * Replacing all resets that range, builds the new text beside the old and changes the target once
 * at the end.
 */
#include "core/documents/replace.h"

#include <algorithm>

namespace tessary {

namespace {

// Lines from 1, any line end counting once.
std::int64_t LineAt(std::string_view text, Pos at) {
    std::int64_t line = 1;
    // A negative position counts as 0 and one past the text as its end, so the loop stays inside
    // the text.
    const std::size_t end = std::min(std::size_t(std::max<Pos>(at, 0)), text.size());
    for (std::size_t i = 0; i < end; ++i) {
        if (text[i] == '\n' || (text[i] == '\r' && (i + 1 >= text.size() || text[i + 1] != '\n')))
            ++line;
    }
    return line;
}

void CannotFind(const ReplaceFields& fields, Prompts& prompts) {
    prompts.Message("Cannot find \"" + fields.FindWhat + "\"", kAppTitle, MsgIcon::None,
                    MsgButtons::Ok);
}

// Null means the error has already been shown, so callers just return.
std::unique_ptr<TextMatcher> Compile(const ReplaceFields& fields, Prompts& prompts) {
    CompiledMatcher c = CompileMatcher(fields.FindWhat, fields.ReplaceWith, OptionsOf(fields));
    if (!c.matcher) prompts.Message(c.error, kAppTitle, MsgIcon::Exclamation, MsgButtons::Ok);
    return std::move(c.matcher);
}

void Stopped(const TextMatcher& m, std::string_view text, Pos at, const std::string& more,
             Prompts& prompts) {
    prompts.Message(
        m.StopMessage() + " It stopped at line " + std::to_string(LineAt(text, at)) + "." + more,
        kAppTitle, MsgIcon::Exclamation, MsgButtons::Ok);
}

// Finds from `from` and selects the match; the messages when there is none.
bool SelectNext(ReplaceState& state, const ReplaceFields& fields, TextMatcher& matcher,
                TextTarget& target, Pos from, bool emptyAtFrom, Prompts& prompts) {
    const std::string_view text = target.Text();
    Match m;
    switch (matcher.Next(SearchText(text), from, emptyAtFrom, m)) {
        case MatchResult::Found:
            target.SetSelection(m.Start, m.End - m.Start);
            state.FoundStart = m.Start;
            state.FoundEnd = m.End;
            // An empty match may follow directly on a match with text, but not on an empty one,
            // which would be found again at the same place forever.
            state.FoundEmptyOk = m.End > m.Start;
            state.FoundIsMatch = true;
            return true;
        case MatchResult::NotFound:
            // What the last step left stays, so that the next finds nothing there either.
            CannotFind(fields, prompts);
            break;
        case MatchResult::Stopped:
            Stopped(matcher, text, from, "", prompts);
            break;
    }
    return false;
}

bool SelectionIsFound(const ReplaceState& state, const TextTarget& target) {
    return target.SelStart() == state.FoundStart &&
           target.SelStart() + target.SelLength() == state.FoundEnd;
}

}  // namespace

// InSelection is left out because it is no matter for the matcher: ReplaceAll turns it into the
// range it searches.
MatchOptions OptionsOf(const ReplaceFields& fields) {
    MatchOptions o;
    o.MatchCase = fields.MatchCase;
    o.WholeWord = fields.WholeWord;
    o.RegularExpression = fields.RegularExpression;
    return o;
}

bool ReplaceFindNext(ReplaceState& state, const ReplaceFields& fields, TextTarget& target,
                     Prompts& prompts) {
    // Kept before compiling, so that ReplaceStartText offers the text again even when the pattern
    // has an error.
    state.Last = fields;
    std::unique_ptr<TextMatcher> matcher = Compile(fields, prompts);
    if (!matcher) return false;
    // On after the match found last (an empty one is not found again); from the selection's start
    // otherwise, so that selected text that matches is found.
    if (SelectionIsFound(state, target))
        return SelectNext(state, fields, *matcher, target, state.FoundEnd, state.FoundEmptyOk,
                          prompts);
    return SelectNext(state, fields, *matcher, target, target.SelStart(), true, prompts);
}

// Replaces only when the selection is exactly the match found at its start; otherwise it selects
// the next match and returns false, so that the user sees a match before it is changed. True means
// that a replacement was made, whether or not another match follows.
bool ReplaceOne(ReplaceState& state, const ReplaceFields& fields, TextTarget& target,
                Prompts& prompts) {
    state.Last = fields;
    std::unique_ptr<TextMatcher> matcher = Compile(fields, prompts);
    if (!matcher) return false;
    const Pos start = target.SelStart();
    const Pos end = start + target.SelLength();
    const std::string_view text = target.Text();
    Match m;
    // An empty selection is a match only when the last step found it there.
    const bool selectedMatch =
        (end > start || (SelectionIsFound(state, target) && state.FoundIsMatch)) &&
        matcher->Next(SearchText(text), start, true, m) == MatchResult::Found && m.Start == start &&
        m.End == end;
    if (!selectedMatch) {
        SelectNext(state, fields, *matcher, target, start, true, prompts);
        return false;
    }
    std::string replacement;
    // Built before the target changes, since the offsets in m belong to the old text.
    matcher->AppendReplacement(text, m, replacement);
    target.ReplaceSelection(replacement);
    // The search goes on behind the inserted text, so a replacement that contains the search text
    // is not replaced again: "a" replaced by "aa" at 5 continues at 7.
    const Pos after = start + Pos(replacement.size());
    state.FoundStart = state.FoundEnd = after;
    state.FoundEmptyOk = end > start;
    // If no further match is found, this range stays as the last one; a caret there must not pass
    // for an empty match at the next call.
    state.FoundIsMatch = false;
    SelectNext(state, fields, *matcher, target, after, state.FoundEmptyOk, prompts);
    return true;
}

std::int64_t ReplaceAll(ReplaceState& state, const ReplaceFields& fields, TextTarget& target,
                        Prompts& prompts) {
    state.Last = fields;
    // A range at -1 equals no real selection, so the next single step starts from the selection.
    state.FoundStart = state.FoundEnd = -1;
    std::unique_ptr<TextMatcher> matcher = Compile(fields, prompts);
    if (!matcher) return 0;
    const std::string_view text = target.Text();
    const Pos selStart = target.SelStart();
    const Pos selEnd = selStart + target.SelLength();
    if (fields.InSelection && selEnd == selStart) {
        prompts.Message("Nothing is selected to replace in.", kAppTitle, MsgIcon::None,
                        MsgButtons::Ok);
        return 0;
    }
    const SearchText searched(text, fields.InSelection ? selEnd : Pos(text.size()));
    const Pos caret = selStart;
    // The new text of the span from the first match to the end of the last, built in one pass
    // and handed to the control in one change.
    std::string out;
    std::int64_t count = 0;
    Pos first = 0, copied = 0;
    // shift adds up the growth of matches that end at or before the caret; caretAfter is set, from
    // -1, only when the caret lies inside a match.
    Pos caretAfter = -1, shift = 0;
    Pos at = fields.InSelection ? selStart : 0;
    bool emptyAtFrom = true;
    Match m;
    MatchResult r;
    // The target stays unchanged during the loop, so all match positions are offsets into the old
    // text.
    while ((r = matcher->Next(searched, at, emptyAtFrom, m)) == MatchResult::Found) {
        if (count == 0) {
            first = copied = m.Start;
            out.reserve(std::size_t(searched.End() - first) + 64);
        }
        // The unchanged text between the last match and this one.
        out.append(text.substr(std::size_t(copied), std::size_t(m.Start - copied)));
        const std::size_t before = out.size();
        matcher->AppendReplacement(text, m, out);
        const Pos grown = Pos(out.size() - before) - (m.End - m.Start);
        // With "ab" replaced by "xyz" in "ab ab" and the caret at 4, the first match gives a shift
        // of 1, and the second, from 3 to 5, holds the caret, which goes behind its replacement,
        // to 7. A caret at 3 would only shift, to 4.
        if (m.End <= caret)
            shift += grown;
        else if (m.Start < caret && caretAfter < 0)
            caretAfter = first + Pos(out.size());
        copied = m.End;
        ++count;
        emptyAtFrom = m.End > m.Start;
        at = m.End;
    }
    // The target has not been touched yet, so giving up here drops the partial result whole.
    if (r == MatchResult::Stopped) {
        Stopped(*matcher, text, at, " Nothing was replaced.", prompts);
        return 0;
    }
    if (count == 0) {
        CannotFind(fields, prompts);
        return 0;
    }
    // The net growth, negative when the text shrinks. The selection is set again with it, so it
    // covers the same passage: three matches each one byte longer turn a selection of 10 into 13.
    const Pos delta = Pos(out.size()) - (copied - first);
    target.ReplaceRange(first, copied - first, out);
    if (fields.InSelection)
        target.SetSelection(selStart, selEnd - selStart + delta);
    else
        target.SetSelection(caretAfter >= 0 ? caretAfter : caret + shift, 0);
    prompts.Message(ReplacedMessage(count), kAppTitle, MsgIcon::None, MsgButtons::Ok);
    return count;
}

// Without an active document nothing happens: no message is shown and the state keeps its last
// fields.
bool ReplaceFindNext(ReplaceState& state, const ReplaceFields& fields,
                     ActiveDocumentSource& documents, Prompts& prompts) {
    TextTarget* t = documents.ActiveTarget();
    return t && ReplaceFindNext(state, fields, *t, prompts);
}

bool ReplaceOne(ReplaceState& state, const ReplaceFields& fields, ActiveDocumentSource& documents,
                Prompts& prompts) {
    TextTarget* t = documents.ActiveTarget();
    return t && ReplaceOne(state, fields, *t, prompts);
}

std::int64_t ReplaceAll(ReplaceState& state, const ReplaceFields& fields,
                        ActiveDocumentSource& documents, Prompts& prompts) {
    TextTarget* t = documents.ActiveTarget();
    return t ? ReplaceAll(state, fields, *t, prompts) : 0;
}

// A selection within one line comes first; with none, one that spans lines, or a null target, the
// text last searched for is used.
std::string ReplaceStartText(const ReplaceState& state, TextTarget* target) {
    if (target && target->SelLength() > 0) {
        std::string s = target->SelText();
        if (s.find_first_of("\r\n") == std::string::npos) return s;
    }
    return state.Last.FindWhat;
}

std::string ReplacedMessage(std::int64_t count) {
    return "Replaced " + std::to_string(count) + (count == 1 ? " occurrence." : " occurrences.");
}

}  // namespace tessary
