// The two schemes of keys: no key runs two entries, and the program's own scheme gives every
// entry the key the menus have always given it.
#include "core/shell/keymap.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace tessary {
namespace {

// Every key the menus give, by item name.
const std::map<std::string_view, std::vector<std::string_view>> kMenuKeys = {
    {"mnuECut", {"Ctrl+X"}},          {"mnuECopy", {"Ctrl+C"}},
    {"mnuEPaste", {"Ctrl+V"}},        {"mnuEDelete", {"Del"}},
    {"mnuSFindNext", {"F3"}},         {"previewmnu", {"Ctrl+Z"}},
    {"fontcolormnu", {"Ctrl+F"}},     {"formmnuwiz", {"F5"}},
    {"generalinputmnu", {"F6"}},      {"selectlistmnu", {"F7"}},
    {"textareamnu", {"F8"}},          {"tabsetmnu", {"Ctrl+F7"}},
    {"tabtomnu", {"Ctrl+F8"}},        {"nextlinemnu", {"F12"}},
    {"horizonrulemnu", {"Shift+F1"}}, {"prefromtextmnu", {"Ctrl+P"}},
    {"paragraphmnu", {"Ctrl+O"}},     {"centermnu", {"Ctrl+F12"}},
    {"hyperanchormnu", {"Ctrl+A"}},   {"Hyperlinkmnu", {"Ctrl+H"}},
    {"listItemmnu", {"Ctrl+L"}},      {"TestColorSelectmnu", {"Shift+F11"}},
    {"checkhtmlmnu", {"F9"}},         {"checklinksmnu", {"Shift+F9"}},
};

// Walks each scheme once, noting the items seen and the first owner of each key. Keys are compared
// as text, so "Ctrl+Shift+Z" and "Shift+Ctrl+Z" would pass as two keys; the clash is found only if
// the keymap keeps to one spelling.
TEST(Keymap, NoKeyRunsTwoEntriesInEitherScheme) {
    for (KeyScheme s : {KeyScheme::Classic, KeyScheme::Desktop}) {
        // Made anew for each scheme, because a key may change hands between them: Ctrl+Z is
        // previewmnu in Classic and mnuEUndo in Desktop.
        std::map<std::string_view, std::string_view> owner;
        std::set<std::string_view> items;
        for (const ItemKeys& k : Keymap(s)) {
            EXPECT_TRUE(items.insert(k.Item).second) << k.Item << " is listed twice";
            // An entry without a key must be left out of the keymap, not listed with an empty set.
            EXPECT_FALSE(k.Keys.empty()) << k.Item;
            for (std::string_view key : k.Keys) {
                // On a clash emplace keeps the first owner, so the message can name both entries.
                const auto [it, fresh] = owner.emplace(key, k.Item);
                EXPECT_TRUE(fresh) << key << " runs both " << it->second << " and " << k.Item;
            }
        }
    }
}

TEST(Keymap, TheProgramsSchemeKeepsEveryMenuKey) {
    // The whole list is compared, so an extra key or another order fails too.
    for (const auto& [item, keys] : kMenuKeys) EXPECT_EQ(KeysOf(KeyScheme::Classic, item), keys);
    EXPECT_EQ(KeysOf(KeyScheme::Classic, "mnuEUndo"),
              (std::vector<std::string_view>{"Alt+Backspace"}));
    EXPECT_EQ(KeysOf(KeyScheme::Classic, "mnuERedo"),
              (std::vector<std::string_view>{"Ctrl+Y", "Ctrl+Shift+Z"}));
    // An item without a key gives an empty list, not an error.
    EXPECT_EQ(KeysOf(KeyScheme::Classic, "mnuFSave"), std::vector<std::string_view>{});
}

TEST(Keymap, TheDesktopsSchemeGivesItsKeysAndKeepsAKeyForEveryMenuCommand) {
    // Ctrl+Z, Ctrl+F, Ctrl+O, Ctrl+H and Ctrl+A belong to other entries in kMenuKeys, which
    // therefore need a different key in this scheme.
    const std::map<std::string_view, std::string_view> desktop = {
        {"mnuEUndo", "Ctrl+Z"},
        {"mnuERedo", "Ctrl+Shift+Z"},
        {"mnuFSave", "Ctrl+S"},
        {"mnuFOpen", "Ctrl+O"},
        {"mnuFClose", "Ctrl+W"},
        {"mnuFExit", "Ctrl+Q"},
        {"mnuSFind", "Ctrl+F"},
        {"mnuEReplace", "Ctrl+H"},
        {"mnuESelectAll", "Ctrl+A"},
        {"mnuWNext", "Ctrl+Tab"},
        {"mnuWPrevious", "Ctrl+Shift+Tab"},
    };
    for (const auto& [item, key] : desktop) {
        // Stops before front(), which is undefined on an empty list.
        ASSERT_FALSE(KeysOf(KeyScheme::Desktop, item).empty()) << item;
        EXPECT_EQ(KeysOf(KeyScheme::Desktop, item).front(), key) << item;
    }
    // Asks for some key, not the old one, because the displaced entries have had to move.
    for (const auto& [item, keys] : kMenuKeys)
        EXPECT_FALSE(KeysOf(KeyScheme::Desktop, item).empty()) << item << " lost its key";
}

}  // namespace
}  // namespace tessary
