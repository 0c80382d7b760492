/*
 * Checks the exact text that ComposeFrameSet and ComposeFrameSource build from a struct of dialog
 * fields and a selection. Each table row holds a function that changes a default-constructed
 * struct, so a row states only what differs from the defaults. The loop makes new fields for each
 * row, applies the function and compares the whole result, CRLF line ends included. Rows therefore
 * share no state and can be added or moved on their own.
 */
#include "core/wizards/frame_wizard.h"

#include <gtest/gtest.h>

#include <functional>

namespace tessary {
namespace {

TEST(FrameSetWizard, Composition) {
    const struct {
        const char* what;
        std::function<void(FrameSetFields&)> set;
        const char* selection;
        const char* expected;
    } cases[] = {
        {"defaults, nothing selected", [](FrameSetFields&) {}, "",
         "\r\n<FRAMESET rows=\"10%, 80%, 10%\">\r\n<NOFRAMES>512</NOFRAMES>\r\n</FRAMESET>\r\n"},
        {"both boxes cleared", [](FrameSetFields& f) { f.RowsOn = false; }, "",
         "\r\n<FRAMESET>\r\n<NOFRAMES>512</NOFRAMES>\r\n</FRAMESET>\r\n"},
        {"the separator belongs to the later sizes",
         [](FrameSetFields& f) {
             // The separator goes with a filled size past the first slot, whether or not a size
             // stands before it. With slot 0 empty and 50 in slot 1 the value therefore starts
             // with the comma: ", 50%".
             f.Rows = {"", "50", "", "", ""};
         },
         "", "\r\n<FRAMESET rows=\", 50%\">\r\n<NOFRAMES>512</NOFRAMES>\r\n</FRAMESET>\r\n"},
        {"gaps between sizes are skipped",
         [](FrameSetFields& f) {
             // Empty slots 1 and 3 give neither a percent sign nor a separator, so slots 0, 2 and
             // 4 read "20%, 30%, 50%".
             f.Rows = {"20", "", "30", "", "50"};
         },
         "",
         "\r\n<FRAMESET rows=\"20%, 30%, 50%\">\r\n<NOFRAMES>512</NOFRAMES>\r\n</FRAMESET>\r\n"},
        {"cols checked with every size empty",
         [](FrameSetFields& f) {
             f.RowsOn = false;
             // The check box alone decides whether the attribute is written; the empty sizes only
             // leave its value empty.
             f.ColsOn = true;
         },
         "", "\r\n<FRAMESET cols=\"\">\r\n<NOFRAMES>512</NOFRAMES>\r\n</FRAMESET>\r\n"},
        {"rows and cols, sizes as typed and always percent",
         [](FrameSetFields& f) {
             f.Rows = {"100", "", "", "", ""};
             f.ColsOn = true;
             // The blank typed before 5 follows the blank of the separator, hence the two blanks
             // in "*%,  5%".
             f.Cols = {"*", " 5", "", "", "x"};
         },
         "",
         "\r\n<FRAMESET rows=\"100%\" cols=\"*%,  5%, x%\">\r\n<NOFRAMES>512</NOFRAMES>\r\n"
         "</FRAMESET>\r\n"},
        {"cleared no-frames text", [](FrameSetFields& f) { f.NoFrames.clear(); }, "",
         "\r\n<FRAMESET rows=\"10%, 80%, 10%\">\r\n<NOFRAMES></NOFRAMES>\r\n</FRAMESET>\r\n"},
        {"a selected frame is wrapped, so framesets nest", [](FrameSetFields&) {},
         "\r\n<FRAME src=\"a.htm\">\r\n</FRAME>\r\n",
         "\r\n<FRAMESET rows=\"10%, 80%, 10%\">\r\n<NOFRAMES>512</NOFRAMES>\r\n"
         "\r\n<FRAME src=\"a.htm\">\r\n</FRAME>\r\n</FRAMESET>\r\n"},
    };
    for (const auto& c : cases) {
        FrameSetFields f;
        c.set(f);
        EXPECT_EQ(ComposeFrameSet(f, c.selection), c.expected) << c.what;
    }
}

TEST(FrameSourceWizard, Composition) {
    const struct {
        const char* what;
        std::function<void(FrameSourceFields&)> set;
        const char* selection;
        const char* expected;
    } cases[] = {
        {"relative source, name and scrolling",
         [](FrameSourceFields& f) {
             // The members are the path as typed, its relative form and the flag that picks
             // between them; true writes the second.
             f.Source = {"/site/top.htm", "top.htm", true};
             f.Name = "t";
             f.Scrolling = "no";
         },
         "",
         "\r\n<FRAME src=\"top.htm\" scrolling=\"no\" marginwidth=\"1\" marginheight=\"1\" "
         "name=\"t\">\r\n</FRAME>\r\n"},
        {"an empty source still gets src, margins emptied",
         [](FrameSourceFields& f) {
             // A margin is written only when it has text, while src stays even with nothing in it.
             f.MarginWidth.clear();
             f.MarginHeight.clear();
         },
         "", "\r\n<FRAME src=\"\">\r\n</FRAME>\r\n"},
        {"the path as typed when Use Relative is cleared, with NORESIZE",
         [](FrameSourceFields& f) {
             // The false flag picks the first string, and its backslashes and blank go out
             // unchanged.
             f.Source = {"C:\\web\\a b.htm", "a b.htm", false};
             f.NoResize = true;
             f.MarginHeight.clear();
         },
         "", "\r\n<FRAME src=\"C:\\web\\a b.htm\" NORESIZE marginwidth=\"1\">\r\n</FRAME>\r\n"},
        {"the selection stands between the start line and the end tag",
         [](FrameSourceFields& f) { f.Scrolling = "auto"; }, "inner\r\n",
         "\r\n<FRAME src=\"\" scrolling=\"auto\" marginwidth=\"1\" marginheight=\"1\">\r\n"
         "inner\r\n</FRAME>\r\n"},
    };
    for (const auto& c : cases) {
        FrameSourceFields f;
        c.set(f);
        EXPECT_EQ(ComposeFrameSource(f, c.selection), c.expected) << c.what;
    }
}

}  // namespace
}  // namespace tessary
