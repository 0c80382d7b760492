#pragma once
// The "Heading Wizard" (a whole HEAD section) and "Body Headings (H1 to H6 Allowed)" dialogs'
// fields with their defaults, and the texts they compose.
#include <array>
#include <ctime>
#include <locale>
#include <optional>
#include <string>
#include <string_view>

namespace tessary {

struct HeadWizardFields {
    std::string Title;
    bool IsIndex = false;
    std::string Keywords;
    std::string Description;
    // Filled with the date in the locale's short form when the dialog loads.
    std::string CreationDate;
    std::string BaseUrl;
    std::string Target;
};

// The date as the locale writes it in its short form.
std::string ShortDate(const std::tm& time, const std::locale& locale);

// The HEAD section, the centred title and the body marker; it replaces the selection.
std::string ComposeHead(const HeadWizardFields& f);

struct HeadingsFields {
    static constexpr int kRows = 6;
    struct Row {
        bool On = false;
        std::string Level;
        std::string Text;
    };
    // Row n (from 1) starts with its own number as level.
    std::array<Row, kRows> Rows{{{false, "1", ""},
                                 {false, "2", ""},
                                 {false, "3", ""},
                                 {false, "4", ""},
                                 {false, "5", ""},
                                 {false, "6", ""}}};
};

inline constexpr char kHeadingLevelMessage[] = " Value must be between 1 and 6";

// The number a level box's text starts with: blanks, a sign, digits with an optional fraction
// and exponent; 0 when it starts with none.
double LeadingNumber(std::string_view text);

// The text a level box of row `row` (from 1) must be put back to when it loses the focus, or
// nullopt when its number lies between 1 and 6 and the text stays as typed.
std::optional<std::string> CheckHeadingLevel(std::string_view text, int row);

// The text that replaces the selection on OK: the selection, then one heading per checked row.
std::string ComposeHeadings(const HeadingsFields& f, std::string_view selection);

}  // namespace tessary
