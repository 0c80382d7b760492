#pragma once
// The script toolbox's word list and what its Paste button writes.
#include <span>
#include <string>
#include <string_view>

namespace tessary {

// The combo box list in its fixed order: fourteen groups of words, each but the last followed by
// one empty entry. Some words stand in two groups.
std::span<const std::string_view> ToolboxEntries();

struct ToolboxFields {
    std::string Word;  // the combo box's text, chosen from the list or typed
};

// The chosen or typed word, unchanged, in front of the selection, which stays behind it.
std::string ComposeToolboxPaste(std::string_view word, std::string_view selection);

}  // namespace tessary
