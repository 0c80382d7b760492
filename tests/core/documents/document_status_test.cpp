// The status bar's texts for a table of caret places and documents.
#include "core/documents/document_status.h"

#include <gtest/gtest.h>

namespace tessary {
namespace {

TEST(DocumentStatus, TextsForCaretPlacesAndFiles) {
    struct Case {
        StatusFacts facts;
        StatusTexts texts;
    } cases[] = {
        {{}, {"Line 1, Column 1", "", "Windows-1252", "CR LF", ""}},
        {{2, 4, 0, kUtf8, 3, 0, 0, true}, {"Line 3, Column 5", "", "UTF-8", "CR LF", "Modified"}},
        {{0, 0, 12, kUtf8WithBom, 0, 5, 0, false},
         {"Line 1, Column 1", "12 selected", "UTF-8 with byte-order mark", "LF", ""}},
        {{99999, 123456, 1, kWindows1252, 0, 0, 7, false},
         {"Line 100000, Column 123457", "1 selected", "Windows-1252", "CR", ""}},
        {{0, 0, 0, kWindows1252, 10, 1, 0, false},
         {"Line 1, Column 1", "", "Windows-1252", "Mixed", ""}},
        {{0, 0, 0, kWindows1252, 0, 1, 1, false},
         {"Line 1, Column 1", "", "Windows-1252", "Mixed", ""}},
    };
    for (const Case& c : cases) {
        const StatusTexts t = DescribeStatus(c.facts);
        EXPECT_EQ(t.position, c.texts.position);
        EXPECT_EQ(t.selection, c.texts.selection);
        EXPECT_EQ(t.encoding, c.texts.encoding);
        EXPECT_EQ(t.lineEnds, c.texts.lineEnds) << c.facts.crLf << " " << c.facts.lf;
        EXPECT_EQ(t.changed, c.texts.changed);
    }
}

TEST(DocumentStatus, CharactersAreCountedNotBytes) {
    EXPECT_EQ(CountCharacters(""), 0);
    EXPECT_EQ(CountCharacters("abc"), 3);
    // 14 bytes: three letters, a two-byte letter, a blank, a three-byte sign, a blank and a
    // four-byte character make 8.
    EXPECT_EQ(CountCharacters("caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80"), 8);
    std::string big;
    for (int i = 0; i < 1000; ++i) big += "a\xC3\xA9\xE2\x82\xAC";  // 3 characters, 6 bytes
    EXPECT_EQ(CountCharacters(big), 3000);
    // The 37 bytes begin with the rest of a group, 5 bytes holding 2 characters. Five whole groups
    // add 15, and the final "a" and the first byte of a cut character add 2: 19.
    EXPECT_EQ(CountCharacters(std::string_view(big).substr(1, 37)), 19);  // starts mid-way
}

}  // namespace
}  // namespace tessary
