/*
 * Compares the exact markup composed for a figure element and for an image with a dynamic source.
 * Both tests run a table of cases: default fields, a callback that changes some of them, a
 * selection and the full expected text. The two composers place the selection differently, after
 * </FIG> in one and before the <IMG line in the other. File fields hold a typed path, a relative
 * form and a flag that picks which of the two is written.
 */
#include "core/wizards/figure_wizard.h"

#include <gtest/gtest.h>

#include <functional>

#include "core/wizards/composition_case.h"

namespace tessary {
namespace {

using test::Case;

TEST(FigureWizard, Composition) {
    using F = FigWizFields;
    const Case<F> cases[] = {
        {"all empty: no src, no IMAGEMAP; the selection right after </FIG>", [](F&) {}, "sel",
         "<FIG>\r\n</FIG>sel"},
        {"the worked example: five blanks before each inner line",
         [](F& f) {
             // The flag is true, so m.gif is written and /w/m.gif is not.
             f.Source = {"/w/m.gif", "m.gif", true};
             f.Caption = "Map";
             f.Credit = "Me";
         },
         "",
         "<FIG src=\"m.gif\">\r\n     <CAPTION>Map</CAPTION>\r\n     "
         "<CREDIT>Me</CREDIT>\r\n</FIG>"},
        {"every attribute in order: height before width bare, the rest quoted",
         [](F& f) {
             // The assignments set width before height, but the tag has height first: the composer
             // fixes the order, not the caller.
             f.Source = {"C:\\w\\m.gif", "m.gif", false};
             f.Width = "100";
             f.Height = "50";
             f.Align = "left";
             f.Units = "en";
             f.Class = "c";
             f.Id = "i";
             f.NoWrap = true;
             f.ImageMap = {"/w/m.map", "m.map", true};
             // The line break inside the description is kept as it is; only the line that opens
             // the paragraph gets the five blanks.
             f.Description = "one\r\ntwo";
         },
         "",
         "<FIG src=\"C:\\w\\m.gif\" height=50 width=100 align=\"left\" units=\"en\" class=\"c\" "
         "id=\"i\" NOFLOW IMAGEMAP=\"m.map\">\r\n     <p>one\r\ntwo</p>\r\n</FIG>"},
        {"each source by its own box: an empty relative form writes nothing",
         [](F& f) {
             // The typed path does not stand in for an empty relative form, so src is left out.
             // ImageMap has its flag cleared and writes its first string.
             f.Source = {"typed", "", true};
             f.ImageMap = {"C:\\m.map", "C:/m.map", false};
         },
         "", "<FIG IMAGEMAP=\"C:\\m.map\">\r\n</FIG>"},
    };
    for (const auto& c : cases) {
        // Fresh fields for each case, so no setting carries over to the next.
        F f;
        c.set(f);
        EXPECT_EQ(ComposeFigure(f, c.selection), c.expected) << c.what;
    }
}

TEST(DynamicImageWizard, Composition) {
    using F = DynaImageFields;
    const Case<F> cases[] = {
        {"defaults: only the loop; the selection first", [](F&) {}, "sel",
         "sel\r\n<IMG loop=\"-1\">\r\n"},
        {"the worked example",
         [](F& f) {
             // Loop is not set here, yet loop="-1" appears, because -1 is the field's default.
             f.DynamicSource = {"/w/clip.avi", "clip.avi", true};
             f.StartOn = "fileopen";
         },
         "", "\r\n<IMG dynsrc=\"clip.avi\" start=\"fileopen\" loop=\"-1\">\r\n"},
        {"every attribute in order, a typed start value as typed, controls in lower case",
         [](F& f) {
             f.DynamicSource = {"C:\\w\\clip.avi", "clip.avi", false};
             f.ImageSource = {"/w/still.gif", "still.gif", true};
             f.Alt = "clip";
             f.StartOn = "mouseover,fileopen";
             f.Loop = "3";
             f.LoopDelay = "250";
             f.Controls = true;
         },
         "",
         "\r\n<IMG src=\"still.gif\" alt=\"clip\" dynsrc=\"C:\\w\\clip.avi\" "
         "start=\"mouseover,fileopen\" loop=\"3\" loopdelay=\"250\" controls>\r\n"},
        {"a cleared loop and empty sources write none of them",
         [](F& f) {
             // Loop has to be emptied explicitly to lose the attribute.
             f.Loop = "";
             f.DynamicSource = {"", "", false};
         },
         "", "\r\n<IMG>\r\n"},
    };
    for (const auto& c : cases) {
        F f;
        c.set(f);
        EXPECT_EQ(ComposeDynaImage(f, c.selection), c.expected) << c.what;
    }
}

}  // namespace
}  // namespace tessary
