/*
 * Pins the text that the form, input, list and text area wizards insert, and how the input dialog
 * reacts to a click on a type. The composition tests share one table shape and compare whole
 * strings, including blanks and line breaks. The selection goes inside the form element, in front
 * of an input, and behind a list or text area. The click test checks both what ClickInputType
 * returns and what it empties in the fields, while ComposeFormInput filters by type on its own,
 * without a click before it.
 */
#include "core/wizards/form_wizards.h"

#include <gtest/gtest.h>

#include <functional>

#include "core/wizards/composition_case.h"

namespace tessary {
namespace {

using test::Case;

TEST(FormWizard, Composition) {
    using F = FormWizFields;
    const Case<F> cases[] = {
        {"nothing selected: the empty form with the default action", [](F&) {}, "",
         "\r\n<FORM action=\"http://\">\r\n\r\n</FORM>\r\n"},
        {"the worked example: the selection inside, before the end tag",
         [](F& f) { f.Method = "Post"; }, "x",
         "\r\n<FORM action=\"http://\" method=\"Post\">\r\n\r\nx</FORM>\r\n"},
        {"a cleared action and the empty method item write neither",
         [](F& f) {
             f.ActionUrl = "";
             f.Method = "";
             f.EncodeType = "multipart/form-data";
         },
         "", "\r\n<FORM enctype=\"multipart/form-data\">\r\n\r\n</FORM>\r\n"},
        {"every attribute in order, values as typed",
         [](F& f) {
             // Values are neither trimmed nor escaped: the leading blank and the inner quotes
             // reach the tag, which is why two quotes stand together after c.
             f.ActionUrl = " /cgi-bin/a?b=\"c\"";
             f.Method = "Get";
             f.EncodeType = "application/x-www-form-urlencoded";
         },
         "a\r\nb",
         "\r\n<FORM action=\" /cgi-bin/a?b=\"c\"\" method=\"Get\" "
         "enctype=\"application/x-www-form-urlencoded\">\r\n\r\na\r\nb</FORM>\r\n"},
    };
    for (const auto& c : cases) {
        F f;
        c.set(f);
        EXPECT_EQ(ComposeForm(f, c.selection), c.expected) << c.what;
    }
}

// Which attributes are written depends on the type as well as on the field being filled. Size and
// MaxLength go with text and password, src and align with image, and each check box with its own
// type, while name and value are written for whichever type has them, or for none.
TEST(FormInputWizard, Composition) {
    using F = FormInputFields;
    const Case<F> cases[] = {
        {"no type: a bare element after the selection", [](F&) {}, "sel", "sel<INPUT>\r\n"},
        {"the worked example: the description directly before <INPUT",
         [](F& f) {
             f.Type = "text";
             f.Size = "20";
             f.Name = "q";
             f.Description = "Find:";
         },
         "", "Find:<INPUT type=\"text\" size=\"20\" name=\"q\">\r\n"},
        {"no type, only a name and a value",
         [](F& f) {
             // Without a type the element still takes name and value; only the type attribute is
             // missing.
             f.Name = "n";
             f.Value = "v";
         },
         "", "<INPUT name=\"n\" value=\"v\">\r\n"},
        {"password with both lengths",
         [](F& f) {
             f.Type = "password";
             f.Size = "8";
             f.MaxLength = "12";
         },
         "", "<INPUT type=\"password\" size=\"8\" MaxLength=\"12\">\r\n"},
        {"checked checkbox",
         [](F& f) {
             f.Type = "checkbox";
             // There are two separate flags for the one CHECKED attribute, and the type decides
             // which is looked at.
             f.CheckboxChecked = true;
             f.Name = "c";
         },
         "", "<INPUT type=\"checkbox\" CHECKED name=\"c\">\r\n"},
        {"default-on radio",
         [](F& f) {
             f.Type = "radio";
             f.RadioDefaultOn = true;
         },
         "", "<INPUT type=\"radio\" CHECKED>\r\n"},
        {"a check box of another type is not written",
         [](F& f) {
             f.Type = "radio";
             // Only the radio flag counts for a radio, so this one adds no CHECKED.
             f.CheckboxChecked = true;
         },
         "", "<INPUT type=\"radio\">\r\n"},
        {"image with source and align",
         [](F& f) {
             f.Type = "image";
             f.Source = "b.gif";
             f.Align = "middle";
         },
         "", "<INPUT type=\"image\" src=\"b.gif\" align=\"middle\">\r\n"},
        {"a source kept while text is chosen is not written",
         [](F& f) {
             f.Type = "text";
             // Fields of the image section can still be filled while text is the type, so the
             // composer has to skip them itself.
             f.Source = "b.gif";
             f.Align = "top";
         },
         "", "<INPUT type=\"text\">\r\n"},
        {"sizes of another type are not written",
         [](F& f) {
             f.Type = "submit";
             // A submit button has no size attribute here, so 3 is dropped while the value stays.
             f.Size = "3";
             f.Value = "Go";
         },
         "", "<INPUT type=\"submit\" value=\"Go\">\r\n"},
    };
    for (const auto& c : cases) {
        F f;
        c.set(f);
        EXPECT_EQ(ComposeFormInput(f, c.selection), c.expected) << c.what;
    }
}

// Every field filled in, then one type clicked: what the dialog shows and what stays in it.
TEST(FormInputWizard, TypeClickShowsEmptiesAndKeeps) {
    // One row per type: the sections visible after the click, then which of the filled fields
    // survive it.
    struct Row {
        const char* type;
        FormInputShown shown;  // size fields, checkbox, radio box, radio note, image section
        // sizesKept stands for Size and MaxLength together, as they are kept or emptied as a pair.
        bool sizesKept, checkboxKept, radioKept, sourceKept, alignKept;
    };
    // Hidden does not mean emptied. Text and password hide the image section but keep source and
    // align; hidden, reset, submit and file empty the source and keep align; checkbox and radio
    // empty both.
    const Row rows[] = {
        {"checkbox", {false, true, false, false, false}, false, true, false, false, false},
        {"radio", {false, false, true, true, false}, false, false, false, false, false},
        {"image", {false, false, false, false, true}, false, false, false, true, true},
        {"text", {true, false, false, false, false}, false, false, false, true, true},
        {"password", {true, false, false, false, false}, false, false, false, true, true},
        {"hidden", {false, false, false, false, false}, false, false, false, false, true},
        {"reset", {false, false, false, false, false}, false, false, false, false, true},
        {"submit", {false, false, false, false, false}, false, false, false, false, true},
        {"file", {false, false, false, false, false}, false, false, false, false, true},
    };
    for (const Row& r : rows) {
        // Everything is filled before the click, so an empty field afterwards can only come from
        // ClickInputType.
        FormInputFields f;
        f.Description = "d";
        f.Size = "20";
        f.MaxLength = "30";
        f.CheckboxChecked = true;
        f.RadioDefaultOn = true;
        f.Name = "n";
        f.Value = "v";
        f.Source = "s.gif";
        f.Align = "top";
        f.Type = r.type;
        // The second click on the same type gives the same result.
        for (int click = 0; click < 2; ++click) {
            // The fields are not refilled between the two clicks, so the second one works on what
            // the first left behind.
            const FormInputShown shown = ClickInputType(f);
            EXPECT_EQ(shown, r.shown) << r.type;
            EXPECT_EQ(f.Size, r.sizesKept ? "20" : "") << r.type;
            EXPECT_EQ(f.MaxLength, r.sizesKept ? "30" : "") << r.type;
            EXPECT_EQ(f.CheckboxChecked, r.checkboxKept) << r.type;
            EXPECT_EQ(f.RadioDefaultOn, r.radioKept) << r.type;
            EXPECT_EQ(f.Source, r.sourceKept ? "s.gif" : "") << r.type;
            EXPECT_EQ(f.Align, r.alignKept ? "top" : "") << r.type;
            // Joins the three fields that no type may touch, so one comparison covers them all.
            EXPECT_EQ(f.Description + f.Name + f.Value, "dnv") << r.type;
            EXPECT_EQ(f.Type, r.type);
        }
    }
    // A fresh dialog shows the radio note and none of the optional fields.
    EXPECT_EQ(FormInputShown{}, (FormInputShown{false, false, false, true, false}));
}

// An option is written only if its text is filled, whatever else its row holds. When all texts are
// empty, </SELECT> follows on the next line.
TEST(FormListWizard, Composition) {
    using F = FormListFields;
    const Case<F> cases[] = {
        {"the worked example: five blanks before each option, row 1 selected",
         [](F& f) {
             f.Name = "c";
             // Only the text is set, yet this option comes out SELECTED: row 0 is preselected by
             // default.
             f.Options[0].Text = "Red";
             f.Options[1].Text = "Blue";
         },
         "",
         "\r\n<SELECT name=\"c\">\r\n     <OPTION SELECTED>Red</OPTION>\r\n"
         "     <OPTION>Blue</OPTION>\r\n</SELECT>\r\n"},
        {"no option texts: the end tag directly after the start tag, the selection behind",
         [](F& f) {
             // A value and a disabled mark without a text do not make an option.
             f.Options[3].Value = "v";
             f.Options[3].Disabled = true;
         },
         "sel", "\r\n<SELECT>\r\n</SELECT>\r\nsel"},
        {"description, bare size, multiple; quoted values; rows with empty text skipped",
         [](F& f) {
             f.Description = "Pick";
             f.Name = "p";
             f.Size = "3";
             f.Multiple = true;
             // The members are text, value, selected, disabled. The empty text drops the whole
             // row, its selected mark included, so SELECTED appears only on the row with A.
             f.Options[0] = {"", "lost", true, true};
             f.Options[4] = {"A", "1", true, true};
             // The empty value leaves the value attribute out; Disabled still writes its word.
             f.Options[11] = {"L", "", false, true};
         },
         "",
         "\r\nPick <SELECT name=\"p\" size=3 MULTIPLE>\r\n"
         "     <OPTION SELECTED DISABLED value=\"1\">A</OPTION>\r\n"
         "     <OPTION DISABLED>L</OPTION>\r\n</SELECT>\r\n"},
    };
    for (const auto& c : cases) {
        F f;
        c.set(f);
        EXPECT_EQ(ComposeFormList(f, c.selection), c.expected) << c.what;
    }
}

// A filled text gets a line break before </TEXTAREA>, while an empty one puts the end tag straight
// after the start tag. The selection comes after the line break that follows the element.
TEST(FormTextAreaWizard, Composition) {
    using F = FormTextAreaFields;
    const Case<F> cases[] = {
        {"the defaults, the selection behind", [](F&) {}, "sel",
         "<TEXTAREA name=\"TextName\" cols=\"60\" rows=\"5\">Delete this text and enter your "
         "comments here.\r\n</TEXTAREA>\r\nsel"},
        {"empty mandatory fields and text: bare tag, end tag on the same line",
         [](F& f) { f.Name = f.Columns = f.Rows = f.Text = ""; }, "", "<TEXTAREA></TEXTAREA>\r\n"},
        {"the one-blank wrap item is written; the description has one blank after it",
         [](F& f) {
             f.Description = "Say:";
             // A single blank is not empty, so wrap is written with it; the default wrap adds no
             // attribute.
             f.Wrap = " ";
             // The break inside the text is kept, and one more is added after b.
             f.Text = "a\r\nb";
         },
         "",
         "Say: <TEXTAREA name=\"TextName\" cols=\"60\" rows=\"5\" wrap=\" \">a\r\nb\r\n"
         "</TEXTAREA>\r\n"},
        {"a named wrap", [](F& f) { f.Wrap = "virtual"; }, "",
         "<TEXTAREA name=\"TextName\" cols=\"60\" rows=\"5\" wrap=\"virtual\">Delete this text "
         "and enter your comments here.\r\n</TEXTAREA>\r\n"},
    };
    for (const auto& c : cases) {
        F f;
        c.set(f);
        EXPECT_EQ(ComposeFormTextArea(f, c.selection), c.expected) << c.what;
    }
}

}  // namespace
}  // namespace tessary
