// Tag commands, the insertion primitive and what wizards share, over a fake editor.
#include "core/insertion/insertion.h"

#include <gtest/gtest.h>

#include <set>

#include "core/insertion/tag_table.h"
#include "core/insertion/wizard.h"
#include "core/shell/editor_commands.h"
#include "fakes/fake_editor.h"

namespace tessary {
namespace {

using test::EditorHarness;
using test::FakeDocumentWindow;

// One shown document with a given text, selection and path. Unlike a marked text, the selection is
// given in numbers, with selLength counted from selStart.
struct Doc {
    EditorHarness h;
    FakeDocumentWindow* w;
    explicit Doc(const std::string& text = "", Pos selStart = 0, Pos selLength = 0,
                 const std::string& caption = "/w/site/index.htm") {
        w = h.NewWindow();
        // The caption is set as the document's path. An "Untitled" caption therefore makes an
        // unsaved document, which the path and browse tests rely on.
        w->document.SetPath(caption);
        w->text = test::FakeTextTarget(text);
        // Must follow the assignment above, which replaces the whole text target and with it any
        // selection.
        w->text.SetSelection(selStart, selLength);
        w->Show();
    }
};

// One menu item, the marked document it runs on and the whole text expected afterwards.
struct TagCase {
    const char* item;
    const char* text;  // the document; [ and ] mark the selection
    const char* result;
};

// Runs each tag command at least once. A row whose result has no end tag, such as "<HR>x", is a
// command that only puts text in front of the selection; the selection itself is kept in all rows.
TEST(TagCommands, WrapOrPrefixTheSelection) {
    const TagCase cases[] = {
        {"boldmnu", "a[]b", "a<B></B>b"},
        {"boldmnu", "[abc]", "<B>abc</B>"},
        {"italicmnu", "[x]", "<I>x</I>"},
        {"Underlinemn", "[x]", "<U>x</U>"},
        {"typewritermnu", "[x]", "<TT>x</TT>"},
        {"superscriptmnu", "[x]", "<SUP>x</SUP>"},
        {"subscriptmnu", "[x]", "<SUB>x</SUB>"},
        {"bigmnu", "[x]", "<BIG>x</BIG>"},
        {"smallmnu", "[x]", "<SMALL>x</SMALL>"},
        {"kbrdmnu", "[x]", "<KBD>x</KBD>"},
        {"varimnu", "[x]", "<VAR>x</VAR>"},
        {"citemnu", "[x]", "<CITE>x</CITE>"},
        {"codemnu", "[x]", "<CODE>x</CODE>"},
        {"emphasismnu", "[x]", "<EM>x</EM>"},
        {"samplemnu", "[x]", "<SAMP>x</SAMP>"},
        {"strongmnu", "[x]", "<STRONG>x</STRONG>"},
        {"headmnu2", "[x]", "<HEAD>x</HEAD>"},
        {"htmlmnu", "[x]", "<HTML>x</HTML>"},
        {"basemnu", "[x]", "<BASE>x"},
        {"isindexmnu", "[x]", "<ISINDEX>x"},
        {"metamnu", "[x]", "<META>x"},
        {"stylesheetmnu", "[x]", "<STYLE><!--x\r\n--></STYLE>"},
        {"stylesheetmnu", "[]", "<STYLE><!--\r\n--></STYLE>"},
        {"titlemnu", "[x]", "<TITLE>x</TITLE>"},
        {"addressmnu", "[x]", "<ADDRESS>x</ADDRESS>"},
        {"blockquotemnu", "[x]", "<BLOCKQUOTE>x</BLOCKQUOTE>"},
        {"blockdivmnu", "[x]", "<DIV>x</DIV>"},
        {"capmnu", "[x]", "<CAPTION>x</CAPTION>"},
        {"dirlistmnu", "[x]", "<DIR>x</DIR>"},
        {"glosstagmnu", "[x]", "<DL>x</DL>"},
        {"glosstermmnu", "[x]", "<DT>x</DT>"},
        {"glossdescmnu", "[x]", "<DD>x</DD>"},
        {"menulistmnu", "[x]", "<MENU>x</MENU>"},
        {"orderlistmnu", "[x]", "<OL>x</OL>"},
        {"unorderedmnu", "[x]", "<UL>x</UL>"},
        {"listheadingmnu", "[x]", "<LH>x</LH>"},
        {"tabletagsmnu", "[x]", "<TABLE BORDER>x</TABLE>"},
        {"hedtabmnu", "[x]", "<TH>x</TH>"},
        {"tabrowmnu", "[x]", "<TR>x</TR>"},
        {"datatabmnu", "[x]", "<TD>x</TD>"},
        {"commentmnu", "[x]", "<!-- x -->"},
        // References go in front of the selection, ended by ";", and convert nothing.
        {"greatermnu", "[<]", "&#60;<"},
        {"lessmnu", "[>]", "&#62;>"},
        {"ampmnu", "[&]", "&#38;&"},
        {"quotemnu", "[\"]", "&#34;\""},
        {"copyritemnu", "a[]", "a&#169;"},
        {"copyritemnu", "[2026]", "&#169;2026"},
        {"blinkmnu", "[x]", "<BLINK>x</BLINK>"},
        {"bannermnu", "[x]", "<P><BANNER>x</BANNER></P>"},
        {"Creditmnu", "[x]", "<CREDIT>x</CREDIT>"},
        {"footnotemnu", "[x]", "<FN>x</FN>"},
        {"Spotmnu", "[x]", "<SPOT>x</SPOT>"},
        {"overlaymnu", "[x]",
         "<!--Overlay Not Currently Supported by any Browser 6/1/96 --><OVERLAY>x</OVERLAY>"},
        {"captionmnu", "[x]", "<CAPTION>x</CAPTION>"},
        {"nextlinemnu", "[x]", "<BR>x"},
        {"horizonrulemnu", "[x]", "<HR>x"},
        {"NLBmnu", "[x]", "<NOBR>x</NOBR>"},
        {"wbrmnu", "[x]", "<WBR>x"},
        {"prefromtextmnu", "[x]", "<PRE>x</PRE>"},
        {"paragraphmnu", "[abc]", "<p>abc"},
        {"centermnu", "[x]", "<CENTER>x</CENTER>"},
        {"listItemmnu", "[x]", "<LI>x"},
        // A selection over several lines stays verbatim, line breaks included.
        {"boldmnu", "a[b\r\nc]d", "a<B>b\r\nc</B>d"},
    };
    // Holds each item once, however many rows use it: "boldmnu" has three rows but counts as one.
    std::set<std::string> covered;
    // One window serves all rows; its text and selection are set anew for each.
    Doc d;
    for (const TagCase& c : cases) {
        std::string text = c.text;
        const Pos open = Pos(text.find('['));
        text.erase(size_t(open), 1);
        // Searched after "[" is gone, so close is already a place in the clean text. For
        // "a[b\r\nc]d", open is 1 and close is 5, which makes the selection 4 long, the two line
        // break characters included.
        const Pos close = Pos(text.find(']'));
        text.erase(size_t(close), 1);
        d.w->text = test::FakeTextTarget(text);
        d.w->text.SetSelection(open, close - open);
        // A refused item ends the test, because the checks below would only compare an unchanged
        // text.
        ASSERT_TRUE(RunTagCommand(*d.h.editor, c.item)) << c.item;
        EXPECT_EQ(d.w->text.text, c.result) << c.item;
        // The caret ends after the whole inserted text, nothing selected.
        const std::string rest = text.substr(size_t(close));
        // The text behind the selection is not touched, so the caret's place can be counted from
        // the end. For "a[]b" the result "a<B></B>b" has 9 characters and the rest has 1, so the
        // caret must stand at 8.
        EXPECT_EQ(d.w->text.selStart, Pos(d.w->text.text.size() - rest.size())) << c.item;
        EXPECT_EQ(d.w->text.selLength, 0) << c.item;
        covered.insert(c.item);
    }
    // Ties the rows to the table: a command added to the table without a row here makes the two
    // counts differ.
    EXPECT_EQ(covered.size(), TagCommands().size());
    EXPECT_EQ(TagCommands().size(), 59u);
}

TEST(TagCommands, BodyAndFigureCaptionAgreeAndOthersAreNoTags) {
    // The two items are separate entries that must keep the same tags, so a change to one needs
    // the same change to the other. The result is used without a null check, so both names have to
    // exist.
    EXPECT_EQ(FindTagCommand("capmnu")->Before, FindTagCommand("captionmnu")->Before);
    EXPECT_EQ(FindTagCommand("capmnu")->After, FindTagCommand("captionmnu")->After);
    // Null is how the lookup says that an item is not a tag command; an empty name gives the same
    // answer.
    for (const char* dialog : {"mathmnu", "fontcolormnu", "tablewizmnu", "Hyperlinkmnu", ""})
        EXPECT_EQ(FindTagCommand(dialog), nullptr) << dialog;
}

// The editor is asked for its active document at each call, so the same calls follow the user from
// one window to another.
TEST(Insertion, SelectionReadAndReplacedInTheActiveDocumentOfTheMoment) {
    Doc d("hello world", 6, 5);
    EXPECT_EQ(CurrentSelection(*d.h.editor), "world");
    auto* other = d.h.NewWindow();
    other->text = test::FakeTextTarget("abc");
    other->text.SetSelection(1, 1);
    other->Show();
    EXPECT_EQ(CurrentSelection(*d.h.editor), "b");
    // Replaces "b" at 1 with two characters, which puts the caret at 1 + 2 = 3.
    EXPECT_TRUE(InsertAtSelection(*d.h.editor, "XY"));
    EXPECT_EQ(other->text.text, "aXYc");
    EXPECT_EQ(other->text.selStart, 3);
    // The first window still has "world" selected, so an insertion into the wrong window would
    // show here.
    EXPECT_EQ(d.w->text.text, "hello world");
}

TEST(Insertion, WithNoDocumentNothingIsInsertedAnywhere) {
    Doc d("keep", 0, 4);
    // The window stays open with all of its text selected, but it is no longer active. Falling
    // back to it would overwrite "keep".
    d.h.ui.active = nullptr;
    EXPECT_EQ(CurrentSelection(*d.h.editor), "");
    EXPECT_FALSE(InsertAtSelection(*d.h.editor, "x"));
    EXPECT_FALSE(WrapSelection(*d.h.editor, "<B>", "</B>"));
    EXPECT_FALSE(RunTagCommand(*d.h.editor, "boldmnu"));
    EXPECT_EQ(d.w->text.text, "keep");
    // The counter also catches a replacement that leaves the text looking the same.
    EXPECT_EQ(d.w->text.changes, 0);
    // Without a document there is no folder to measure from, so the path comes back as it was
    // given.
    EXPECT_EQ(MakeRelativePath(*d.h.editor, "/w/site/a.gif"), "/w/site/a.gif");
    EXPECT_EQ(BrowseForFile(*d.h.editor), "");
    // The browse gave up before it asked the user anything.
    EXPECT_TRUE(d.h.prompts.dialogs.empty());
}

TEST(MakeRelativePath, ReadsTheActiveCaptionAtEachCall) {
    Doc d("", 0, 0, "/w/site/index.htm");
    Editor& ed = *d.h.editor;
    EXPECT_EQ(MakeRelativePath(ed, "/w/site/img/a.gif"), "img/a.gif");
    d.w->document.SetPath("/w/site/pages/p.htm");
    // From /w/site/pages/ the way to the image leads up one folder and down into img. The same
    // call gave "img/a.gif" before the document moved, so no folder is remembered between calls.
    EXPECT_EQ(MakeRelativePath(ed, "/w/site/img/a.gif"), "../img/a.gif");
    d.w->document.SetPath("C:\\web\\index.htm");
    // Backslash paths are compared as well, and the result uses forward slashes, as addresses in a
    // page do.
    EXPECT_EQ(MakeRelativePath(ed, "C:\\web\\images\\a.gif"), "images/a.gif");
    // A drive with nothing behind it has no relative form and is returned as it is.
    EXPECT_EQ(MakeRelativePath(ed, "C:"), "C:");
    d.w->document.SetPath("Untitled:2");
    // An unsaved document has no folder, so the path stays absolute, but its slashes are still
    // turned.
    EXPECT_EQ(MakeRelativePath(ed, "C:\\web\\a.gif"), "C:/web/a.gif");
    EXPECT_EQ(MakeRelativePath(ed, ""), "");
}

TEST(BrowseForFile, RefusesAnUnsavedDocumentWithoutOpeningTheDialog) {
    for (const char* caption : {"Untitled", "Untitled:3"}) {
        // A new Doc for each caption, so that the message count starts from zero.
        Doc d("", 0, 0, caption);
        // An answer is ready in case the dialog opens: the function would then return this path
        // instead of the empty string.
        d.h.prompts.files = {std::string("/w/a.gif")};
        EXPECT_EQ(BrowseForFile(*d.h.editor), "") << caption;
        // Has to hold before messages[0] is read below.
        ASSERT_EQ(d.h.prompts.messages.size(), 1u);
        EXPECT_EQ(d.h.prompts.messages[0].text, "Save File Before Browsing");
        EXPECT_EQ(d.h.prompts.messages[0].title, "Tessary");
        EXPECT_EQ(d.h.prompts.messages[0].buttons, MsgButtons::Ok);
        EXPECT_TRUE(d.h.prompts.dialogs.empty());
    }
}

TEST(BrowseForFile, OpensTheSharedDialogAsBrowseAndKeepsItsLastFileName) {
    Doc d;
    Editor& ed = *d.h.editor;
    // Stands for an earlier use of the dialog, which shares its state with browsing. Browsing
    // keeps this name but puts the filter index back from 3 to 1.
    ed.FileDialog().State().FileName = "/w/last.htm";
    ed.FileDialog().State().FilterIndex = 3;
    // The answers for two browses in turn: the first picks a file, the second, nullopt, is a
    // cancel.
    d.h.prompts.files = {std::string("/w/site/img/a.gif"), std::nullopt};
    EXPECT_EQ(BrowseForFile(ed), "/w/site/img/a.gif");
    ASSERT_EQ(d.h.prompts.dialogs.size(), 1u);
    // Refers into the recorded list, so it is read in full before the second browse, which may add
    // a record.
    const FileDialogState& shown = d.h.prompts.dialogs[0].state;
    EXPECT_EQ(d.h.prompts.dialogs[0].kind, FileDialogKind::Open);
    EXPECT_EQ(shown.Title, "Browse");
    EXPECT_EQ(shown.Filter,
              "Hypertext(*.htm*)|*.htm*|Image|*.gif;*.jpeg;*.avi;*.jpg;*.bmp;*.tif|Sound|*.au;"
              "*.wav|Text|*.txt;*.doc|All|*.*");
    EXPECT_EQ(shown.FilterIndex, 1);
    EXPECT_EQ(shown.FileName, "/w/last.htm");
    // A cancel gives the empty string and no message.
    EXPECT_EQ(BrowseForFile(ed), "");
    EXPECT_TRUE(d.h.prompts.messages.empty());
}

// A wizard's row says what its OK and Cancel do and whether it has a close box. The rows are
// looked up by form name and used without a null check, so these names must stay in the table.
TEST(Wizards, ClosingTableAndHelpPages) {
    EXPECT_EQ(WizardRows().size(), 32u);
    // The titles are compared to the letter, with the space in front of this one and the space
    // behind the next.
    EXPECT_EQ(FindWizardRow("HyperLinkTxtfrm")->Title, " Create HyperLink");
    EXPECT_EQ(FindWizardRow("RangeWiz")->Title, "Range ");
    const WizardRow* vb = FindWizardRow("VBScriptToofrm");
    EXPECT_EQ(vb->Ok, AfterOk::StayOpen);
    EXPECT_EQ(vb->Cancel, AfterCancel::NoCancel);
    EXPECT_TRUE(vb->CloseBox);
    const WizardRow* appl = FindWizardRow("Appletfrm");
    EXPECT_EQ(appl->Ok, AfterOk::Unload);
    EXPECT_FALSE(appl->CloseBox);
    EXPECT_EQ(FindWizardRow("Tabsetfrm")->Cancel, AfterCancel::Hide);
    // A form that is not in the table gives null.
    EXPECT_EQ(FindWizardRow("frmFind"), nullptr);
    EXPECT_EQ(WizardHelpPage("FigWiz"), "Figures.html");
    // The page name cannot be worked out from the form name, so a new wizard needs its own entry.
    EXPECT_EQ(WizardHelpPage("BodyAttribWizard"), "BackAttrib.html");
    EXPECT_EQ(WizardHelpPage("RangeWiz"), "Ranges.html");
    EXPECT_EQ(WizardHelpPage("Scriptfrm1"), "Script.html");
    // The empty string means that no help page is known for the form.
    EXPECT_EQ(WizardHelpPage("TableWiz"), "");
}

TEST(Wizards, PathChoiceWritesTheRelativeTextOnlyWhenChecked) {
    // Holds the full path, the relative text and the choice between them.
    PathChoice p{"C:\\web\\img\\a.gif", "img/a.gif", true};
    EXPECT_EQ(p.Value(), "img/a.gif");
    // Value reads the flag at each call, so the full path returns as soon as the box is cleared;
    // neither text is changed by the choice.
    p.UseRelative = false;
    EXPECT_EQ(p.Value(), "C:\\web\\img\\a.gif");
}

}  // namespace
}  // namespace tessary
