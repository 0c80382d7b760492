// The program path files: how they are read, the start-up questions, File › Preferences.
#include "core/shell/program_paths.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <deque>

#include "core/documents/file_io.h"
#include "fakes/fake_editor.h"
#include "fakes/ordinary_user.h"

namespace tessary {
namespace {

using test::EditorHarness;

// Follows a program path from the raw bytes of its file to the dialogs the user answers. The first
// test gives bytes straight to FirstField; the others run a whole editor through a fixture that
// first removes the path files, because start-up asks only about programs whose file is missing.
// Answers are queued in h.prompts.files before StartUp or SelectProgramPath runs, and the dialogs
// shown are read back from h.prompts.dialogs. Most results are checked both in Programs() and on
// disk, since the two say different things: a cancel at start-up leaves no file, a cancel in
// Preferences leaves an empty one.
TEST(PathFile, TheSettingIsTheFirstField) {
    // With no comma and no line end the field runs to the end of the bytes, so all three million
    // characters must come back.
    const std::string huge(3'000'000, 'x');
    // Leading blanks are skipped, then a quote decides how the field ends. Unquoted, it stops at
    // the first comma, CR or LF; quoted, only at the next quote, so in the "/opt/quoted" case the
    // tail and its comma are dropped, and an unclosed quote runs on across the line end. Zero
    // bytes and bytes above 0x7f are ordinary characters, hence the explicit lengths on some
    // strings.
    struct Case {
        std::string bytes, setting;
    } cases[] = {
        {"", ""},
        {"/usr/bin/firefox\r\n", "/usr/bin/firefox"},
        {"/usr/bin/firefox", "/usr/bin/firefox"},  // no line end
        {"   /opt/web browser/run\r\n", "/opt/web browser/run"},
        {"\t/bin/tab\r\n", "\t/bin/tab"},  // only blanks are skipped
        {"C:\\Tools,new\\edit.exe\r\n", "C:\\Tools"},
        {"\"/opt/a,b/edit\"\r\n", "/opt/a,b/edit"},
        {"  \"/opt/quoted\" tail,more\r\n", "/opt/quoted"},
        {"\"/opt/never closed\r\nsecond", "/opt/never closed\r\nsecond"},
        {"\"\"\r\n", ""},
        {",/after/comma\r\n", ""},
        {"/first\r\n/second\r\n", "/first"},
        {"/lone/lf\n", "/lone/lf"},
        {"/lone/cr\rrest", "/lone/cr"},
        {std::string("/bin/a\0b\r\n", 10), std::string("/bin/a\0b", 8)},
        {std::string("\0\0\0", 3), std::string("\0\0\0", 3)},
        {"\xff\xfe\x80garbage\x01,x", "\xff\xfe\x80garbage\x01"},
        {huge, huge},
    };
    // The failure message is cut to 40 bytes, or the huge case would print millions.
    for (const Case& c : cases) EXPECT_EQ(FirstField(c.bytes), c.setting) << c.bytes.substr(0, 40);
}

// googletest makes a new fixture for each test, so no path file or queued answer carries over from
// one test to the next.
class ProgramPathsTest : public ::testing::Test {
protected:
    // A new harness comes with path files in place, which would keep start-up silent. Removing a
    // file that is not there is no error.
    void SetUp() override {
        for (ProgramSetting s : kAll) std::filesystem::remove(File(s));
    }
    // The slash in "bin/" is needed, as the file name is simply appended.
    std::string File(ProgramSetting s) { return h.Path("bin/") + InfoFor(s).PathFile; }
    std::string Bytes(ProgramSetting s) {
        ReadResult r = ReadWholeFile(File(s));
        return r.ok ? r.bytes : "<none>";
    }
    std::vector<std::string> Titles() {
        std::vector<std::string> out;
        for (auto& d : h.prompts.dialogs) out.push_back(d.state.Title);
        return out;
    }

