/*
 * Checks the link and anchor text, including the exact number of blanks, which the composers treat
 * as part of the format. Cases start from the defaults of HyperLinkFields, change some fields and
 * compare the whole text around a selection. A separate test pins those defaults, because several
 * link cases depend on the initial address, the relative flag and the empty relative box.
 */
#include "core/wizards/hyperlink_wizard.h"

#include <gtest/gtest.h>

#include <functional>

namespace tessary {
namespace {

struct Case {
    const char* what;
    std::function<void(HyperLinkFields&)> set;
    const char* selection;
    const char* expected;
};

TEST(HyperLinkWizard, Composition) {
    const Case cases[] = {
        {"fresh dialog: the relative box is still empty, so HREF is empty", [](HyperLinkFields&) {},
         "x", " <A HREF=\"\">x</A>"},
        {"fresh dialog with Use Relative cleared writes the initial address",
         [](HyperLinkFields& f) { f.Url.UseRelative = false; }, "",
         " <A HREF=\"http://www.example.com/\"></A>"},
        {"the worked example: three blanks between attributes, two before the bracket",
         [](HyperLinkFields& f) {
             // An optional attribute brings one blank before it and two after it. Between title
             // and target that makes 2 + 1 = 3 blanks, and 2 remain before the bracket. HREF has
             // none after it, so a link without options closes right behind its value.
             f.Url.Path = "a.htm";
             f.Url.UseRelative = false;
             f.Title = "T";
             f.Target = "_top";
         },
         "here", " <A HREF=\"a.htm\" title=\"T\"   target=\"_top\"  >here</A>"},
        {"Use Relative writes the relative box, not the URL",
         [](HyperLinkFields& f) {
             // The flag is on by default, so only the second string reaches HREF and the full path
             // is ignored.
             f.Url.Path = "C:\\web\\images\\a.gif";
             f.Url.Relative = "images/a.gif";
         },
         "", " <A HREF=\"images/a.gif\"></A>"},
        {"Use Relative cleared writes the URL as typed, backslashes included",
         [](HyperLinkFields& f) {
             f.Url.Path = "C:\\web\\a.htm";
             f.Url.Relative = "a.htm";
             f.Url.UseRelative = false;
         },
         "", " <A HREF=\"C:\\web\\a.htm\"></A>"},
        {"every optional attribute, in order",
         [](HyperLinkFields& f) {
             f.Url.Relative = "u";
             f.Title = "t";
             f.Name = "n";
             f.Target = "g";
             f.Rel = "r";
             f.Rev = "v";
         },
         "s",
         " <A HREF=\"u\" title=\"t\"   name=\"n\"   target=\"g\"   rel=\"r\"   rev=\"v\"  >s</A>"},
        {"a lone last attribute still ends with two blanks",
         [](HyperLinkFields& f) { f.Rev = "made"; }, "", " <A HREF=\"\" rev=\"made\"  ></A>"},
        {"blanks are text: a blank title is written, nothing escaped",
         [](HyperLinkFields& f) {
             // The inner quote is copied into HREF unchanged. The name is a single blank, which is
             // not empty, so that attribute is written.
             f.Url.Relative = "a b\"c";
             f.Name = " ";
         },
         "<b>", " <A HREF=\"a b\"c\" name=\" \"  ><b></A>"},
        {"a multi-line selection stays verbatim", [](HyperLinkFields& f) { f.Url.Relative = "a"; },
         "1\r\n2", " <A HREF=\"a\">1\r\n2</A>"},
    };
    for (const Case& c : cases) {
        HyperLinkFields f;
        c.set(f);
        EXPECT_EQ(ComposeHyperLink(f, c.selection), c.expected) << c.what;
    }
}

TEST(HyperLinkWizard, DefaultsAndTargetList) {
    HyperLinkFields f;
    EXPECT_EQ(f.Url.Path, "http://www.example.com/");
    EXPECT_TRUE(f.Url.UseRelative);
    // The address is preset but its relative form is not. With the flag on, an untouched dialog
    // therefore writes an empty HREF, as the first link case expects.
    EXPECT_TRUE(f.Url.Relative.empty());
    EXPECT_TRUE(f.UrlList.empty() && f.RelList.empty() && f.RevList.empty());
    // The comparison covers the order too. The empty entry comes first and stands for no target
    // attribute.
    EXPECT_EQ(f.TargetList, (std::vector<std::string>{"", "_blank", "_self", "_parent", "_top"}));
}

// Unlike the link, the anchor has no blank in front and writes its attribute even when the name is
// empty. Blanks around the name and line breaks in the selection are kept.
TEST(HyperAnchorWizard, Composition) {
    const struct {
        const char* name;
        const char* selection;
        const char* expected;
    } cases[] = {
        {"", "x", "<A name=\"\">x</A>"},
        {"top", "", "<A name=\"top\"></A>"},
        {" Part One ", "a\r\nb", "<A name=\" Part One \">a\r\nb</A>"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ComposeHyperAnchor({c.name}, c.selection), c.expected) << c.name;
}

}  // namespace
}  // namespace tessary
