#include "core/documents/find.h"

#include "core/documents/text_search.h"

namespace tessary {
namespace {

bool IsContinuation(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// One character on from pos; past the end each step counts as one, as the search start may be
// one beyond the last character.
Pos CharForward(std::string_view text, Pos pos) {
    const Pos n = Pos(text.size());
    if (pos >= n) return pos + 1;
    ++pos;
    while (pos < n && IsContinuation(text[std::size_t(pos)])) ++pos;
    return pos;
}

// One character back from pos; -1 before the start.
Pos CharBack(std::string_view text, Pos pos) {
    const Pos n = Pos(text.size());
    if (pos > n) return pos - 1;
    if (pos <= 0) return -1;
    --pos;
    while (pos > 0 && IsContinuation(text[std::size_t(pos)])) --pos;
    return pos;
}

}  // namespace

void FindNextMatch(FindState& state, TextTarget& target, Prompts& prompts) {
    const std::string_view text = target.Text();
    const Pos caret = target.SelStart();
    const bool moveOn = caret == state.LastFoundStart && !state.FreshSearch;
    const Pos start = moveOn ? CharForward(text, caret) : caret;
    Pos found = -1;
    if (!state.FindString.empty()) {
        SearchOptions options;
        options.MatchCase = state.MatchCase;
        const TextSearch search(state.FindString, options);
        if (state.SearchDown) {
            found = search.Next(text, start);
        } else {
            // Upwards only matches that begin two characters or more before the start count.
            const Pos last = CharBack(text, CharBack(text, start));
            if (last >= 0) found = search.Previous(text, last);
        }
    }
    if (found >= 0)
        target.SetSelection(found, Pos(state.FindString.size()));
    else
        prompts.Message("Cannot find \"" + state.FindString + "\"", kAppTitle, MsgIcon::None,
                        MsgButtons::Ok);
    state.LastFoundStart = target.SelStart();
    state.FreshSearch = false;
}

void FindNextMatch(FindState& state, ActiveDocumentSource& documents, Prompts& prompts) {
    if (TextTarget* t = documents.ActiveTarget()) FindNextMatch(state, *t, prompts);
}

std::string BeginFindCommand(FindState& state, ActiveDocumentSource& documents) {
    std::string field = state.FindString;
    if (TextTarget* t = documents.ActiveTarget(); t && t->SelLength() > 0) field = t->SelText();
    state.FreshSearch = true;
    return field;
}

bool FindNextCommand(FindState& state, ActiveDocumentSource& documents, Prompts& prompts) {
    if (state.FindString.empty()) return false;
    FindNextMatch(state, documents, prompts);
    return true;
}

}  // namespace tessary
