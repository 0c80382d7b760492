/*
 * Checks the image tag with its optional link, image maps and centring, and the AREA line for one
 * region of a client-side map. The two small helpers fill in a plain image or an image with both
 * map types, and cases call them first and then switch off or change single fields. The results
 * are compared as whole strings, so the order of attributes and the nesting of the tags around the
 * image are both fixed.
 */
#include "core/wizards/image_wizard.h"

#include <gtest/gtest.h>

#include <functional>

namespace tessary {
namespace {

// This is the block for a map named "m", the name that BothMaps sets. It starts with its own line
// break, so it can be appended directly after the image or its closing tags.
constexpr const char* kSkeleton =
    "\r\n<MAP name=\"m\">\r\nInsert Client Side Image Map Here.\r\nMAP THIS! works well\r\n"
    " Use this format to enter coordinates\r\n"
    "&lt; AREA COORDS=\"20,20,20,20\" HREF=\"http this\"><center> </MAP>\r\n";

void RelativeImage(ImageWizFields& f) {
    f.Image = {"/w/a.gif", "a.gif", true};
}

// Both map types are on here, so a case for one type switches the other off. The map name must
// stay the one used in the skeleton text.
void BothMaps(ImageWizFields& f) {
    RelativeImage(f);
    f.ImageMap = f.ClientSide = f.ServerSide = true;
    f.ClientMapName = "m";
    f.ServerMap = {"/w/maps/a.map", "maps/a.map", true};
}

// The expected member is a std::string and not a pointer, because some texts are joined with the
// skeleton when the table is built.
struct Case {
    const char* what;
    std::function<void(ImageWizFields&)> set;
    std::string expected;
};

TEST(ImageWizard, Composition) {
    using F = ImageWizFields;
    const Case cases[] = {
        {"confirmed at once: an empty src and no border", [](F&) {}, "<IMG src=\"\" border=0>"},
        {"the worked example",
         [](F& f) {
             RelativeImage(f);
             f.Alt = "logo";
         },
         "<IMG src=\"a.gif\" alt=\"logo\" border=0>"},
        {"the path as typed, backslashes included, when the box is cleared",
         [](F& f) {
             f.Image = {"C:\\w\\a.gif", "a.gif", false};
         },
         "<IMG src=\"C:\\w\\a.gif\" border=0>"},
        {"every attribute in order: bare sizes, quoted alt and align",
         [](F& f) {
             // The fields are filled in the order of the output, except for the border flag, which
             // adds nothing of its own. Sizes, spacing and border are written without quotes, alt
             // and align with them, and the blanks in " A " survive.
             RelativeImage(f);
             f.Width = "10";
             f.Height = "20%";
             f.Vertical = "3";
             f.Horizontal = "4";
             f.Alt = " A ";
             f.BorderYes = true;
             f.BorderWidth = "3";
             f.Align = "absmiddle";
         },
         "<IMG src=\"a.gif\" width=10 height=20% vspace=3 hspace=4 alt=\" A \" border=3 "
         "align=\"absmiddle\">"},
        {"Yes without a width: no border attribute",
         [](F& f) {
             RelativeImage(f);
             // There are three outcomes: border=0 while the flag is off, the typed width when it
             // is on, and no attribute when it is on without a width.
             f.BorderYes = true;
         },
         "<IMG src=\"a.gif\">"},
        {"map types without Image Map write no map at all",
         [](F& f) {
             BothMaps(f);
             // This flag governs both map types; with it off, their names and files are ignored
             // even though they are filled in.
             f.ImageMap = false;
         },
         "<IMG src=\"a.gif\" border=0>"},
        {"Image Map without a type writes no map either",
         [](F& f) {
             RelativeImage(f);
             f.ImageMap = true;
         },
         "<IMG src=\"a.gif\" border=0>"},
        {"server map: the image inside the link, ISMAP last",
         [](F& f) {
             BothMaps(f);
             // The image goes inside the link to the map file, and ISMAP comes after align as the
             // last attribute.
             f.ClientSide = false;
             f.Align = "top";
         },
         "<A href=\"maps/a.map\">\r\n<IMG src=\"a.gif\" border=0 align=\"top\" ISMAP>\r\n</A>"},
        {"client map: USEMAP after src, then the skeleton",
         [](F& f) {
             BothMaps(f);
             f.ServerSide = false;
             // The width shows the position of USEMAP, which stands right after src and before the
             // sizes.
             f.Width = "5";
         },
         std::string("<IMG src=\"a.gif\" USEMAP=\"#m\" width=5 border=0>") + kSkeleton},
        {"both maps: link, USEMAP and ISMAP, then the skeleton",
         [](F& f) {
             BothMaps(f);
             // The map file has its own flag, so the link gets the full path while the image stays
             // relative.
             f.ServerMap.UseRelative = false;
         },
         std::string("<A href=\"/w/maps/a.map\">\r\n<IMG src=\"a.gif\" USEMAP=\"#m\" border=0 "
                     "ISMAP>\r\n</A>") +
             kSkeleton},
        {"centred with both maps: the link inside, the skeleton outside",
         [](F& f) {
             BothMaps(f);
             // The centring closes after the link and before the skeleton, so the map block is
             // never inside CENTER.
             f.Center = true;
         },
         std::string("<CENTER><A href=\"maps/a.map\">\r\n<IMG src=\"a.gif\" USEMAP=\"#m\" "
                     "border=0 ISMAP>\r\n</A></CENTER>") +
             kSkeleton},
    };
    for (const auto& c : cases) {
        F f;
        c.set(f);
        EXPECT_EQ(ComposeImage(f), c.expected) << c.what;
    }
    F f;
    // The selection is kept and the image follows it, without a blank between them.
    EXPECT_EQ(ComposeImageAtSelection(f, "sel"), "sel<IMG src=\"\" border=0>");
}

TEST(ClientAreaMapWizard, Composition) {
    using F = ClientAreaMapFields;
    // Four different numbers make a swapped pair visible: the coordinates are written as left,
    // right, top, bottom, so 1, 2, 3, 4 comes out in that order.
    auto example = [](F& f) {
        f.Left = "1";
        f.Right = "2";
        f.Top = "3";
        f.Bottom = "4";
        f.Url = {"/w/b.htm", "b.htm", true};
    };
    const struct {
        const char* what;
        std::function<void(F&)> set;
        const char* selection;
        const char* expected;
    } cases[] = {
        {"the worked example",
         [&](F& f) {
             example(f);
             f.Target = "_top";
         },
         "", "<AREA coords=\"1, 2, 3, 4\" href=\"b.htm\" target=\"_top\">\r\n\r\n"},
        {"no target still closes the tag; the selection before the final line break", example,
         "sel", "<AREA coords=\"1, 2, 3, 4\" href=\"b.htm\">\r\nsel\r\n"},
        {"empty coordinates and the URL as typed",
         [](F& f) {
             // Empty coordinates keep their places, leaving just the three separators. The empty
             // selection leaves the line break of the tag and the final one side by side.
             f.Url = {"C:\\w\\b.htm", "b.htm", false};
         },
         "", "<AREA coords=\", , , \" href=\"C:\\w\\b.htm\">\r\n\r\n"},
    };
    for (const auto& c : cases) {
        F f;
        c.set(f);
        EXPECT_EQ(ComposeClientArea(f, c.selection), c.expected) << c.what;
    }
}

}  // namespace
}  // namespace tessary