    // A setting left out here would keep its file, and start-up would not ask about it. Being
    // static, the array can be used in a lambda that captures nothing.
    static constexpr ProgramSetting kAll[] = {
        ProgramSetting::Browser, ProgramSetting::GraphicEditor, ProgramSetting::MapEditor,
        ProgramSetting::UserProgram};
    EditorHarness h{"paths"};
};

TEST_F(ProgramPathsTest, FirstStartAsksInOrderAndACancelledQuestionReturnsNextTime) {
    // One answer for each question in the order asked; nullopt is Cancel, so the graphic editor
    // gets neither a path nor a file.
    h.prompts.files = {"/opt/net/browse", std::nullopt, "/opt/maps/mapper", "/home/u/ftp client"};
    h.editor->StartUp("");
    EXPECT_EQ(Titles(),
              (std::vector<std::string>{"Select Browser", "Select Graphic Editor",
                                        "Select Map Editor", "Select A User Application"}));
    // Each recorded state is the dialog as it stood when it was shown.
    for (auto& d : h.prompts.dialogs) {
        EXPECT_EQ(d.kind, FileDialogKind::Open);
        EXPECT_TRUE(d.state.ExecutablesOnly);
        EXPECT_EQ(d.state.Filter, kProgramFilter);
    }
    // The dialog's state is shared, so the restriction to executables must be lifted again or the
    // next use of the dialog would inherit it.
    EXPECT_FALSE(h.editor->FileDialog().State().ExecutablesOnly);
    auto& p = h.editor->Programs();
    EXPECT_EQ(p.BrowserPath, "/opt/net/browse");
    EXPECT_EQ(p.GraphicEditorPath, "");
    EXPECT_EQ(p.MapEditorPath, "/opt/maps/mapper");
    EXPECT_EQ(p.UserProgramPath, "/home/u/ftp client");
    EXPECT_EQ(Bytes(ProgramSetting::Browser), "/opt/net/browse\r\n");
    EXPECT_EQ(Bytes(ProgramSetting::GraphicEditor), "<none>");
    EXPECT_EQ(Bytes(ProgramSetting::MapEditor), "/opt/maps/mapper\r\n");
    EXPECT_EQ(Bytes(ProgramSetting::UserProgram), "/home/u/ftp client\r\n");
    EXPECT_EQ(h.prompts.dialogs.size(), 4u);

    // A second editor with only datfile2.dat removed is in the position of a later start after
    // that cancel: one question and no more.
    EditorHarness again{"paths-again"};
    std::filesystem::remove(again.Path("bin/datfile2.dat"));
    again.prompts.files = {"/opt/gimp"};
    again.editor->StartUp("");
    ASSERT_EQ(again.prompts.dialogs.size(), 1u);
    EXPECT_EQ(again.prompts.dialogs[0].state.Title, "Select Graphic Editor");
    EXPECT_EQ(again.editor->Programs().GraphicEditorPath, "/opt/gimp");
}

// Each question says what the program is for and where it is changed, starts where programs are,
// and the browser's offers the desktop's opener found on $PATH; a cancel takes the offer back.
TEST_F(ProgramPathsTest, TheStartUpQuestionsExplainThemselvesAndOfferTheDesktopsOpener) {
    const std::string bin = h.Path("tools");
    std::filesystem::create_directories(bin);
    const std::string opener = bin + "/xdg-open";
    ASSERT_EQ(WriteFileSafely(opener, "#!/bin/sh\n"), "");
    ::chmod(opener.c_str(), 0755);
    // PATH belongs to the whole process, so it is kept here and put back at the end. The new value
    // puts a folder without the opener and an empty entry before the right one; the search must
    // pass over both, and the tools folder must win over /bin.
    const std::string oldPath = std::getenv("PATH");
    ::setenv("PATH", (h.Path("nothing") + "::" + bin + ":/bin").c_str(), 1);
    EXPECT_EQ(FindProgramOnPath("xdg-open"), opener);
    EXPECT_EQ(FindProgramOnPath("no-such-program"), "");

    // SetUp clears only the fixture's own harness; the extra ones made below need their path files
    // removed here before they ask all four questions.
    auto firstStart = [](EditorHarness& e, std::deque<std::optional<std::string>> answers) {
        for (ProgramSetting s : kAll) std::filesystem::remove(e.Path("bin/") + InfoFor(s).PathFile);
        e.prompts.files = std::move(answers);
        e.editor->StartUp("");
        EXPECT_EQ(e.prompts.dialogs.size(), 4u);
    };
    firstStart(h, {std::nullopt, std::nullopt, std::nullopt, std::nullopt});
    EXPECT_EQ(h.prompts.dialogs[0].state.FileName, opener);
    EXPECT_EQ(h.prompts.dialogs[1].state.FileName, "");  // the cancelled offer is gone
    EXPECT_EQ(h.editor->Programs().BrowserPath, "");
    EXPECT_EQ(Bytes(ProgramSetting::Browser), "<none>");
    // The menu entries are worded differently from the dialog titles, "Select Graphic Program"
    // against "Select Graphic Editor", and must stand in the order of the questions, as both are
    // indexed by i.
    const char* entries[] = {"Select Browser", "Select Graphic Program", "Select Map Program",
                             "Select User Program"};
    for (std::size_t i = 0; i < 4; ++i) {
        const FileDialogState& d = h.prompts.dialogs[i].state;
        EXPECT_EQ(d.StartFolder, "/usr/bin") << d.Title;
        // The closing full stop makes sure the entry's name ends there.
        EXPECT_NE(d.Note.find(std::string("in File \u203A Preferences \u203A ") + entries[i] + "."),
                  std::string::npos)
            << d.Note;
    }
    EXPECT_NE(h.prompts.dialogs[0].state.Note.find("xdg-open"), std::string::npos);
    // The note and the start folder are for the start-up questions alone and must be gone from the
    // shared state afterwards.
    EXPECT_TRUE(h.editor->FileDialog().State().Note.empty());
    EXPECT_TRUE(h.editor->FileDialog().State().StartFolder.empty());

    EditorHarness chosen{"paths-opener"};
    firstStart(chosen, {opener, std::nullopt, std::nullopt, std::nullopt});
    EXPECT_EQ(chosen.editor->Programs().BrowserPath, opener);
    EXPECT_EQ(ReadWholeFile(chosen.Path("bin/datfile.dat")).bytes, opener + "\r\n");

    ::setenv("PATH", h.Path("nothing").c_str(), 1);
    // PATH now holds no opener, so the browser's question has nothing to offer.
    EditorHarness none{"paths-no-opener"};
    firstStart(none, {std::nullopt, std::nullopt, std::nullopt, std::nullopt});
    EXPECT_EQ(none.prompts.dialogs[0].state.FileName, "");
    ::setenv("PATH", oldPath.c_str(), 1);
}

TEST_F(ProgramPathsTest, TheStartUpQuestionKeepsTheFileNameThePreviousDialogLeft) {
    // Put straight into the shared state, as a dialog used earlier would have left it.
    h.editor->FileDialog().State().FileName = "/left/over.htm";
    h.editor->StartUp("");
    ASSERT_EQ(h.prompts.dialogs.size(), 4u);
    EXPECT_EQ(h.prompts.dialogs[0].state.FileName, "/left/over.htm");
}

TEST_F(ProgramPathsTest, UnusualPathFilesGiveASettingOrNothingWithoutAQuestion) {
    ASSERT_EQ(WriteFileSafely(File(ProgramSetting::Browser), std::string(5'000'000, 'b')), "");
    ASSERT_EQ(WriteFileSafely(File(ProgramSetting::GraphicEditor), ""), "");
    std::filesystem::remove(File(ProgramSetting::MapEditor));
    // Opening a FIFO for reading normally blocks until a writer comes, so a plain read would hang
    // start-up here.
    ASSERT_EQ(::mkfifo(File(ProgramSetting::MapEditor).c_str(), 0600), 0);  // never waited on
    ASSERT_EQ(WriteFileSafely(File(ProgramSetting::UserProgram), std::string("\0\x9f,", 3)), "");
    h.editor->StartUp("");
    // That the path exists is what silences the question, not what it holds: two of the four give
    // an empty setting and are still not asked about.
    EXPECT_TRUE(h.prompts.dialogs.empty());
    EXPECT_TRUE(h.prompts.messages.empty());
    auto& p = h.editor->Programs();
    // The file is longer than the read limit; the setting is cut there rather than refused.
    EXPECT_EQ(p.BrowserPath, std::string(kPathFileReadLimit, 'b'));
    EXPECT_EQ(p.GraphicEditorPath, "");
    EXPECT_EQ(p.MapEditorPath, "");
    EXPECT_EQ(p.UserProgramPath, std::string("\0\x9f", 2));
}

TEST_F(ProgramPathsTest, PreferencesOfferTheCurrentProgramAndCancelKeepsIt) {
    ASSERT_EQ(WriteFileSafely(File(ProgramSetting::Browser), "  /usr/bin/old browser\r\n"), "");
    // Only the browser has a file, so three questions come and use up the three cancels. With the
    // queue then empty, the next dialogs count as cancelled.
    h.prompts.files = {std::nullopt, std::nullopt, std::nullopt};
    h.editor->StartUp("");
    h.prompts.dialogs.clear();

    h.editor->Programs().SelectProgramPath(ProgramSetting::Browser);
    ASSERT_EQ(h.prompts.dialogs.size(), 1u);
    EXPECT_EQ(h.prompts.dialogs[0].state.Title, "Select browser");
    // The offer is the parsed setting without its leading blanks, while the file keeps them: a
    // cancel does not rewrite a file that exists.
    EXPECT_EQ(h.prompts.dialogs[0].state.FileName, "/usr/bin/old browser");
    EXPECT_TRUE(h.prompts.dialogs[0].state.ExecutablesOnly);
    EXPECT_EQ(h.editor->Programs().BrowserPath, "/usr/bin/old browser");
    EXPECT_EQ(Bytes(ProgramSetting::Browser), "  /usr/bin/old browser\r\n");

    // No file yet: Cancel leaves an empty one, so the start-up question does not come back.
    h.editor->Programs().SelectProgramPath(ProgramSetting::MapEditor);
    EXPECT_EQ(h.prompts.dialogs.back().state.Title, "Select Image Map Editor");
    EXPECT_EQ(h.prompts.dialogs.back().state.FileName, "");
    EXPECT_EQ(Bytes(ProgramSetting::MapEditor), "");

    h.prompts.files = {"/opt/new,er/edit"};
    h.editor->Programs().SelectProgramPath(ProgramSetting::GraphicEditor);
    EXPECT_EQ(h.prompts.dialogs.back().state.Title, "Select Graphic Editor");
    EXPECT_EQ(h.editor->Programs().GraphicEditorPath, "/opt/new,er/edit");
    EXPECT_EQ(Bytes(ProgramSetting::GraphicEditor), "/opt/new,er/edit\r\n");

    h.prompts.files = {"/home/u/bin/mine"};
    h.editor->Programs().SelectProgramPath(ProgramSetting::UserProgram);
    EXPECT_EQ(h.prompts.dialogs.back().state.Title, "Select User Defined favorite App");
    EXPECT_EQ(h.editor->Programs().UserProgramPath, "/home/u/bin/mine");
    EXPECT_TRUE(h.prompts.messages.empty());
}

TEST_F(ProgramPathsTest, AReadOnlyProgramFolderKeepsThePathFilesInTheConfigurationFolder) {
    h.prompts.files = {"/usr/bin/browser"};
    // Mode 0555 does not stop root from writing, so the read-only folder means something only for
    // an ordinary user.
    test::OrdinaryUser user(h.root);
    ::chmod(h.Path("bin").c_str(), 0555);
    h.editor->StartUp("");
    ::chmod(h.Path("bin").c_str(), 0755);
    const std::string folder = h.Path("config/32tesv2");
    // The folder is worked out afresh on each call, so the answer changes back with the mode
    // although the file was stored elsewhere.
    EXPECT_EQ(ProgramFilesFolder(h.editor->paths()), h.Path("bin"));  // writable again
    EXPECT_EQ(ReadWholeFile(folder + "/datfile.dat").bytes, "/usr/bin/browser\r\n");
    EXPECT_EQ(h.prompts.dialogs.size(), 4u);
}

}  // namespace
}  // namespace tessary
