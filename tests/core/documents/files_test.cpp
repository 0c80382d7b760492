// Opening and saving: the bytes on disk, the dialog's state, and every failure path.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>

#include "core/documents/disk_changes.h"
#include "core/documents/file_io.h"
#include "core/projects/project_list.h"
#include "core/shell/editor.h"
#include "core/shell/recent_files.h"
#include "fakes/fake_editor.h"

namespace tessary {
namespace {

using test::EditorHarness;

// Reads through the core's own ReadWholeFile and looks at the bytes alone, so line ends, byte
// order marks and NULs all count in a comparison.
std::string Slurp(const std::string& path) {
    return ReadWholeFile(path).bytes;
}

// Replaces any earlier content. Binary mode keeps CR and LF as given, and the temporary stream
// closes at the end of the statement, so the bytes are in the file before the next line runs.
void Spit(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

TEST(SaveDocument, AppendsCrLfAndKeepsLineEndsAndEveryByte) {
    EditorHarness h;
    h.editor->StartUp("");
    const std::string path = h.Path("abc.txt");
    h.Active()->Type("abc");
    ASSERT_TRUE(h.editor->SaveDocument(*h.Active(), path));
    EXPECT_EQ(Slurp(path), "abc\r\n");
    EXPECT_EQ(h.Active()->caption, path);
    // Slot 1 holds the document made by StartUp. OpenDocumentFile does not refuse a path that a
    // window already has, so the same file opened below goes to slot 2.
    EXPECT_FALSE(h.editor->Documents().Slot(1).Changed());

    ASSERT_TRUE(h.editor->OpenDocumentFile(path));
    EXPECT_EQ(h.Active()->text.text, "abc\r\n");
    EXPECT_FALSE(h.editor->Documents().Slot(2).Changed());
    h.editor->SaveActiveDocument();  // has a file: no dialog
    EXPECT_TRUE(h.prompts.dialogs.empty());
    EXPECT_EQ(Slurp(path), "abc\r\n");

    // The counter is an int because a char could never reach 256. The bytes 0x80 to 0xFF in a row
    // are not valid UTF-8, so this file cannot pass as UTF-8 text, and each byte must survive
    // reading and writing.
    std::string all;
    for (int i = 0; i < 256; ++i) all += char(i);
    const std::string mixed = "a\nb\rc\r\n" + all;
    const std::string binary = h.Path("binary.dat");
    Spit(binary, mixed);
    ASSERT_TRUE(h.editor->OpenDocumentFile(binary));
    h.editor->SaveActiveDocument();
    EXPECT_EQ(Slurp(binary), mixed);
    // A freshly opened text has its selection at the start, so the x lands in front. The last
    // byte, 0xFF, ends no line, so this edit brings the CR LF that the untouched save above left
    // out: 263 bytes become 266.
    h.Active()->Type("x");
    h.editor->SaveActiveDocument();
    EXPECT_EQ(Slurp(binary), "x" + mixed + "\r\n");
}

// A file keeps its last line end, or its lack of one, until it is edited; an edited text that
// does not end a line gets CR LF. Every session after that leaves the file as it is.
TEST(SaveDocument, OpenedFilesKeepTheirEndAndEditedOnesGetOneCrLf) {
    const std::string bom(kUtf8Bom);
    // A lone LF or a lone CR counts as a line end and is not turned into CR LF. The byte order
    // mark is not part of the text: x typed at the start lands after it, and it is written back in
    // front.
    const struct {
        std::string file, edited;  // the file, and the file after "x" is typed at its start
    } cases[] = {
        {"a\r\n", "xa\r\n"},
        {"a\n", "xa\n"},
        {"a\r", "xa\r"},
        {"a", "xa\r\n"},
        {"", "x\r\n"},
        {bom + "caf\xC3\xA9\r\n", bom + "xcaf\xC3\xA9\r\n"},
        {bom + "caf\xC3\xA9", bom + "xcaf\xC3\xA9\r\n"},
    };
    // A new harness for each case keeps slots, files and prompts apart, so the check for no
    // messages at the end speaks of this case alone.
    for (const auto& c : cases) {
        // Prints control characters as escapes, so a failure tells "a\r" from "a\n".
        const std::string what = testing::PrintToString(c.file);
        EditorHarness h;
        h.editor->StartUp("");
        const std::string path = h.Path("page.htm");
        Spit(path, c.file);
        // EXPECT is used because ASSERT cannot stand in a function that returns a value. The cast
        // relies on the harness making fake windows; the fake is what lets the test type and
        // discard.
        auto open = [&] {
            auto* w = static_cast<test::FakeDocumentWindow*>(h.editor->OpenDocumentFile(path));
            EXPECT_TRUE(w) << what;
            return w;
        };
        test::FakeDocumentWindow* w = open();
        h.editor->SaveActiveDocument();
        EXPECT_EQ(Slurp(path), c.file) << what;
        w->Type("x");
        h.editor->SaveActiveDocument();
        EXPECT_EQ(Slurp(path), c.edited) << what;
        h.editor->SaveActiveDocument();  // saved again without an edit: the same bytes
        EXPECT_EQ(Slurp(path), c.edited) << what;
        w->Discard();
        // Two rounds show that the result is stable: a save that added an end each time would turn
        // "xa\r\n" into "xa\r\n\r\n".
        for (int session = 0; session < 2; ++session) {
            w = open();
            h.editor->SaveActiveDocument();
            EXPECT_EQ(Slurp(path), c.edited) << what << " session " << session;
            // The text is the same afterwards, but it has been through an edit. Every edited form
            // in the table already ends a line, so the save must find that end and add no second
            // one.
            w->text.SetSelection(0, 0);
            w->Type("y");
            w->text.SetSelection(0, 1);
            w->Type("");  // typed and taken back
            h.editor->SaveActiveDocument();
            EXPECT_EQ(Slurp(path), c.edited) << what << " session " << session;
            w->Discard();
        }
        EXPECT_TRUE(h.prompts.messages.empty()) << h.prompts.LastMessage();
    }
}

// A reload is a reading: the file reloaded and saved is the file as it was written outside.
TEST(SaveDocument, AReloadedFileSavesAsItWasWritten) {
    EditorHarness h;
    h.editor->StartUp("");
    const std::string path = h.Path("page.htm");
    Spit(path, "first\r\n");
    auto* w = static_cast<test::FakeDocumentWindow*>(h.editor->OpenDocumentFile(path));
    w->Type("edited ");
    h.editor->SaveActiveDocument();
    // The document has no unsaved edits at this point, so the reload has nothing of the user's to
    // lose.
    Spit(path, "written outside, no line end");
    h.editor->Disk().Check(w->document);
    // Stops here if the reload did not happen, since the save below would then prove nothing. Had
    // the earlier edit still counted after the reload, that save would append CR LF.
    ASSERT_EQ(w->text.text, "written outside, no line end");
    h.editor->SaveActiveDocument();
    EXPECT_EQ(Slurp(path), "written outside, no line end");
}

TEST(SaveDocument, ACharacterOutsideTheCodePageNamesItsLineAndOffersUtf8) {
    EditorHarness h;
    h.editor->StartUp("");
    const std::string path = h.Path("old.htm");
    Spit(path, "old");
    // Ties the start-up document to the file without reading it, so it stays in slot 1 with the
    // encoding of a new document, Windows-1252, as checked below.
    h.Active()->document.SetPath(path);
    h.Active()->Type("line one\r\narrow \u2192 here");
    h.prompts.answers = {MsgAnswer::No};
    EXPECT_FALSE(h.editor->SaveDocument(*h.Active(), path));
    // The refusal has to come before the file is touched; a save that wrote as it converted would
    // have left "line one" here.
    EXPECT_EQ(Slurp(path), "old");
    EXPECT_EQ(h.prompts.LastMessage(),
              "The character U+2192 \"\u2192\" on line 2 cannot be stored in a Windows-1252 file. "
              "Nothing was saved to " +
                  path + ".\n\nSave the document as UTF-8 instead?");
    EXPECT_EQ(h.prompts.messages.back().icon, MsgIcon::Exclamation);
    EXPECT_EQ(h.prompts.messages.back().buttons, MsgButtons::YesNo);
    EXPECT_TRUE(h.editor->Documents().Slot(1).Changed());
    EXPECT_EQ(h.editor->Documents().Slot(1).Encoding(), kWindows1252);

    // Yes: the same file, as UTF-8, and from then on without a question.
    h.prompts.answers = {MsgAnswer::Yes};
    EXPECT_TRUE(h.editor->SaveDocument(*h.Active(), path));
    // The arrow becomes three bytes, and no byte order mark is put in front.
    EXPECT_EQ(Slurp(path), "line one\r\narrow \xE2\x86\x92 here\r\n");
    EXPECT_FALSE(h.editor->Documents().Slot(1).Changed());
    EXPECT_EQ(h.editor->Documents().Slot(1).Encoding(), kUtf8);
    const std::size_t shown = h.prompts.messages.size();
    EXPECT_TRUE(h.editor->SaveDocument(*h.Active(), path));
    EXPECT_EQ(h.prompts.messages.size(), shown);
    // The file has neither a byte order mark nor a charset declaration, so UTF-8 has to be
    // recognised from the bytes themselves.
    ASSERT_TRUE(h.editor->OpenDocumentFile(path));
    EXPECT_EQ(h.editor->Documents().Slot(2).Encoding(), kUtf8);
}

// The note comes after the file is written, once per document.
TEST(SaveDocument, ADeclaredCharsetThatDiffersIsToldOnceAndNeverStopsTheSave) {
    EditorHarness h;
    h.editor->StartUp("");
    const std::string path = h.Path("page.htm");
    h.Active()->document.SetPath(path);
    // The declaration does not choose the encoding: the accented letter is stored as the single
    // byte E9, where UTF-8 would need C3 A9.
    h.Active()->Type("<meta charset=utf-8><p>caf\u00E9");
    ASSERT_TRUE(h.editor->SaveDocument(*h.Active(), path));
    EXPECT_EQ(Slurp(path), "<meta charset=utf-8><p>caf\xE9\r\n");
    ASSERT_EQ(h.prompts.messages.size(), 1u);
    EXPECT_EQ(h.prompts.LastMessage(),
              path +
                  " was saved as Windows-1252, but its head declares the charset \"utf-8\": a "
                  "browser may show its characters wrongly. Change the declaration, or the "
                  "encoding in Document Properties.");
    EXPECT_EQ(h.prompts.messages.back().icon, MsgIcon::Information);
    h.Active()->Type("!");
    ASSERT_TRUE(h.editor->SaveDocument(*h.Active(), path));
    EXPECT_EQ(h.prompts.messages.size(), 1u);

    // Agreeing, or declaring nothing, says nothing.
    for (const char* text : {"<meta charset=windows-1252>\u00E9", "<p>\u00E9"}) {
        // The note is given once per document, so each text needs a new one; in the first document
        // silence would prove nothing. Both texts hold a non-ASCII letter, so the encoding does
        // affect their bytes.
        DocumentWindow* w = h.editor->NewDocument();
        static_cast<test::FakeDocumentWindow*>(w)->Type(text);
        ASSERT_TRUE(h.editor->SaveDocument(*w, h.Path("other.htm")));
    }
    EXPECT_EQ(h.prompts.messages.size(), 1u);
}

// The project list and the recent files keep the name's bytes; the file opens in its encoding.
TEST(OpenDocumentFile, AUtf8FileWithANonAsciiNameOpensFromTheProjectList) {
    EditorHarness h;
    h.editor->StartUp("");
    const std::string path = h.Path("caf\xC3\xA9 \xE6\x97\xA5.htm");
    // U+65E5 as raw UTF-8 without a byte order mark, the same three bytes that stand in the file's
    // name.
    Spit(path, "<p>\xE6\x97\xA5");
    h.editor->Projects().OpenFileInEditor(path);
    EXPECT_EQ(h.Active()->caption, path);
    EXPECT_EQ(h.Active()->text.text, "<p>\u65E5");
    EXPECT_EQ(h.editor->Documents().Slot(h.Active()->Slot()).Encoding(), kUtf8);
    EXPECT_TRUE(h.editor->Recent().IsInRecentFiles(path));
    ASSERT_TRUE(h.editor->Projects().WriteProjectFile(h.Path("site.tsp")));
    // A project file holds one path per line, ended by CR LF. The exact match also shows that the
    // path is not converted to another encoding and that no other file joined the list.
    EXPECT_EQ(Slurp(h.Path("site.tsp")), path + "\r\n");
    h.editor->SaveActiveDocument();
    EXPECT_EQ(Slurp(path), "<p>\xE6\x97\xA5");
}

// Takes the place of write() and lets four bytes through in total, over however many calls. Asked
// for 24 bytes it writes 4 and returns 4, so the caller must come back with the remaining 20, and
// that call fails with ENOSPC.
ssize_t ShortWrite(int fd, const void* data, std::size_t size) {
    // The disk fills after the first few bytes.
    static thread_local std::size_t written = 0;
    // The count outlives the call, so it is cleared on failure; otherwise a later save would fail
    // before its first byte.
    if (written >= 4) {
        written = 0;
        errno = ENOSPC;
        return -1;
    }
    // The count is below 4 here, so the unsigned subtraction cannot wrap.
    std::size_t n = std::min<std::size_t>(size, 4 - written);
    written += n;
    return ::write(fd, data, n);
}

TEST(SaveDocument, AFullDiskLeavesTheOldFileAndTheWindowAsTheyWere) {
    EditorHarness h;
    h.editor->StartUp("");
    const std::string path = h.Path("page.htm");
    Spit(path, "the old page");
    ::chmod(path.c_str(), 0640);
    h.Active()->document.SetPath(path);
    h.Active()->Type("a much longer new page");
    // The replacement stays in force until it is reset, and the save further down needs the real
    // write. The check between is an EXPECT, so the reset runs even when it fails.
    SetWriteFunctionForTesting(&ShortWrite);
    EXPECT_FALSE(h.editor->SaveDocument(*h.Active(), h.Path("other.htm")));
    SetWriteFunctionForTesting(nullptr);
    EXPECT_FALSE(std::filesystem::exists(h.Path("other.htm")));
    EXPECT_EQ(h.prompts.LastMessage(),
              "Cannot save " + h.Path("other.htm") + ": " + std::strerror(ENOSPC));
    EXPECT_EQ(h.Active()->caption, path);
    EXPECT_TRUE(h.editor->Documents().Slot(1).Changed());
    // No temporary file is left beside it.
    int files = 0;
    // Looks at the top folder only. The old page is the one file expected, so a partial or
    // temporary file would raise the count to 2.
    for (auto& e : std::filesystem::directory_iterator(h.root)) files += e.is_regular_file();
    EXPECT_EQ(files, 1);

    ASSERT_TRUE(h.editor->SaveDocument(*h.Active(), path));
    EXPECT_EQ(Slurp(path), "a much longer new page\r\n");
    struct stat st {};
    ::stat(path.c_str(), &st);
    // The mask drops the file type bits. A newly created file would take its mode from the umask,
    // so 0640 shows that the old file's permissions were carried over.
    EXPECT_EQ(st.st_mode & 07777, 0640u);
}

TEST(SaveDocument, AFailureNamesTheFileAndTheSystemsReason) {
    EditorHarness h;
    h.editor->StartUp("");
    h.Active()->Type("x");
    std::filesystem::create_directories(h.Path("adir"));
    // The first two reasons come from strerror, so the expected text follows the system's wording.
    // /dev/null would accept the write without an error, so its refusal must come from a check of
    // the file's kind.
    struct Case {
        std::string path, message;
    } cases[] = {
        {h.Path("adir"), "Cannot save " + h.Path("adir") + ": " + std::strerror(EISDIR)},
        {h.Path("missing/x.htm"),
         "Cannot save " + h.Path("missing/x.htm") + ": " + std::strerror(ENOENT)},
        {"/dev/null", "Cannot save /dev/null: it is not a regular file"},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(h.editor->SaveDocument(*h.Active(), c.path));
        EXPECT_EQ(h.prompts.LastMessage(), c.message) << c.path;
        // A path that failed is not taken over as the document's name, so each case starts from
        // the same untitled document.
        EXPECT_EQ(h.Active()->caption, "Untitled");
    }
}

TEST(OpenDocumentFile, RefusesWhatItCannotReadWithThePathAndTheReason) {
    EditorHarness h;
    h.editor->StartUp("");
    std::filesystem::create_directories(h.Path("adir"));
    // Opening a pipe for reading normally blocks until a writer appears, so a reader that did not
    // guard against this would hang the test.
    ASSERT_EQ(::mkfifo(h.Path("pipe.htm").c_str(), 0600), 0);  // no writer
    // Reading this device never ends, and the link shows that the kind is judged by the target and
    // not by the link itself.
    std::filesystem::create_symlink("/dev/zero", h.Path("zero.htm"));
    Spit(h.Path("huge.htm"), "");
    // Grows the empty file to one byte over the limit, 1073741824 + 1, without writing the data.
    // truncate needs an existing file, hence the empty one made first.
    ASSERT_EQ(::truncate(h.Path("huge.htm").c_str(), off_t(kMaxReadSize + 1)), 0);
    const std::string notRegular = ": it is not a regular file.";
    struct Case {
        std::string path, message;
    } cases[] = {
        {h.Path("nope.htm"), "Can't open file: " + h.Path("nope.htm")},
        {h.Path("adir"), "Can't open file: " + h.Path("adir") + notRegular},
        {h.Path("pipe.htm"), "Can't open file: " + h.Path("pipe.htm") + notRegular},
        {h.Path("zero.htm"), "Can't open file: " + h.Path("zero.htm") + notRegular},
        {h.Path("huge.htm"), "Can't open file: " + h.Path("huge.htm") +
                                 ": it is too large to open: 1073741825 bytes, more than the "
                                 "1073741824 bytes that can be held."},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(h.editor->OpenDocumentFile(c.path), nullptr);
        EXPECT_EQ(h.prompts.LastMessage(), c.message);
    }
    // Only the start-up window is left: a refused file leaves no empty window behind.
    EXPECT_EQ(h.ui.Open().size(), 1u);
}

TEST(ChooseAndOpenFile, SetsTheDialogAndRefusesLoadedFilesInAnyCase) {
    EditorHarness h;
    h.editor->StartUp("");
    const std::string path = h.Path("Index.htm");
    Spit(path, "<html>");
    // The scripted answer to the next file dialog: a path stands for a choice, nullopt for a
    // cancel.
    h.prompts.files = {path};
    h.editor->ChooseAndOpenFile();
    ASSERT_EQ(h.prompts.dialogs.size(), 1u);
    const FileDialogState& d = h.prompts.dialogs[0].state;
    EXPECT_EQ(d.Title, "Open File");
    EXPECT_EQ(d.FileName, "");
    EXPECT_EQ(d.Filter,
              "Hypertext(*.html)|*.html|Hypertext(*.htm)|*.htm|Hypertext(*.htm*)|*.htm|Map "
              "Files(*.map)|*.map|Text(*.txt)|*.txt");
    EXPECT_EQ(h.Active()->caption, path);
    EXPECT_EQ(h.Active()->text.text, "<html>");
    EXPECT_TRUE(h.editor->Recent().IsInRecentFiles(path));
    EXPECT_TRUE(h.editor->Projects().ProjectListContains(path));

    // With its window closed the file is still refused below, so the refusal does not depend on a
    // window showing it.
    h.Active()->RequestClose();
    std::string upper = path;
    // toupper is undefined for negative values, which a plain char can hold; hence the cast. On a
    // case-sensitive file system the upper-case path names no file, so "File Already Loaded" can
    // only come from a comparison made before opening.
    for (char& c : upper) c = char(std::toupper(static_cast<unsigned char>(c)));
    h.prompts.files = {upper};
    h.editor->ChooseAndOpenFile();
    EXPECT_EQ(h.prompts.LastMessage(), "File Already Loaded");
    EXPECT_EQ(h.ui.Open().size(), 1u);
}

TEST(ChooseAndOpenFile, AFileThatDidNotOpenJoinsNoList) {
    EditorHarness h;
    h.editor->StartUp("");
    const std::string path = h.Path("gone.htm");
    h.prompts.files = {path};
    h.editor->ChooseAndOpenFile();
    EXPECT_EQ(h.prompts.LastMessage(), "Can't open file: " + path);
    // Both lists may take the path only after the open has succeeded, or they would offer a file
    // that cannot be opened.
    EXPECT_FALSE(h.editor->Recent().IsInRecentFiles(path));
    EXPECT_FALSE(h.editor->Projects().ProjectListContains(path));
    h.prompts.files = {std::nullopt};
    h.editor->ChooseAndOpenFile();  // cancelled: nothing
    // Still the one message from the failed open.
    EXPECT_EQ(h.prompts.messages.size(), 1u);
}

TEST(SaveCommands, ProposeNamesAndAddTheTxtExtension) {
    EditorHarness h;
    h.editor->StartUp("");
    h.editor->NewDocument();  // Untitled:2
    h.prompts.files = {std::nullopt};
    // A document without a file makes plain Save ask for a name, starting from an empty one, while
    // Save As proposes "Hyper.htm".
    h.editor->SaveActiveDocument();
    EXPECT_EQ(h.prompts.dialogs.back().state.FileName, "");
    EXPECT_EQ(h.prompts.dialogs.back().state.Title, "Save");
    h.prompts.files = {std::nullopt};
    h.editor->SaveActiveDocumentAs();
    EXPECT_EQ(h.prompts.dialogs.back().state.FileName, "Hyper.htm");
    EXPECT_TRUE(h.settings.values.empty());  // cancelled Save As adds nothing

    const std::string typed = h.Path("notes");
    h.prompts.files = {typed};
    h.editor->SaveActiveDocumentAs();
    EXPECT_EQ(h.Active()->caption, typed + ".TXT");
    // An empty document that never had a file is saved as a single line end, unlike an empty file
    // opened and saved unedited, which stays empty.
    EXPECT_EQ(Slurp(typed + ".TXT"), "\r\n");
    EXPECT_TRUE(h.editor->Recent().IsInRecentFiles(typed + ".TXT"));
    h.prompts.files = {std::nullopt};
    h.editor->SaveActiveDocumentAs();
    // Once the document has a file, Save As proposes its full path, with the added extension, in
    // place of the default name.
    EXPECT_EQ(h.prompts.dialogs.back().state.FileName, typed + ".TXT");
}

TEST(SaveCommands, AFailedSaveAsJoinsNoRecentFiles) {
    EditorHarness h;
    h.editor->StartUp("");
    // The parent folder is never created, so the dialog succeeds and the save itself fails.
    const std::string bad = h.Path("missing/x.htm");
    h.prompts.files = {bad};
    h.editor->SaveActiveDocumentAs();
    EXPECT_FALSE(h.editor->Recent().IsInRecentFiles(bad));
    EXPECT_EQ(h.Active()->caption, "Untitled");
}

}  // namespace
}  // namespace tessary
