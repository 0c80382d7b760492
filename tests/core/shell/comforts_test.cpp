// The comforts' settings file: what it reads, what it writes, and what a failed write says.
#include "core/shell/comforts.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "core/documents/file_io.h"
#include "fakes/fake_prompts.h"

namespace tessary {
namespace {

// Checks the on and off switches first as text, through ParseComforts and FormatComforts, and then
// as ComfortSettings keeps them in a file. The text tests need no disk. The fixture tests each get
// a folder and fake prompts, change a switch with Set, and look at the listeners, the messages and
// the file. A second ComfortSettings over the same path plays the part of the next start, since it
// knows just what Load reads.
TEST(Comforts, TheFileSaysOnOrOffForEachSwitch) {
    // The expected values are syntax colours, line numbers and element completion, and the empty
    // first row gives their defaults. The row with a zero byte states its length, 16 letters plus
    // the zero and the line end, because a plain literal would stop at the zero and read as a
    // valid "off".
    struct Case {
        std::string bytes;
        bool colours, lineNumbers, elements;
    } cases[] = {
        {"", true, true, false},
        {"syntax-colours=off\nline-numbers=off\nelement-completion=on\n", false, false, true},
        {"  syntax-colours = off \r\n", false, true, false},  // blanks and CR LF
        {"syntax-colours=no\n", true, true, false},           // neither on nor off: the default
        {"syntax-colours=off\nsyntax-colours=on\n", true, true, false},  // the last one holds
        {"Syntax-Colours=off\n", true, true, false},                     // names are as written
        {std::string("line-numbers=off\0\n", 18), true, true, false},
        {"line-numbers=off", true, false, false},  // no final line end
    };
    for (const Case& c : cases) {
        const Comforts got = ParseComforts(c.bytes);
        EXPECT_EQ(got.SyntaxColours, c.colours) << c.bytes;
        EXPECT_EQ(got.LineNumbers, c.lineNumbers) << c.bytes;
        EXPECT_EQ(got.ElementCompletion, c.elements) << c.bytes;
    }
}

TEST(Comforts, WritesEverySwitchAndKeepsLinesItDoesNotKnow) {
    Comforts c = ParseComforts("future-choice=7\nstatus-bar=off\n# a note\n");
    c.MatchingTags = false;
    // Known switches come first in a fixed order, so status-bar moves up from between the two
    // unknown lines; those follow in the order they were read.
    EXPECT_EQ(FormatComforts(c),
              "syntax-colours=on\nline-numbers=on\nstatus-bar=off\nmatching-tags=off\n"
              "close-tag-completion=on\nelement-completion=off\nattribute-completion=off\n"
              "desktop-keys=off\nreplace-match-case=off\nreplace-whole-word=off\n"
              "replace-regular-expression=off\nreplace-in-selection=off\n"
              "future-choice=7\n# a note\n");
    // Reading back what was written must give the same unknown lines, or they would change with
    // each save.
    const Comforts again = ParseComforts(FormatComforts(c));
    EXPECT_FALSE(again.StatusBar);
    EXPECT_FALSE(again.MatchingTags);
    EXPECT_EQ(again.OtherLines, c.OtherLines);
}

class ComfortSettingsTest : public ::testing::Test {
protected:
    // Clears what an interrupted earlier run may have left under the same name.
    void SetUp() override {
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
    }
    // The folder must be writable again first, since nothing can be removed from inside it at
    // 0555.
    void TearDown() override {
        ::chmod(folder.c_str(), 0755);
        std::filesystem::remove_all(folder);
    }
    // Each test its own folder: the tests run side by side.
    std::string folder = ::testing::TempDir() + "comforts-" +
                         ::testing::UnitTest::GetInstance()->current_test_info()->name();
    // Has to be declared after folder, because members are initialised in that order and this one
    // reads it.
    std::string file = folder + "/" + kComfortsFile;
    test::FakePrompts prompts;
};

TEST_F(ComfortSettingsTest, AChoiceIsKeptAndToldToListeners) {
    ComfortSettings settings(prompts,
                             EditorPaths{folder, folder + "/tessary32", folder, "", false});
    EXPECT_EQ(settings.File(), file);
    settings.Load();  // no file yet: the defaults
    EXPECT_TRUE(settings.Get().SyntaxColours);
    int told = 0;
    // Adds 1 when line numbers are on and 10 when off, so a total of 10 means one call that saw
    // the new value.
    const int id = settings.AddListener([&](const Comforts& c) { told += c.LineNumbers ? 1 : 10; });
    Comforts c = settings.Get();
    c.LineNumbers = false;
    settings.Set(c);
    EXPECT_EQ(told, 10);
    settings.RemoveListener(id);
    // Same choice after the listener is gone: a total of 20 would mean it was still called.
    settings.Set(c);
    EXPECT_EQ(told, 10);

    ComfortSettings later(prompts, file);
    later.Load();
    EXPECT_FALSE(later.Get().LineNumbers);
    EXPECT_TRUE(later.Get().StatusBar);
    EXPECT_TRUE(prompts.messages.empty());
}

TEST_F(ComfortSettingsTest, AFileThatCannotBeWrittenIsSaidOnceAndTheChoiceHolds) {
    if (::geteuid() == 0) {
        // root writes any folder: a file where the folder should be cannot be got past.
        std::filesystem::remove_all(folder);
        std::ofstream(folder) << "not a folder";
    } else {
        ::chmod(folder.c_str(), 0555);
    }
    ComfortSettings settings(prompts, file);
    Comforts c;
    c.SyntaxColours = false;
    settings.Set(c);
    // The second failure must stay silent, so one message is expected for two writes.
    settings.Set(c);
    EXPECT_FALSE(settings.Get().SyntaxColours);
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_NE(prompts.LastMessage().find("cannot be kept"), std::string::npos)
        << prompts.LastMessage();
    // Removes either the plain file or the empty folder; remove_all in TearDown accepts a path
    // that is already gone.
    std::filesystem::remove(folder);
}

TEST_F(ComfortSettingsTest, AFifoOrAHugeFileIsNotWaitedOnOrReadWhole) {
    // A plain open for reading would wait here until some writer came, and the test would hang.
    ASSERT_EQ(::mkfifo(file.c_str(), 0644), 0);
    ComfortSettings fifo(prompts, file);
    fifo.Load();  // returns at once, with the defaults
    EXPECT_TRUE(fifo.Get().SyntaxColours);
    std::filesystem::remove(file);
    // The setting stands ahead of 10 MiB of filler, so it must hold although the file is far
    // larger than any settings file.
    std::ofstream(file) << "syntax-colours=off\n" << std::string(10 << 20, '#');
    ComfortSettings huge(prompts, file);
    huge.Load();
    EXPECT_FALSE(huge.Get().SyntaxColours);
}

}  // namespace
}  // namespace tessary
