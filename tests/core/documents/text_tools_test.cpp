// Unix To Dos over a scripted utility object, the import dialog's logic and Print.
#include "core/documents/text_tools.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

#include "core/documents/file_io.h"
#include "core/seams/line_printer.h"
#include "core/shell/editor.h"
#include "core/shell/editor_commands.h"
#include "fakes/fake_editor.h"
#include "fakes/fake_utility.h"
#include "fakes/ordinary_user.h"

namespace tessary {
namespace {

using test::EditorHarness;

// The stream is a temporary, closed at the end of the statement, so the bytes are on disk when
// this returns. An existing file is replaced, which lets a test write one path again and again;
// binary mode keeps CR and LF as given.
void Spit(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// Holds the utility object outside the call under test, as ConvertLineEnds fills and keeps it
// through a reference. It starts null, so the first conversion of a test has to make one.
class TextToolsTest : public testing::Test {
protected:
    // What starting up says or asks is dropped, so a test can count messages and dialogs from
    // zero.
    void SetUp() override {
        h.editor->StartUp("");
        h.prompts.messages.clear();
        h.prompts.dialogs.clear();
    }
    // Members go in reverse order: the utility object is destroyed before the activation it came
    // from, and both before the harness.
    EditorHarness h{"text-tools"};
    test::FakeUtilityActivation activation;
    std::unique_ptr<UtilityObject> utility;
};

TEST_F(TextToolsTest, UnixToDosReplacesTheTextAndKeepsTheObject) {
    h.Active()->Type("a\nb\n");
    // Cleared after the typing, so that a set flag further down can only come from the conversion.
    h.editor->Documents().Slot(1).SetChanged(false);
    ConvertLineEnds(*h.editor, utility, activation);
    EXPECT_EQ(h.Active()->text.text, "a\r\nb\r\n");
    EXPECT_TRUE(h.editor->Documents().Slot(1).Changed());
    EXPECT_TRUE(h.prompts.messages.empty());

    // The second run still sends the text, and the reply equals what is there. The change count
    // staying the same shows that an equal result is not written back, which comparing the text
    // alone would not show.
    const int changes = h.Active()->text.changes;
    ConvertLineEnds(*h.editor, utility, activation);
    EXPECT_EQ(h.Active()->text.text, "a\r\nb\r\n") << "a second run changes nothing further";
    EXPECT_EQ(h.Active()->text.changes, changes);
    EXPECT_EQ(activation.created, 1) << "the object is made once and kept";
    EXPECT_EQ(activation.calls, (std::vector<std::string>{"a\nb\n", "a\r\nb\r\n"}));
}

TEST_F(TextToolsTest, UnixToDosFailuresLeaveTheTextAndSayWhy) {
    h.Active()->Type("a\nb");
    h.editor->Documents().Slot(1).SetChanged(false);

    // The first failure is in making the object, the second in calling it; each has its own
    // message, and both end by saying that the text is unchanged.
    activation.createError = "the name QUORLIB.Quorlin32 was not provided by any .service files";
    ConvertLineEnds(*h.editor, utility, activation);
    EXPECT_EQ(h.Active()->text.text, "a\nb");
    ASSERT_EQ(h.prompts.messages.size(), 1u);
    EXPECT_EQ(h.prompts.messages[0].text,
              "Unix To Dos cannot reach the text utility server Quorlin32: the name "
              "QUORLIB.Quorlin32 was not provided by any .service files\n\nThe text is unchanged.");
    EXPECT_EQ(h.prompts.messages[0].title, "Tessary");

    // With this cleared the object can be made, so the run gets as far as the call and fails there
    // instead.
    activation.createError.clear();
    activation.callError = "the server stopped before it replied";
    ConvertLineEnds(*h.editor, utility, activation);
    EXPECT_EQ(h.Active()->text.text, "a\nb");
    EXPECT_EQ(h.prompts.LastMessage(),
              "Unix To Dos failed: the server stopped before it replied\n\nThe text is unchanged.");
    // Checked once for both failures: neither may mark the document as changed.
    EXPECT_FALSE(h.editor->Documents().Slot(1).Changed());

    // The next run tries again with a fresh object.
    activation.callError.clear();
    ConvertLineEnds(*h.editor, utility, activation);
    EXPECT_EQ(h.Active()->text.text, "a\r\nb");
    EXPECT_EQ(activation.created, 2);
}

// MachineMemory is a plain function without arguments, so its answer lives here and a test sets it
// before each run. An empty value stands for a machine that does not tell its memory.
std::optional<std::uint64_t> g_machineMemory;
std::optional<std::uint64_t> MachineMemory() {
    return g_machineMemory;
}

TEST_F(TextToolsTest, UnixToDosRefusesADocumentTheMachineCannotConvertBeforeSendingIt) {
    h.Active()->Type("a\nb\nc");  // 5 bytes; the result has 7
    h.editor->Documents().Slot(1).SetChanged(false);
    // The text has two lone LFs, each gaining a CR: 5 + 2 = 7 bytes. The bound takes all 5 bytes
    // to be LFs, each becoming two: 10.
    const std::uint64_t exact = UnixToDosMemory(5, 7), bound = UnixToDosMemory(5, 10);
    // If the two amounts were equal, the loop below would try the same case twice.
    ASSERT_LT(exact, bound);
    // Enough for the longest result the text could have, or for its true length: converted.
    for (std::uint64_t memory : {bound, exact}) {
        g_machineMemory = memory;
        // The pass before left the text converted, so it is put back for the lengths of 5 and 7 to
        // hold again.
        h.Active()->text.SetText("a\nb\nc");
        ConvertLineEnds(*h.editor, utility, activation, MachineMemory);
        EXPECT_EQ(h.Active()->text.text, "a\r\nb\r\nc") << memory;
    }
    EXPECT_TRUE(h.prompts.messages.empty()) << h.prompts.LastMessage();

    const int calls = int(activation.calls.size());
    // One byte below the need for the true length, the largest amount that must be refused.
    g_machineMemory = exact - 1;
    h.Active()->text.SetText("a\nb\nc");
    h.editor->Documents().Slot(1).SetChanged(false);
    ConvertLineEnds(*h.editor, utility, activation, MachineMemory);
    EXPECT_EQ(h.Active()->text.text, "a\nb\nc");
    EXPECT_FALSE(h.editor->Documents().Slot(1).Changed());
    EXPECT_EQ(int(activation.calls.size()), calls) << "nothing was sent";
    ASSERT_EQ(h.prompts.messages.size(), 1u);
    // Both amounts are given in megabytes, and those for a five-byte text show as 0.
    EXPECT_EQ(h.prompts.messages[0].text,
              "Unix To Dos needs about 0 MB of memory for this document, and the machine has 0 MB "
              "available. Close other programs or documents and try again.\n\nThe text is "
              "unchanged.");
    EXPECT_EQ(h.prompts.messages[0].title, "Tessary");

    g_machineMemory.reset();  // a machine that does not say is not second-guessed
    ConvertLineEnds(*h.editor, utility, activation, MachineMemory);
    EXPECT_EQ(h.Active()->text.text, "a\r\nb\r\nc");
}

// A lone LF ends no line here: "a\nb\n" is a single line that keeps its LFs and gains one CR LF at
// the end. In "\r\r\n" the first CR ends an empty line and the CR LF ends another, so two endings
// come out. Empty text stays empty.
TEST(ImportLines, LinesEndAtCrOrCrLf) {
    struct Case {
        std::string in, out;
    } cases[] = {
        {"a\r\nb", "a\r\nb\r\n"},
        {"a\nb\n", "a\nb\n\r\n"},
        {"a\rb\r", "a\r\nb\r\n"},
        {"a\r\n\r\nb\r\n", "a\r\n\r\nb\r\n"},
        {"", ""},
        {"\r\n", "\r\n"},
        {"\r\r\n", "\r\n\r\n"},
    };
    for (const Case& c : cases) EXPECT_EQ(ImportLines(c.in), c.out) << testing::PrintToString(c.in);
    // A final line end starts no further empty line, and a last line without an end still counts.
    // In "a\n\rb" the CR ends the line and the LF before it stays part of it.
    EXPECT_EQ(PrintLines("abc\r\ndef\r\n"), (std::vector<std::string_view>{"abc", "def"}));
    EXPECT_EQ(PrintLines("a\n\rb"), (std::vector<std::string_view>{"a\n", "b"}));
}

TEST_F(TextToolsTest, ImportOpenTakesFilesUpTo32000Bytes) {
    // 31998 letters and CR LF make exactly 32000 bytes, the largest size taken; the other file is
    // one byte over.
    const std::string exact = h.Path("exact.txt"), over = h.Path("over.txt");
    Spit(exact, std::string(31998, 'x') + "\r\n");
    Spit(over, std::string(32001, 'x'));

    // Each ImportOpen takes the next answer from this queue, so one is pushed before every call;
    // nullopt is a cancelled dialog.
    h.prompts.files.push_back(exact);
    std::optional<std::string> text = ImportOpen(*h.editor);
    ASSERT_TRUE(text);
    EXPECT_EQ(*text, std::string(31998, 'x') + "\r\n");
    EXPECT_EQ(h.prompts.dialogs.back().state.Title, "Open File For Insert");
    EXPECT_EQ(h.prompts.dialogs.back().kind, FileDialogKind::Open);
    EXPECT_TRUE(h.prompts.messages.empty());

    h.prompts.files.push_back(over);
    EXPECT_FALSE(ImportOpen(*h.editor));
    ASSERT_EQ(h.prompts.messages.size(), 1u);
    EXPECT_EQ(h.prompts.messages[0].text, "File too large import");
    EXPECT_EQ(h.prompts.messages[0].title, "Tessary");
    EXPECT_EQ(h.prompts.messages[0].buttons, MsgButtons::Ok);

    // Cancelled and unreadable: silent.
    h.prompts.files.push_back(std::nullopt);
    EXPECT_FALSE(ImportOpen(*h.editor));
    h.prompts.files.push_back(h.Path("missing.txt"));
    EXPECT_FALSE(ImportOpen(*h.editor));
    EXPECT_EQ(h.prompts.messages.size(), 1u);
    // A FIFO (no writer: never waited on) or a device is named as File Open names it.
    ASSERT_EQ(::mkfifo(h.Path("pipe.txt").c_str(), 0600), 0);
    // Neither can be read whole: a FIFO without a writer blocks when opened for reading, and
    // /dev/zero never ends. The refusal has to come before any read.
    for (const std::string& path : {h.Path("pipe.txt"), std::string("/dev/zero")}) {
        h.prompts.files.push_back(path);
        EXPECT_FALSE(ImportOpen(*h.editor));
        EXPECT_EQ(h.prompts.LastMessage(),
                  "Can't open file: " + path + ": it is not a regular file.");
    }
    EXPECT_EQ(h.prompts.messages.size(), 3u);

    const std::string cp = h.Path("cp.txt");
    // Bytes of Windows-1252, E9 for é and 80 for the euro sign. They come back as UTF-8, and the
    // last line gains the CR LF it lacked.
    Spit(cp, "caf\xE9\r\n\x80");
    h.prompts.files.push_back(cp);
    EXPECT_EQ(ImportOpen(*h.editor), "caf\u00E9\r\n\u20AC\r\n");

    // Each file in its own encoding: a UTF-8 file's characters, without its mark.
    const struct {
        std::string file, text;
    } utf8[] = {
        {"\xEF\xBB\xBF\xE6\x97\xA5\r\n\xC3\xA9", "\u65E5\r\n\u00E9\r\n"},
        {"caf\xC3\xA9\r\n", "caf\u00E9\r\n"},
        {"<meta charset=utf-8>\xE9", "<meta charset=utf-8>\xE9\r\n"},
    };
    // The second file has neither mark nor declaration and is still taken as UTF-8. The third
    // declares UTF-8 but holds a lone E9, which is not valid there: the byte is passed on as it
    // is, not turned into é as in the file above.
    for (const auto& c : utf8) {
        Spit(cp, c.file);
        h.prompts.files.push_back(cp);
        EXPECT_EQ(ImportOpen(*h.editor), c.text) << c.file;
    }
}

TEST_F(TextToolsTest, PasteAllPutsTheTextInFrontOfTheSelection) {
    h.Active()->Type("abc");
    h.Active()->text.SetSelection(0, 3);
    h.editor->Documents().Slot(1).SetChanged(false);
    ImportPasteAll(*h.editor, "XY");
    EXPECT_EQ(h.Active()->text.text, "XYabc");
    // The selected text is kept, not replaced, and the caret lands behind it: 2 inserted
    // characters and 3 selected ones give 5.
    EXPECT_EQ(h.Active()->text.selStart, 5);
    EXPECT_EQ(h.Active()->text.selLength, 0);
    EXPECT_TRUE(h.editor->Documents().Slot(1).Changed());

    h.Active()->text.SetSelection(2, 0);
    ImportPasteAll(*h.editor, "-");
    EXPECT_EQ(h.Active()->text.text, "XY-abc");
}

// Records what a print job does. Lines and events pile up over all jobs of one printer, so a later
// job is checked from the end of the list.
struct FakePrinter : LinePrinter {
    bool available = true;
    std::string beginError;
    std::vector<std::string> lines;
    std::vector<std::string> events;
    bool Available(std::string& why) override {
        if (!available) why = "no default printer is set up";
        return available;
    }
    // The attempt is recorded even if it fails; an empty beginError means the job starts.
    bool BeginJob(std::string& error) override {
        events.push_back("begin");
        error = beginError;
        return beginError.empty();
    }
    // The line is copied, as the view may point into a text that is gone by the time the test
    // looks.
    void PrintLine(std::string_view line) override { lines.emplace_back(line); }
    void EndJob() override { events.push_back("end"); }
};

TEST_F(TextToolsTest, PrintWritesThePrintFileAndPrintsItsLines) {
    FakePrinter printer;
    h.Active()->Type("abc\r\ndef");
    ASSERT_TRUE(PrintDocument(*h.editor, printer));
    EXPECT_EQ(ReadWholeFile(h.Path("bin/temp.tmp")).bytes, "abc\r\ndef\r\n");
    EXPECT_EQ(printer.lines, (std::vector<std::string>{"abc", "def"}));
    EXPECT_EQ(printer.events, (std::vector<std::string>{"begin", "end"}));
    ASSERT_EQ(h.prompts.messages.size(), 1u);
    // The message is the size of the print file in bytes: 3 + 2 + 3 + 2, with the CR LF added
    // after the last line.
    EXPECT_EQ(h.prompts.messages[0].text, "10");
    EXPECT_EQ(h.prompts.messages[0].title, "Tessary");

    // Windows-1252 on disk, the characters themselves on paper.
    h.Active()->text.SetText("caf\u00E9 \u20AC");
    ASSERT_TRUE(PrintDocument(*h.editor, printer));
    EXPECT_EQ(ReadWholeFile(h.Path("bin/temp.tmp")).bytes, "caf\xE9 \x80\r\n");
    EXPECT_EQ(printer.lines.back(), "caf\u00E9 \u20AC");
    // Counted in the bytes of the file, not of the UTF-8 text: six single-byte characters and CR
    // LF make 8.
    EXPECT_EQ(h.prompts.LastMessage(), "8");

    // A UTF-8 document's print file is UTF-8, its characters printed as they are.
    h.editor->Documents().Slot(1).SetEncoding(kUtf8WithBom);
    h.Active()->text.SetText("\u65E5\u672C\r\n\u20AC");
    ASSERT_TRUE(PrintDocument(*h.editor, printer));
    EXPECT_EQ(ReadWholeFile(h.Path("bin/temp.tmp")).bytes,
              "\xE6\x97\xA5\xE6\x9C\xAC\r\n\xE2\x82\xAC\r\n");
    EXPECT_EQ(printer.lines.back(), "\u20AC");
    EXPECT_EQ(printer.lines[printer.lines.size() - 2], "\u65E5\u672C");
    // 3 + 3 + 2 + 3 + 2 bytes. The document's encoding has a mark, but the print file is written
    // without one.
    EXPECT_EQ(h.prompts.LastMessage(), "13");
}

TEST_F(TextToolsTest, PrintWithoutAPrinterChangesNothing) {
    FakePrinter printer;
    printer.available = false;
    h.Active()->Type("abc");
    EXPECT_FALSE(PrintDocument(*h.editor, printer));
    // A missing printer is found out before the print file is written, so none is left behind.
    EXPECT_FALSE(std::filesystem::exists(h.Path("bin/temp.tmp")));
    EXPECT_TRUE(printer.events.empty());
    EXPECT_EQ(h.prompts.LastMessage(),
              "The document cannot be printed: no default printer is set up.");
    EXPECT_EQ(h.Active()->text.text, "abc");

    // Now the printer is there but the text has a character that Windows-1252 lacks. The refusal
    // names it by its code point and comes before a job begins.
    printer.available = true;
    h.Active()->text.SetText("\u4E2D");
    EXPECT_FALSE(PrintDocument(*h.editor, printer));
    EXPECT_TRUE(printer.events.empty());
    EXPECT_NE(h.prompts.LastMessage().find("U+4E2D"), std::string::npos);
}

TEST_F(TextToolsTest, PrintFileFallsBackWhenTheProgramFolderIsReadOnly) {
    const std::string config = h.Path("config");
    const char* old = std::getenv("XDG_CONFIG_HOME");
    // Copied because setenv may invalidate the pointer getenv returned. The pointer itself is
    // later only tested for null, to tell an unset variable from an empty one.
    const std::string saved = old ? old : "";
    ::setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    FakePrinter printer;
    h.Active()->Type("x");
    {
        // Root may write to a folder whatever its mode, so the read-only folder has an effect only
        // for an ordinary user.
        test::OrdinaryUser user(h.root);
        ::chmod(h.Path("bin").c_str(), 0555);
        // An EXPECT, not an ASSERT: returning here would leave the folder read-only and the
        // environment variable changed for the tests that follow.
        EXPECT_TRUE(PrintDocument(*h.editor, printer));
        ::chmod(h.Path("bin").c_str(), 0755);
    }
    if (old)
        ::setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
    else
        ::unsetenv("XDG_CONFIG_HOME");
    // The fallback is a folder below XDG_CONFIG_HOME, which is why the test points that variable
    // into its own directory first.
    EXPECT_EQ(ReadWholeFile(config + "/32tesv2/temp.tmp").bytes, "x\r\n");
    EXPECT_EQ(h.prompts.LastMessage(), "3");
}

}  // namespace
}  // namespace tessary
