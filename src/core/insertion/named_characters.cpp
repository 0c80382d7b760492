#include "core/insertion/named_characters.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>

#include "common/ascii.h"
#include "common/codepage.h"
#include "core/documents/text_search.h"
#include "core/insertion/insertion.h"
#include "core/seams/settings_store.h"

namespace tessary {
namespace {

constexpr NamedCharacter kNamedCharacters[] = {
#include "core/insertion/named_character_table.inc"
};

std::string_view Base(std::string_view name) {
    return name.ends_with(';') ? name.substr(0, name.size() - 1) : name;
}

// The code points of UTF-8 text known to be valid (the table's).
std::vector<std::uint32_t> Decode(std::string_view s) {
    std::vector<std::uint32_t> out;
    for (std::size_t i = 0; i < s.size();) {
        const auto b = static_cast<unsigned char>(s[i]);
        const int n = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
        std::uint32_t cp = n == 1 ? b : b & (0x7F >> n);
        for (int k = 1; k < n && i + k < s.size(); ++k)
            cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
        out.push_back(cp);
        i += n;
    }
    return out;
}

// "U+00E9", "u+e9", "U+1D56B": the code point it names, or 0.
std::uint32_t CodePointQuery(std::string_view q) {
    if (q.size() < 3 || q.size() > 8 || (q[0] != 'U' && q[0] != 'u') || q[1] != '+') return 0;
    std::uint32_t cp = 0;
    for (char c : q.substr(2)) {
        const int digit = HexDigitValue(c);
        if (digit < 0) return 0;
        cp = cp * 16 + std::uint32_t(digit);
    }
    return cp;
}

// How well a name matches: 0 best; -1 not at all.
int Rank(const NamedCharacter& c, std::string_view query, std::uint32_t codePoint,
         const TextSearch& within) {
    const std::string_view name = Base(c.Name);
    const std::string_view q = Base(query);
    if (c.Characters == query) return 0;
    if (codePoint) {
        const std::vector<std::uint32_t> cps = Decode(c.Characters);
        if (cps.size() == 1 && cps[0] == codePoint) return 0;
    }
    if (name == q) return 0;
    if (EqualsIgnoringCase(name, q)) return 1;
    if (name.starts_with(query)) return 2;
    if (StartsWithIgnoringCase(name, 0, query)) return 3;
    if (c.Name.find(query) != std::string_view::npos) return 4;
    if (within.Next(c.Name, 0) >= 0) return 5;
    return -1;
}

}  // namespace

std::span<const NamedCharacter> NamedCharacters() {
    return kNamedCharacters;
}

std::string NamedReference(const NamedCharacter& c) {
    std::string out = "&";
    out += c.Name;
    if (!c.Name.ends_with(';')) out += ';';
    return out;
}

std::string CodePoints(const NamedCharacter& c) {
    std::string out;
    for (std::uint32_t cp : Decode(c.Characters)) {
        char buf[16];
        std::snprintf(buf, sizeof buf, "U+%04X", static_cast<unsigned>(cp));
        if (!out.empty()) out += ' ';
        out += buf;
    }
    return out;
}

std::vector<const NamedCharacter*> SearchNamedCharacters(std::string_view query) {
    if (query.starts_with('&')) query.remove_prefix(1);
    const std::uint32_t codePoint = CodePointQuery(query);
    const TextSearch within(query);
    std::array<std::vector<const NamedCharacter*>, 6> ranks;
    for (const NamedCharacter& c : kNamedCharacters) {
        // A legacy name is the same reference as its ";" form, which is listed too.
        if (!c.Name.ends_with(';')) continue;
        if (query.empty()) {
            ranks[0].push_back(&c);
            continue;
        }
        const int r = Rank(c, query, codePoint, within);
        if (r >= 0) ranks[std::size_t(r)].push_back(&c);
    }
    // Several names for one character (U+2209: NotElement, notin, notinva), and names holding the
    // query inside (arr: larr, rarr, ..., DoubleLongLeftArrow): the short ones are those pages use.
    // At one length the lower-case name first: rarr (right arrow) before Rarr (two-headed).
    const auto shorter = [](const NamedCharacter* a, const NamedCharacter* b) {
        if (a->Name.size() != b->Name.size()) return a->Name.size() < b->Name.size();
        return AsciiLower(a->Name[0]) == a->Name[0] && AsciiLower(b->Name[0]) != b->Name[0];
    };
    for (std::size_t r : {0, 4, 5}) std::stable_sort(ranks[r].begin(), ranks[r].end(), shorter);
    std::vector<const NamedCharacter*> out;
    for (auto& r : ranks) out.insert(out.end(), r.begin(), r.end());
    return out;
}

std::string NamedCharacterText(const NamedCharacter& c, CharacterForm form, DocumentEncoding e) {
    if (form == CharacterForm::Reference) return NamedReference(c);
    // Inserted bare, these would be read as markup or vanish into the layout of the source.
    if (c.Characters.find_first_of("&<>\"'\t\n") != std::string_view::npos)
        return NamedReference(c);
    if (e.encoding == TextEncoding::Windows1252) {
        std::string bytes;
        if (Utf8ToCp1252(c.Characters, bytes)) return NamedReference(c);
    }
    return std::string(c.Characters);
}

CharacterForm RememberedCharacterForm(const SettingsStore& settings) {
    const auto v = settings.Get(kNamedCharactersSection, kInsertCharacterKey);
    return v && *v == "1" ? CharacterForm::Character : CharacterForm::Reference;
}

void RememberCharacterForm(SettingsStore& settings, CharacterForm form) {
    settings.Set(kNamedCharactersSection, kInsertCharacterKey,
                 form == CharacterForm::Character ? "1" : "0");
}

bool InsertNamedCharacter(ActiveDocumentSource& documents, const NamedCharacter& c,
                          CharacterForm form) {
    Document* d = documents.ActiveDocument();
    if (!d) return false;
    return InsertAtSelection(documents, NamedCharacterText(c, form, d->Encoding()));
}

}  // namespace tessary
