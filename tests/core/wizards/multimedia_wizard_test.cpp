/*
 * Pins, as whole strings, the text four compose functions build from a struct of dialog fields and
 * the current selection. Each test walks a table of cases: a freshly built struct takes the
 * changes made by the case's function, is composed together with the selection, and must equal the
 * expected text. A row therefore names only what differs from the defaults, and an unchanged
 * struct tests the defaults themselves. The place of the selection depends on the tag: before the
 * end tag for MARQUEE and SCRIPT, behind the sound tags, in front of APPLET.
 */
#include "core/wizards/multimedia_wizard.h"

#include <gtest/gtest.h>

#include <functional>

#include "core/wizards/composition_case.h"

namespace tessary {
namespace {

using test::Case;

// A field left empty drops its attribute, while the blank before the closing bracket stays even
// when no attribute is written.
TEST(MarqueeWizard, Composition) {
    const Case<MarqueeFields> cases[] = {
        {"defaults", [](MarqueeFields&) {}, "", "<MARQUEE LOOP=\"-1\" >Scrolling text</MARQUEE>"},
        {"the selection follows the scrolling text directly",
         [](MarqueeFields& f) {
             f.Alignment = "middle";
             f.Direction = "right";
         },
         "Hello",
         "<MARQUEE ALIGN=\"middle\" DIRECTION=\"right\" LOOP=\"-1\" >Scrolling textHello"
         "</MARQUEE>"},
        {"text and loop emptied, nothing chosen",
         [](MarqueeFields& f) {
             // Text and Loop are the two fields with a default here, so clearing both leaves a tag
             // without attributes and the selection as its whole content.
             f.Text.clear();
             f.Loop.clear();
         },
         "sel", "<MARQUEE >sel</MARQUEE>"},
        {"every field, in the attribute order of the tag, not of the dialog",
         [](MarqueeFields& f) {
             // The numbers run down from 11 to 5 so that each value occurs once and a swapped pair
             // shows up in the output: TopBottom 10 must land in VSPACE, LeftRight 6 in HSPACE.
             f.Text = "T";
             f.Width = "11";
             f.TopBottom = "10";
             f.ScrollDelay = "9";
             f.ScrollAmount = "8";
             f.Loop = "7";
             f.LeftRight = "6";
             f.Height = "5";
             f.Direction = "left";
             f.BgColor = "Aqua";
             f.Behavior = "slide";
             f.Alignment = "top";
         },
         "",
         "<MARQUEE ALIGN=\"top\" BEHAVIOR=\"slide\" BGCOLOR=\"Aqua\" DIRECTION=\"left\" "
         "HEIGHT=\"5\" HSPACE=\"6\" LOOP=\"7\" SCROLLAMOUNT=\"8\" SCROLLDELAY=\"9\" VSPACE=\"10\" "
         "WIDTH=\"11\" >T</MARQUEE>"},
        {"blanks count as text and are kept", [](MarqueeFields& f) { f.Height = " "; }, "",
         "<MARQUEE HEIGHT=\" \" LOOP=\"-1\" >Scrolling text</MARQUEE>"},
    };
    // The struct is built anew for each row, so a field changed by one case can't leak into the
    // next.
    for (const auto& c : cases) {
        MarqueeFields f;
        c.set(f);
        EXPECT_EQ(ComposeMarquee(f, c.selection), c.expected) << c.what;
    }
}

// Each tag brings a line break before and after itself, which is why two tags in a row leave an
// empty line between them. The loop count belongs to BGSOUND alone.
TEST(BackSoundWizard, Composition) {
    const Case<BackSoundFields> cases[] = {
        {"both tags, an empty line between them, the source written although empty",
         [](BackSoundFields&) {}, "",
         "\r\n<BGSOUND src=\"\" loop=\"-1\">\r\n\r\n<EMBED src=\"\">\r\n"},
        {"only EMBED, relative source, no loop on it",
         [](BackSoundFields& f) {
             f.BgSound = false;
             // The three values are the path as typed, the relative path and the choice between
             // them; true picks the second.
             f.Source = {"C:\\site\\snd\\bell.wav", "snd\\bell.wav", true};
         },
         "sel", "\r\n<EMBED src=\"snd\\bell.wav\">\r\nsel"},
        {"loop emptied, the source as typed",
         [](BackSoundFields& f) {
             f.Embed = false;
             f.Loop.clear();
             // The relative path is filled but the flag is false, so a.wav must win over x/a.wav.
             f.Source = {"a.wav", "x/a.wav", false};
         },
         "", "\r\n<BGSOUND src=\"a.wav\">\r\n"},
        {"both cleared leave the selection alone",
         [](BackSoundFields& f) {
             // With neither tag there is no line break either: the result is exactly the
             // selection.
             f.BgSound = false;
             f.Embed = false;
         },
         "sel", "sel"},
    };
    for (const auto& c : cases) {
        BackSoundFields f;
        c.set(f);
        EXPECT_EQ(ComposeBackSound(f, c.selection), c.expected) << c.what;
    }
}

TEST(AppletWizard, Composition) {
    const Case<AppletFields> cases[] = {
        {"class as typed, default sizes",
         [](AppletFields& f) {
             f.Class = {"Clock.class", "", false};
         },
         "", "<APPLET code=\"Clock.class\" width=\"300\" height=\"300\">\r\n</APPLET>"},
        {"backslashes kept when Use Relative is cleared",
         [](AppletFields& f) {
             f.Class = {"C:\\java\\Clock.class", "Clock.class", false};
         },
         "", "<APPLET code=\"C:\\java\\Clock.class\" width=\"300\" height=\"300\">\r\n</APPLET>"},
        {"relative class, the selection in front, sizes emptied",
         [](AppletFields& f) {
             f.Class = {"/site/app/Clock.class", "app/Clock.class", true};
             // An emptied size loses its attribute, unlike code, which the next case expects as an
             // empty pair of quotes.
             f.Width.clear();
             f.Height.clear();
         },
         "sel", "sel<APPLET code=\"app/Clock.class\">\r\n</APPLET>"},
        {"height alone", [](AppletFields& f) { f.Width.clear(); }, "",
         "<APPLET code=\"\" height=\"300\">\r\n</APPLET>"},
        {"checked rows written even when empty, unchecked ones never",
         [](AppletFields& f) {
             // Rows 0, 1 and 3 are set and row 2 keeps its defaults. The output holds rows 0 and 3
             // directly after each other, so the check mark alone decides, not the text: row 1 has
             // text and is dropped, row 3 has none and is written.
             f.Params[0] = {true, "speed", "5"};
             f.Params[1] = {false, "skipped", "x"};
             f.Params[3] = {true, "", ""};
         },
         "",
         "<APPLET code=\"\" width=\"300\" height=\"300\">\r\n"
         "     <PARAM name=\"speed\" value=\"5\">\r\n"
         "     <PARAM name=\"\" value=\"\">\r\n</APPLET>"},
    };
    for (const auto& c : cases) {
        AppletFields f;
        c.set(f);
        EXPECT_EQ(ComposeApplet(f, c.selection), c.expected) << c.what;
    }
}

// Only the language and the selection vary. The selection comes after the closing comment mark,
// not inside the comment, and LANGUAGE is written even when nothing was chosen.
TEST(ScriptWizard, Composition) {
    const Case<ScriptFields> cases[] = {
        {"no language chosen", [](ScriptFields&) {}, "",
         "<SCRIPT LANGUAGE=\"\">\r\n<!--Hide from older Browsers\r\n\r\n\r\n\r\n--></SCRIPT>"},
        {"JavaScript with the selection before the end tag",
         [](ScriptFields& f) { f.Language = "JavaScript"; }, "x=1;",
         "<SCRIPT LANGUAGE=\"JavaScript\">\r\n<!--Hide from older Browsers\r\n\r\n\r\n\r\n-->"
         "x=1;</SCRIPT>"},
    };
    for (const auto& c : cases) {
        ScriptFields f;
        c.set(f);
        EXPECT_EQ(ComposeScript(f, c.selection), c.expected) << c.what;
    }
}

}  // namespace
}  // namespace tessary
