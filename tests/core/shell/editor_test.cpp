// Start-up, document windows, the close dialogue and the exit sequence, over fakes.
#include "core/shell/editor.h"

#include <gtest/gtest.h>

#include "core/documents/file_io.h"
#include "core/projects/project_list.h"
#include "fakes/fake_editor.h"

namespace tessary {
namespace {

using test::EditorHarness;

// Drives the editor through EditorHarness, where the windows and prompts are fakes that record
// what they are told. A test calls StartUp first, queues answers in prompts.answers or
// prompts.files, and then types, closes or exits. The queued answers are used up by the questions
// in the order they are asked. Afterwards the recorded messages, dialogs and open windows show
// what the editor decided. Captions lists the windows still open, which is how the numbering is
// checked.
std::vector<std::string> Captions(EditorHarness& h) {
    std::vector<std::string> out;
    for (auto* w : h.ui.Open()) out.push_back(w->caption);
    return out;
}

TEST(StartUp, WithoutArgumentsShowsOneUntitledWindowAndTheProjectManager) {
    EditorHarness h;
    h.editor->StartUp("");
    EXPECT_EQ(h.ui.caption, "Tessary - Untitled Project");
    EXPECT_EQ(Captions(h), std::vector<std::string>{"Untitled"});
    EXPECT_TRUE(h.ui.projectManagerShown);
    EXPECT_TRUE(h.ui.documentButtons);
    // The order counts: the project manager loads before the first document window opens, but is
    // shown after it.
    EXPECT_EQ(h.ui.events, (std::vector<std::string>{"main", "pm-load", "window:1", "pm-show"}));
    // Starting alone must not write a project file, neither in the start folder nor beside the
    // program.
    EXPECT_FALSE(std::filesystem::exists(h.Path("start/Project1.tsp")));
    EXPECT_FALSE(std::filesystem::exists(h.Path("bin/Project1.tsp")));
    EXPECT_EQ(std::filesystem::current_path(), h.root / "bin");
}

TEST(StartUp, NewNumbersWindowsByTheirSlotsAndReusesFreedOnes) {
    EditorHarness h;
    h.editor->StartUp("");
    h.editor->NewDocument();
    auto* second = h.Active();
    h.editor->NewDocument();
    EXPECT_EQ(Captions(h), (std::vector<std::string>{"Untitled", "Untitled:2", "Untitled:3"}));
    // Typing marks the document as changed, so that closing it asks and uses up the No.
    second->Type("x");
    h.prompts.answers = {MsgAnswer::No};
    second->RequestClose();
    // Slot 2 is free again and is taken before a new slot 4.
    h.editor->NewDocument();
    EXPECT_EQ(h.Active()->caption, "Untitled:2");
    EXPECT_EQ(h.Active()->text.text, "");
    // The slot's last document was changed when it closed; the new one must not inherit that.
    EXPECT_FALSE(h.editor->Documents().Slot(2).Changed());
    h.ui.windows[0]->RequestClose();  // "Untitled", unchanged: no question
    h.editor->NewDocument();
    // Slot 1 is reused with its number: the bare "Untitled" comes from start-up, not from New.
    EXPECT_EQ(h.Active()->caption, "Untitled:1");
    EXPECT_EQ(h.prompts.messages.size(), 1u);
    EXPECT_EQ(h.editor->Documents().Count(), 3);
}

TEST(CloseDialogue, AsksWithTheCaptionInBracketsLineFeedFirst) {
    EditorHarness h;
    h.editor->StartUp("");
    h.editor->NewDocument();
    h.Active()->Type("a");
    h.prompts.answers = {MsgAnswer::Cancel};
    h.Active()->RequestClose();
    ASSERT_EQ(h.prompts.messages.size(), 1u);
    const auto& m = h.prompts.messages[0];
    EXPECT_EQ(m.text, "The text in [Untitled:2] has changed.\n\rDo you want to save the changes?");
    EXPECT_EQ(m.title, "Tessary - Untitled Project");
    EXPECT_EQ(m.icon, MsgIcon::Exclamation);
    EXPECT_EQ(m.buttons, MsgButtons::YesNoCancel);
    EXPECT_EQ(h.ui.Open().size(), 2u);
}

TEST(CloseDialogue, YesOnUntitledProposesUntitledTxtAndACancelledSaveKeepsTheText) {
    EditorHarness h;
    h.editor->StartUp("");
    auto* w = h.Active();
    w->Type("precious");
    h.prompts.answers = {MsgAnswer::Yes};
    // An empty optional stands for a save dialog that the user cancels.
    h.prompts.files = {std::nullopt};
    w->RequestClose();
    ASSERT_EQ(h.prompts.dialogs.size(), 1u);
    EXPECT_EQ(h.prompts.dialogs[0].state.FileName, "untitled.txt");
    EXPECT_EQ(h.prompts.dialogs[0].state.Title, "Save");
    // Yes followed by a cancelled dialog must act like Cancel, or the text would be lost with the
    // window.
    EXPECT_FALSE(w->closed);
    EXPECT_TRUE(h.editor->Documents().Slot(1).Changed());
}

TEST(CloseDialogue, YesOnAFileSavesToItsCaptionWithoutADialog) {
    EditorHarness h;
    h.editor->StartUp("");
    const std::string path = h.Path("page.htm");
    test::FakeDocumentWindow* w = h.Active();
    // Gives the document a path although no such file exists yet; the save creates it.
    w->document.SetPath(path);
    w->Type("abc");
    h.prompts.answers = {MsgAnswer::Yes};
    w->RequestClose();
    EXPECT_TRUE(h.prompts.dialogs.empty());
    EXPECT_TRUE(w->closed);
    // That was the last window, and the document buttons go with it.
    EXPECT_FALSE(h.ui.documentButtons);
    // The saved text gains a final line end: 3 letters typed, 5 bytes in the file.
    EXPECT_EQ(ReadWholeFile(path).bytes, "abc\r\n");
}

TEST(ExitSequence, CancelAtTheSecondQuestionKeepsBothWindowsOpen) {
    EditorHarness h;
    h.editor->StartUp("");
    h.Active()->Type("1");
    h.editor->NewDocument();
    h.Active()->Type("2");
    // The No for the first window must not close it at once, because Cancel at the second still
    // keeps both. All questions therefore come before any window closes.
    h.prompts.answers = {MsgAnswer::No, MsgAnswer::Cancel};
    EXPECT_FALSE(h.editor->ExitSequence());
    EXPECT_EQ(h.prompts.messages.size(), 2u);
    EXPECT_EQ(h.ui.Open().size(), 2u);
    EXPECT_FALSE(h.ui.quit);

    // Two answers are needed again, as both windows are still open.
    h.prompts.answers = {MsgAnswer::No, MsgAnswer::No};
    EXPECT_TRUE(h.editor->ExitSequence());
    EXPECT_TRUE(h.ui.Open().empty());
    EXPECT_TRUE(h.ui.quit);
}

}  // namespace
}  // namespace tessary
