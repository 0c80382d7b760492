// The arguments the external programs receive, the failure message, the help addresses.
#include "core/shell/external_programs.h"

#include <gtest/gtest.h>

#include "core/shell/program_paths.h"
#include "fakes/fake_editor.h"

namespace tessary {
namespace {

using test::EditorHarness;
using test::Launch;

// Checks what the editor hands to outside programs, using a fake launcher that records the program
// and its optional argument. SetUp starts the editor and gives each of the four programs a path,
// so a test can call one command and look at the last launch. Failures and explanations arrive as
// messages in the fake prompts. The final test also covers how help addresses are built from the
// program folder.
class ExternalPrograms : public ::testing::Test {
protected:
    void SetUp() override {
        h.editor->StartUp("");
        auto& p = h.editor->Programs();
        p.BrowserPath = "/opt/net/browse";
        p.GraphicEditorPath = "/opt/paint/edit";
        p.MapEditorPath = "/opt/maps/mapper";
        p.UserProgramPath = "/home/u/ftp client";
    }
    // Needs at least one launch before it, since back() on an empty list is undefined.
    const Launch& Last() { return h.launcher.launches.back(); }
    EditorHarness h{"external"};
};

TEST_F(ExternalPrograms, PreviewPassesTheCaptionOfTheActiveWindowAsItStands) {
    h.Active()->document.SetPath("/web/my site/index.htm");
    PreviewDocument(*h.editor);
    ASSERT_EQ(h.launcher.launches.size(), 1u);
    EXPECT_EQ(Last().program, "/opt/net/browse");
    EXPECT_EQ(Last().argument, "/web/my site/index.htm");

    // Unsaved documents pass their caption: the browser shows what it can.
    h.Active()->document.SetPath("Untitled");
    PreviewDocument(*h.editor);
    EXPECT_EQ(Last().argument, "Untitled");
    // Preview neither saves the typed text nor asks about it, as the empty message list below
    // confirms.
    h.editor->NewDocument();
    h.Active()->Type("<p>not saved</p>");
    PreviewDocument(*h.editor);
    EXPECT_EQ(Last().argument, "Untitled:2");
    EXPECT_TRUE(h.prompts.messages.empty());
}

TEST_F(ExternalPrograms, HostileNamesReachTheProgramUnchangedAsOneArgument) {
    // Blanks, quotes, a line break and shell signs would be split or expanded if a shell saw them,
    // and a leading dash could tempt code to alter the name. Each must come out equal to what went
    // in.
    const std::string names[] = {
        "/web/a b/c d.htm",
        "/web/\"quoted\".htm",
        "/web/it's.htm",
        "/web/a;reboot.htm",
        "/web/$(touch x).htm",
        "/web/`id`.htm",
        "-rf",
        "--help=/web/x.htm",
        "/web/line\nbreak.htm",
        "/web/a|b&c>d<e.htm",
        "  leading blank",
        "*?[]~#%",
    };
    for (const std::string& n : names) {
        h.Active()->document.SetPath(n);
        PreviewDocument(*h.editor);
        EXPECT_EQ(Last().program, "/opt/net/browse");
        EXPECT_EQ(Last().argument, n);
    }
    // One launch for each name, so none was split into several or dropped.
    EXPECT_EQ(h.launcher.launches.size(), std::size(names));
}

TEST_F(ExternalPrograms, EditGraphicPassesTheSelectionEvenWhenNothingIsSelected) {
    EditGraphic(*h.editor);
    EXPECT_EQ(Last().program, "/opt/paint/edit");
    // An empty argument, which is not the same as none: the commands in the next test give
    // std::nullopt.
    EXPECT_EQ(Last().argument, std::optional<std::string>(""));

    h.Active()->Type("<IMG SRC=\"pics/a b.gif\">");
    // Start 10 and length 11, counted from 0: the p after the quote is at 10, and 11 characters
    // end at "gi". The missing f shows that the selection is not widened to the whole name.
    h.Active()->text.SetSelection(10, 11);
    EditGraphic(*h.editor);
    EXPECT_EQ(Last().argument, "pics/a b.gi");
}

TEST_F(ExternalPrograms, MapProgramAndStartYoursPassNoArgument) {
    StartMapProgram(*h.editor);
    EXPECT_EQ(Last().program, "/opt/maps/mapper");
    EXPECT_EQ(Last().argument, std::nullopt);
    StartUserProgram(*h.editor);
    // The blank in the path belongs to the program's name and must not split it.
    EXPECT_EQ(Last().program, "/home/u/ftp client");
    EXPECT_EQ(Last().argument, std::nullopt);
}

TEST_F(ExternalPrograms, AProgramThatCannotStartShowsTheThreeLines) {
    // Two different causes, an empty path and a program the launcher cannot find, must give the
    // same message.
    h.editor->Programs().MapEditorPath.clear();
    h.launcher.missing = {"/opt/net/browse"};
    StartMapProgram(*h.editor);
    PreviewDocument(*h.editor);
    ASSERT_EQ(h.prompts.messages.size(), 2u);
    for (const auto& m : h.prompts.messages) {
        EXPECT_EQ(m.text,
                  " External Application Has Not\r\n Been Defined Or Path Has Changed\r\n"
                  "To Correct: Select Application in File-Preferences");
        EXPECT_EQ(m.title, "Tessary");
        EXPECT_EQ(m.buttons, MsgButtons::Ok);
    }
}

TEST_F(ExternalPrograms, FtpOnlyExplains) {
    ShowFtpMessage(*h.editor);
    EXPECT_EQ(h.prompts.LastMessage(),
              "Not Supported in this version.\r\nUse Preferences to setup \"User Program\" as a "
              "FTP program\r\nThen Run \"Your Program\"");
    EXPECT_TRUE(h.launcher.launches.empty());
}

TEST_F(ExternalPrograms, HelpPagesOpenInTheBrowserFromTheFolderBesideTheProgram) {
    EXPECT_EQ(HelpSiteAddress(h.editor->paths()), "file://" + h.Path("bin") + "/help");
    EXPECT_EQ(HelpPageAddress(h.editor->paths(), "Figures.html"),
              "file://" + h.Path("bin") + "/help/Tessary/Figures.html");
    ShowWebHelp(*h.editor);
    EXPECT_EQ(h.prompts.LastMessage(),
              "This help connects to the Orlisk www site. Use F1 for Windows Help");
    // Showing the message does not replace the launch; the page opens as well.
    ASSERT_EQ(h.launcher.launches.size(), 1u);
    EXPECT_EQ(Last().program, "/opt/net/browse");
    EXPECT_EQ(Last().argument, "file://" + h.Path("bin") + "/help/Tessary/index.html");

    EditorPaths elsewhere = h.editor->paths();
    // A bare # or ? would begin a fragment or a query and cut the path short, so they become %23
    // and %3F, and the blank %20.
    elsewhere.ProgramFolder = "/opt/my apps/t#1?";
    EXPECT_EQ(HelpSiteAddress(elsewhere), "file:///opt/my%20apps/t%231%3F/help");
    // This is a path for opening a file, not an address, so nothing in it is escaped.
    EXPECT_EQ(HelpFilePath(elsewhere), "/opt/my apps/t#1?/Tessary.hlp");
}

}  // namespace
}  // namespace tessary
