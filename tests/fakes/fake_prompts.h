/*
 * Lets code that asks the user run unattended: a test fills the queues beforehand, and each
 * request takes one entry from the front of its queue. A drained queue is no error: messages then
 * get an agreeing answer, while file and colour choices count as cancelled.
 */
#pragma once
// Prompts with scripted answers; every message and dialog shown is recorded.
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "core/seams/prompts.h"

namespace tessary::test {

struct ShownMessage {
    std::string text, title;
    MsgIcon icon;
    MsgButtons buttons;
};

struct ShownDialog {
    FileDialogKind kind;
    FileDialogState state;  // as it stood when shown
};

class FakePrompts : public Prompts {
public:
    std::vector<ShownMessage> messages;
    std::deque<MsgAnswer> answers;  // next answers; Ok/Yes-ish default when empty
    std::vector<ShownDialog> dialogs;
    std::deque<std::optional<std::string>> files;  // next dialog outcomes; nullopt = Cancel
    std::deque<std::optional<ColourRef>> colours;

    MsgAnswer Message(std::string_view text, std::string_view title, MsgIcon icon,
                      MsgButtons buttons) override {
        messages.push_back({std::string(text), std::string(title), icon, buttons});
        if (!answers.empty()) {
            MsgAnswer a = answers.front();
            answers.pop_front();
            return a;
        }
        // Both button sets that offer Yes give Yes, so an unscripted YesNoCancel goes ahead rather
        // than cancelling.
        return buttons == MsgButtons::YesNo || buttons == MsgButtons::YesNoCancel ? MsgAnswer::Yes
                                                                                  : MsgAnswer::Ok;
    }
    bool ShowFileDialog(FileDialogKind kind, FileDialogState& state) override {
        dialogs.push_back({kind, state});
        if (files.empty()) return false;
        std::optional<std::string> f = files.front();
        files.pop_front();
        // A queued nullopt is used up but leaves the state untouched, as an empty queue does;
        // FileName changes only together with a true result.
        if (!f) return false;
        state.FileName = *f;
        return true;
    }
    // The colour passed in is ignored. A queued nullopt and an empty queue look the same to the
    // caller.
    std::optional<ColourRef> ChooseColour(ColourRef) override {
        if (colours.empty()) return std::nullopt;
        auto c = colours.front();
        colours.pop_front();
        return c;
    }
    std::string LastMessage() const { return messages.empty() ? "" : messages.back().text; }
};

}  // namespace tessary::test
