#pragma once
// The HTML standard's named character references, searchable by name and by character, and what
// the picker inserts for one: the reference with its ";", or the character itself where the
// document's encoding holds it and the user asked for it.
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/encoding.h"
#include "core/documents/active_document.h"

namespace tessary {

class SettingsStore;

struct NamedCharacter {
    std::string_view Name;        // as the standard lists it, without "&": "not;", "AMP"
    std::string_view Characters;  // what it stands for, in UTF-8: one or two code points
};

// Every name of the standard's list (2,231), in the list's order; the legacy forms without ";"
// are among them.
std::span<const NamedCharacter> NamedCharacters();

// The reference as written into a page, always with its ";": "&not;" (also for the legacy "not").
std::string NamedReference(const NamedCharacter& c);
// The code points as the user reads them: "U+00AC", "U+2242 U+0338".
std::string CodePoints(const NamedCharacter& c);

// The references whose name or character matches the query, each once (its ";" form), best
// first: the name itself or the character, then names that begin with the query, then names that
// hold it (the shorter first); exact letter case before other case. A leading "&" and a trailing
// ";" in the query are part of the name as written. "U+00E9" finds the character by its code point.
// An empty query gives every reference in the list's order.
std::vector<const NamedCharacter*> SearchNamedCharacters(std::string_view query);

enum class CharacterForm { Reference, Character };

// The picker's choice, kept in the user's settings between runs; the reference until one is made.
CharacterForm RememberedCharacterForm(const SettingsStore& settings);
void RememberCharacterForm(SettingsStore& settings, CharacterForm form);
inline constexpr std::string_view kNamedCharactersSection = "NamedCharacters";
inline constexpr std::string_view kInsertCharacterKey = "InsertCharacter";

// What goes into a document of that encoding: the reference, or with Character the character
// itself, unless the page would read it as markup (& < > " '), it is a tab or line feed, or the
// encoding cannot hold it (a Windows-1252 document gets the reference for anything beyond the
// code page).
std::string NamedCharacterText(const NamedCharacter& c, CharacterForm form, DocumentEncoding e);

// Inserts it at the active document's selection; false with no document open.
bool InsertNamedCharacter(ActiveDocumentSource& documents, const NamedCharacter& c,
                          CharacterForm form);

}  // namespace tessary
