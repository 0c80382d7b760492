/*
 * Checks the text of ComposeRange, ComposeTabTo and ComposeTabSet, which put their tags before the
 * selection. The first two tables hold complete field structs, with empty braces for the defaults,
 * while the tab set cases change a default struct through a function.
 */
#include "core/wizards/layout_wizard.h"

#include <gtest/gtest.h>

#include <functional>

namespace tessary {
namespace {

TEST(RangeWizard, Composition) {
    const struct {
        // The strings stand for ID, CLASS, FROM and TO in this order. An empty one drops its
        // attribute, but a single blank counts as text and is written.
        RangeFields f;
        const char* expected;
    } cases[] = {
        {{}, "<RANGE>sel"},
        {{"r1", "", "a", "b"}, "<RANGE ID=\"r1\" FROM=\"a\" TO=\"b\">sel"},
        {{"i", "c", "f", "t"}, "<RANGE ID=\"i\" CLASS=\"c\" FROM=\"f\" TO=\"t\">sel"},
        {{"", " ", "", ""}, "<RANGE CLASS=\" \">sel"},
    };
    for (const auto& c : cases) EXPECT_EQ(ComposeRange(c.f, "sel"), c.expected) << c.expected;
}

TEST(TabToWizard, Composition) {
    const struct {
        // The name comes first and TO is written even when it is empty; align is left out when
        // empty.
        TabToFields f;
        const char* expected;
    } cases[] = {
        {{}, "<TAB TO=\"tab-1\">sel"},
        {{"tab-1", "center"}, "<TAB TO=\"tab-1\" align=\"center\">sel"},
        {{"tab-1", ""}, "<TAB TO=\"tab-1\">sel"},
        {{"", ""}, "<TAB TO=\"\">sel"},
        {{"t", "char"}, "<TAB TO=\"t\" align=\"char\">sel"},
    };
    for (const auto& c : cases) EXPECT_EQ(ComposeTabTo(c.f, "sel"), c.expected) << c.expected;
}

TEST(TabSetWizard, Composition) {
    const struct {
        const char* what;
        std::function<void(TabSetFields&)> set;
        const char* expected;
    } cases[] = {
        {"the defaults", [](TabSetFields&) {},
         "\r\n<TAB INDENT=10 ID=\"tab-1\">\r\n<TAB INDENT=20 ID=\"tab-2\">\r\nx"},
        {"no row checked",
         [](TabSetFields& f) {
             // Unchecked rows leave only the opening line break before the selection.
             for (auto& r : f.Rows) r.On = false;
         },
         "\r\nx"},
        {"rows in order, texts as typed, indent unquoted",
         [](TabSetFields& f) {
             // By default the first two rows are on. Here row 0 goes off and row 4 comes on with
             // its preset name tab-5, while row 1 keeps its indent of 20 but gets an empty ID.
             f.Rows[0].On = false;
             f.Rows[4].On = true;
             f.Rows[4].Indent = "5 en";
             f.Rows[1].Name = "";
         },
         "\r\n<TAB INDENT=20 ID=\"\">\r\n<TAB INDENT=5 en ID=\"tab-5\">\r\nx"},
    };
    for (const auto& c : cases) {
        TabSetFields f;
        c.set(f);
        EXPECT_EQ(ComposeTabSet(f, "x"), c.expected) << c.what;
    }
}

}  // namespace
}  // namespace tessary
