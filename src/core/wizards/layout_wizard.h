#pragma once
// The "Range ", "Tab To" and "TAB Set" dialogs' fields with their defaults, and the RANGE,
// TAB TO and TAB INDENT tags they put in front of the selection.
#include <array>
#include <string>
#include <string_view>

namespace tessary {

struct RangeFields {
    std::string Id;
    std::string Class;
    std::string From;
    std::string To;
};

std::string ComposeRange(const RangeFields& f, std::string_view selection);

// The Align list in its order; the second item is empty and writes no alignment.
inline constexpr std::array<std::string_view, 5> kTabAlignments{"left", "", "center", "right",
                                                                "char"};

struct TabToFields {
    std::string Name = "tab-1";
    std::string Align;  // an item of kTabAlignments, empty when none is chosen
};

std::string ComposeTabTo(const TabToFields& f, std::string_view selection);

struct TabSetFields {
    static constexpr int kRows = 5;
    struct Row {
        bool On = false;
        std::string Name;
        std::string Indent;
    };
    std::array<Row, kRows> Rows{{{true, "tab-1", "10"},
                                 {true, "tab-2", "20"},
                                 {false, "tab-3", "30"},
                                 {false, "tab-4", "40"},
                                 {false, "tab-5", "50"}}};
};

std::string ComposeTabSet(const TabSetFields& f, std::string_view selection);

}  // namespace tessary
