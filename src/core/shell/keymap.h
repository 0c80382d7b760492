#pragma once
// Which key runs which menu entry. Two schemes: the program's own keys, which are the default, and
// the keys of the desktop's other programs (Ctrl+Z Undo, Ctrl+S Save, Ctrl+F Find, ...), where
// the entries whose keys the desktop takes keep their menu entries under a free key.
#include <string>
#include <string_view>
#include <vector>

namespace tessary {

enum class KeyScheme { Classic, Desktop };

struct ItemKeys {
    std::string_view Item;  // the menu entry's item name ("mnuECut")
    // In the order the menu shows them, as Qt writes keys in portable text ("Ctrl+Shift+Z").
    std::vector<std::string_view> Keys;
};

// Every entry that has a key in the scheme; an entry that is not listed has none.
const std::vector<ItemKeys>& Keymap(KeyScheme scheme);
// The keys of one entry in the scheme; empty when it has none.
std::vector<std::string_view> KeysOf(KeyScheme scheme, std::string_view item);

}  // namespace tessary
