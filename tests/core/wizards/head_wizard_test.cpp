/*
 * Checks the text that ComposeHead and ComposeHeadings build, and the two helpers ShortDate and
 * CheckHeadingLevel. The composition tests start each case from default fields, let the case's
 * function change them and compare the complete text. Head cases list only the lines that vary,
 * since the loop adds the fixed start and end around them. Heading cases also pass a selection,
 * which the result must begin with.
 */
#include "core/wizards/head_wizard.h"

#include <gtest/gtest.h>

#include <functional>

namespace tessary {
namespace {

// The expected member holds only what stands between the HEAD line and the shared tail, so an
// empty string means that the fields add no line.
struct HeadCase {
    const char* what;
    std::function<void(HeadWizardFields&)> set;
    const char* expected;
};

TEST(HeadWizard, Composition) {
    // This tail fits only an empty title: there is no TITLE line and the CENTER pair is empty. A
    // case that sets the title needs a whole text of its own, as in the next test.
    const char* tail =
        "</HEAD>\r\n<!-- Title To Be Seen --><CENTER></CENTER>\r\n<!-- Body Starts Here  --> ";
    const HeadCase cases[] = {
        {"every field empty", [](HeadWizardFields&) {}, ""},
        {"a BASE URL without target", [](HeadWizardFields& f) { f.BaseUrl = "u"; },
         "<BASE HREF=\"u\" > \r\n"},
        {"a BASE URL with target",
         [](HeadWizardFields& f) {
             f.BaseUrl = "u";
             f.Target = "t";
         },
         "<BASE HREF=\"u\" TARGET=\"t\" > \r\n"},
        {"a target without BASE URL", [](HeadWizardFields& f) { f.Target = "t"; }, ""},
        {"IsIndex", [](HeadWizardFields& f) { f.IsIndex = true; }, "<ISINDEX>\r\n"},
        {"keywords", [](HeadWizardFields& f) { f.Keywords = "a, b"; },
         "<META NAME=\"keywords\" CONTENT=\"a, b\" > \r\n"},
        {"description", [](HeadWizardFields& f) { f.Description = "d"; },
         "<META NAME=\"description\" CONTENT=\"d\"> \r\n"},
        {"creation date", [](HeadWizardFields& f) { f.CreationDate = "12/20/26"; },
         "<META HTTP-EQUIV=\"Creation-Date\" CONTENT=\"12/20/26\">\r\n"},
        {"blanks and markup as typed", [](HeadWizardFields& f) { f.Keywords = " <&\" "; },
         "<META NAME=\"keywords\" CONTENT=\" <&\" \" > \r\n"},
    };
    for (const HeadCase& c : cases) {
        HeadWizardFields f;
        c.set(f);
        // The std::string is needed because two character pointers cannot be joined with a plus
        // sign.
        EXPECT_EQ(ComposeHead(f), std::string("<HEAD>\r\n") + c.expected + tail) << c.what;
    }
}

TEST(HeadWizard, EveryLineInOrderAndTheTitleTwice) {
    // The fields are set in another order than they are written: BASE is filled near the end but
    // comes out first, and TITLE comes last before the closing tag. The expected text thus pins
    // the order of the composer, not that of the assignments.
    HeadWizardFields f;
    f.Title = "My Page";
    f.IsIndex = true;
    f.Keywords = "k";
    f.Description = "d";
    f.CreationDate = "1.2.2026";
    f.BaseUrl = "http://x/";
    f.Target = "_top";
    EXPECT_EQ(ComposeHead(f),
              "<HEAD>\r\n"
              "<BASE HREF=\"http://x/\" TARGET=\"_top\" > \r\n"
              "<ISINDEX>\r\n"
              "<META NAME=\"keywords\" CONTENT=\"k\" > \r\n"
              "<META NAME=\"description\" CONTENT=\"d\"> \r\n"
              "<META HTTP-EQUIV=\"Creation-Date\" CONTENT=\"1.2.2026\">\r\n"
              "<TITLE>My Page</TITLE>\r\n"
              "</HEAD>\r\n"
              "<!-- Title To Be Seen --><CENTER>My Page</CENTER>\r\n"
              "<!-- Body Starts Here  --> ");
}

TEST(HeadWizard, ShortDateFollowsTheLocale) {
    // The tm structure counts years from 1900 and months from 0, so 2026 is stored as 126 and
    // December as 11. The braces zero the members that are not set below.
    std::tm t{};
    t.tm_year = 2026 - 1900;
    t.tm_mon = 11;
    t.tm_mday = 20;
    EXPECT_EQ(ShortDate(t, std::locale::classic()), "12/20/26");
}

// An empty optional means the level is accepted; otherwise the result is the row's own number, to
// be put back in the box. Only the leading number counts and it must lie from 1 to 6: "4abc" reads
// as 4 and "0.1e1" as 1, both accepted, while "1e1" reads as 10 and "6.5" is above 6, so both are
// replaced.
TEST(HeadingsWizard, LevelCheck) {
    const struct {
        const char* typed;
        int row;
        std::optional<std::string> putBack;
    } cases[] = {
        {"1", 1, std::nullopt},
        {"6", 3, std::nullopt},
        {"2.5", 4, std::nullopt},
        {"4abc", 2, std::nullopt},
        {" 3", 2, std::nullopt},
        {"+5", 1, std::nullopt},
        {"0.1e1", 5, std::nullopt},
        {"7", 3, "3"},
        {"0", 1, "1"},
        {"", 6, "6"},
        {"abc", 2, "2"},
        {"-1", 4, "4"},
        {"6.5", 5, "5"},
        {"0.5", 1, "1"},
        {"1e1", 2, "2"},
        {".", 3, "3"},
        {"99999999999", 6, "6"},
    };
    // The quotes in the message keep an empty text or a leading blank visible when a case fails.
    for (const auto& c : cases)
        EXPECT_EQ(CheckHeadingLevel(c.typed, c.row), c.putBack) << '"' << c.typed << '"';
}

struct HeadingsCase {
    const char* what;
    std::function<void(HeadingsFields&)> set;
    const char* selection;
    const char* expected;
};

TEST(HeadingsWizard, Composition) {
    const HeadingsCase cases[] = {
        {"no row checked keeps the selection", [](HeadingsFields&) {}, "sel", "sel"},
        {"rows 1 and 6: row 6 ends with a line break",
         [](HeadingsFields& f) {
             // Row members are the check mark, the level and the text. Rows count from 0 here, so
             // index 5 is the sixth row, the one whose heading also gets a line break after it.
             f.Rows[0] = {true, "1", "A"};
             f.Rows[5] = {true, "6", "B"};
         },
         "", "\r\n<H1>A</H1>\r\n<H6>B</H6>\r\n"},
        {"a changed level and an empty heading",
         [](HeadingsFields& f) {
             // The check mark is enough for a heading; with no text the tags are written with
             // nothing between them.
             f.Rows[1].On = true;
             f.Rows[1].Level = "4";
         },
         "", "\r\n<H4></H4>"},
        {"a level written as typed",
         [](HeadingsFields& f) {
             // The level is copied into both tags and not rounded, which matches the level check
             // accepting 2.5.
             f.Rows[2] = {true, "2.5", "x"};
         },
         "", "\r\n<H2.5>x</H2.5>"},
        {"the headings follow the selection, unchecked rows give nothing",
         [](HeadingsFields& f) {
             f.Rows[2] = {true, "3", "C"};
             // Text without the check mark must not produce a heading, so row 4 leaves no trace
             // between H3 and H5.
             f.Rows[3].Text = "skipped";
             f.Rows[4] = {true, "5", " E "};
         },
         "sel", "sel\r\n<H3>C</H3>\r\n<H5> E </H5>"},
    };
    for (const HeadingsCase& c : cases) {
        HeadingsFields f;
        c.set(f);
        EXPECT_EQ(ComposeHeadings(f, c.selection), c.expected) << c.what;
    }
}

}  // namespace
}  // namespace tessary
