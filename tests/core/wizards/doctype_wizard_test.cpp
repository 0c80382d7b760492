#include "core/wizards/doctype_wizard.h"

#include <gtest/gtest.h>

namespace tessary {
namespace {

const std::string kSkeleton =
    "\r\n<HTML>\r\n<HEAD>\r\n<TITLE> Enter your Title </TITLE>\r\n</HEAD>\r\n<BODY>\r\n\r\n"
    "</BODY>\r\n</HTML>";

TEST(DocTypeWizard, Composition) {
    const struct {
        const char* type;
        const char* selection;
        std::string expected;
    } cases[] = {
        {"NetScape", "",
         "<!DOCTYPE HTML PUBLIC \"-//Netscape Comm. Corp.//DTD HTML//EN\">" + kSkeleton},
        {"Microsoft", "",
         "<!DOCTYPE HTML PUBLIC \"-//Microsoft Corp.//DTD HTML//EN\">" + kSkeleton},
        {"HTML 3.0", "", "<!DOCTYPE HTML PUBLIC \"-//IETF//DTD HTML 3.0//EN\">" + kSkeleton},
        {"HTML 2.0", "", "<!DOCTYPE HTML PUBLIC \"-//IETF//DTD HTML 2.0//EN\">" + kSkeleton},
        {"HTML 2.0 Strict", "",
         "<!DOCTYPE HTML PUBLIC \"-//IETF//DTD HTML 2.0 Strict Level//EN\">" + kSkeleton},
        // No declaration: the text starts with the line break before <HTML>.
        {"", "", kSkeleton},
        {"<!DOCTYPE HTML>", "", "<!DOCTYPE HTML>" + kSkeleton},
        // Only an exact match names an entry.
        {"NetScape ", "", "NetScape " + kSkeleton},
        {"netscape", "", "netscape" + kSkeleton},
        {"HTML 2.0 strict", "", "HTML 2.0 strict" + kSkeleton},
        // A selected text is kept once, after </HTML>, never in front of the declaration as well.
        {"HTML 3.0", "old text",
         "<!DOCTYPE HTML PUBLIC \"-//IETF//DTD HTML 3.0//EN\">" + kSkeleton + "old text"},
        {"", "a\r\nb", kSkeleton + "a\r\nb"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ComposeDocType({c.type}, c.selection), c.expected)
            << "[" << c.type << "] [" << c.selection << "]";
}

TEST(DocTypeWizard, TypeListAndQuestion) {
    EXPECT_EQ(kDocTypeItems.size(), 6u);
    EXPECT_EQ(kDocTypeItems[0], "");
    EXPECT_EQ(kDocTypeItems[5], "HTML 2.0 Strict");
    EXPECT_NE(kMinimumTagsQuestion.find("standard  tags"), std::string_view::npos);
}

}  // namespace
}  // namespace tessary
