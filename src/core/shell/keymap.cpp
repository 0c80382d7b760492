/*
 * Builds one key table for each scheme by adding the scheme's own rows to a common set, then
 * answers lookups from those tables. Rows hold views of string literals, so neither the tables nor
 * copied key lists depend on a caller's strings. Within a scheme, each menu entry has one row and
 * each key appears once; a new row has to be checked against both the shared rows and the scheme's
 * own.
 */
#include "core/shell/keymap.h"

namespace tessary {

namespace {

// The keys both schemes give: the menus' own keys that no desktop convention claims, and the
// editing comforts' (Go To Line, the matching tags).
const std::vector<ItemKeys>& Shared() {
    static const std::vector<ItemKeys> keys = {
        {"mnuECut", {"Ctrl+X"}},
        {"mnuECopy", {"Ctrl+C"}},
        {"mnuEPaste", {"Ctrl+V"}},
        {"mnuEDelete", {"Del"}},
        {"mnuSFindNext", {"F3"}},
        {"formmnuwiz", {"F5"}},
        {"generalinputmnu", {"F6"}},
        {"selectlistmnu", {"F7"}},
        {"textareamnu", {"F8"}},
        {"tabsetmnu", {"Ctrl+F7"}},
        {"tabtomnu", {"Ctrl+F8"}},
        {"nextlinemnu", {"F12"}},
        {"horizonrulemnu", {"Shift+F1"}},
        {"prefromtextmnu", {"Ctrl+P"}},
        {"centermnu", {"Ctrl+F12"}},
        {"listItemmnu", {"Ctrl+L"}},
        {"TestColorSelectmnu", {"Shift+F11"}},
        {"checkhtmlmnu", {"F9"}},
        {"checklinksmnu", {"Shift+F9"}},
        {"mnuEGoToLine", {"Ctrl+G"}},
        {"gotomatchingtagmnu", {"Ctrl+J"}},
        {"selectelementmnu", {"Ctrl+Shift+J"}},
    };
    return keys;
}

std::vector<ItemKeys> Build(KeyScheme scheme) {
    // This is a copy, so the rows added below stay out of the shared table and cannot leak into
    // the other scheme.
    std::vector<ItemKeys> keys = Shared();
    if (scheme == KeyScheme::Classic) {
        // Ctrl+Z runs the preview here, which is why undo has only Alt+Backspace. New, open and
        // save are not listed, so they have no key in this scheme.
        keys.insert(keys.end(), {
                                    {"previewmnu", {"Ctrl+Z"}},
                                    {"fontcolormnu", {"Ctrl+F"}},
                                    {"paragraphmnu", {"Ctrl+O"}},
                                    {"hyperanchormnu", {"Ctrl+A"}},
                                    {"Hyperlinkmnu", {"Ctrl+H"}},
                                    {"mnuEUndo", {"Alt+Backspace"}},
                                    {"mnuERedo", {"Ctrl+Y", "Ctrl+Shift+Z"}},
                                    {"mnuEReplace", {"Ctrl+R"}},
                                });
    } else {
        // An entry that loses its key must move in the same step: Ctrl+O now opens a file, so
        // paragraphmnu goes to Ctrl+Alt+O. Leaving it on Ctrl+O would give one key two entries.
        keys.insert(keys.end(), {
                                    {"mnuFNew", {"Ctrl+N"}},
                                    {"mnuFOpen", {"Ctrl+O"}},
                                    {"mnuFClose", {"Ctrl+W"}},
                                    {"mnuFSave", {"Ctrl+S"}},
                                    {"mnuFSaveAs", {"Ctrl+Shift+S"}},
                                    {"mnuFExit", {"Ctrl+Q"}},
                                    {"mnuEUndo", {"Ctrl+Z", "Alt+Backspace"}},
                                    {"mnuERedo", {"Ctrl+Shift+Z", "Ctrl+Y"}},
                                    {"mnuESelectAll", {"Ctrl+A"}},
                                    {"mnuSFind", {"Ctrl+F"}},
                                    {"mnuEReplace", {"Ctrl+H", "Ctrl+R"}},
                                    {"mnuWNext", {"Ctrl+Tab"}},
                                    {"mnuWPrevious", {"Ctrl+Shift+Tab"}},
                                    // The program's own keys that the desktop takes, with Alt.
                                    {"previewmnu", {"Ctrl+Alt+Z"}},
                                    {"fontcolormnu", {"Ctrl+Alt+F"}},
                                    {"paragraphmnu", {"Ctrl+Alt+O"}},
                                    {"hyperanchormnu", {"Ctrl+Alt+A"}},
                                    {"Hyperlinkmnu", {"Ctrl+Alt+H"}},
                                });
    }
    return keys;
}

}  // namespace

// The first call builds both tables, whichever scheme is asked for. They then last until the
// program ends, so the returned reference may be kept.
const std::vector<ItemKeys>& Keymap(KeyScheme scheme) {
    static const std::vector<ItemKeys> tessary = Build(KeyScheme::Classic);
    static const std::vector<ItemKeys> desktop = Build(KeyScheme::Desktop);
    return scheme == KeyScheme::Classic ? tessary : desktop;
}

// The name must match exactly, including case: "Hyperlinkmnu" starts with a capital,
// "hyperanchormnu" does not. The search stops at the first matching row, so an entry's alternative
// keys belong together in one row. For "mnuFNew" the desktop scheme gives "Ctrl+N" and the classic
// one an empty list.
std::vector<std::string_view> KeysOf(KeyScheme scheme, std::string_view item) {
    for (const ItemKeys& k : Keymap(scheme))
        if (k.Item == item) return k.Keys;
    return {};
}

}  // namespace tessary
