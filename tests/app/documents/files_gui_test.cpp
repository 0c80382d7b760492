// Files through the real editing control: every byte survives, and Enter types the document's own
// line end.
#include <Qsci/qsciscintilla.h>
#include <gtest/gtest.h>

#include <QTest>
#include <fstream>

#include "app/app_harness.h"
#include "common/line_ends.h"
#include "core/documents/disk_changes.h"
#include "core/documents/file_io.h"
#include "core/shell/editor.h"

namespace tessary {
namespace {

using test::AppHarness;

// Writes files as raw bytes, opens them in the real control, saves them and compares the bytes on
// disk; it also types Enter to see which line end the document uses. An unedited save must give
// back the same bytes, while a save after typing may add a final line end. Enter uses the kind
// that leads among the line ends in the text at that moment, and CR LF when none leads. Tests that
// open several files discard each window and settle before the next, since they reuse one path.
TEST(FilesInTheControl, EveryByteAndEveryLineEndSurvivesARoundTrip) {
    AppHarness h;
    std::string bytes = "a\nb\rc\r\n";
    // The counter is an int because a char could not reach 256, and the loop would not end.
    for (int i = 0; i < 256; ++i) bytes += char(i);
    // The length is given because the constructor would otherwise stop at the first NUL. The text
    // ends in x, so the comparison below also shows that saving an unedited file adds no line end.
    bytes += std::string("\0\0x", 3);
    const std::string path = h.Path("binary.htm");
    std::ofstream(path, std::ios::binary) << bytes;
    auto* w = static_cast<frmNotePad*>(h.editor().OpenDocumentFile(path));
    ASSERT_TRUE(w);
    EXPECT_EQ(w->windowTitle().toStdString(), path);
    EXPECT_FALSE(h.editor().Documents().Slot(2).Changed());
    h.editor().SaveActiveDocument();
    EXPECT_TRUE(h.prompts.messages.empty());
    EXPECT_EQ(ReadWholeFile(path).bytes, bytes);
}

// Each file is opened into the control, shown with its own characters, and saved unchanged: the
// same bytes. Typed into, it ends with a line end (CR LF where the text had none) and stays so.
TEST(FilesInTheControl, EachEncodingRoundTripsByteForByte) {
    AppHarness h;
    std::string high;
    for (int i = 0x80; i < 0x100; ++i) high += char(i);
    std::string big;
    // Two lines in three end with CR LF and the third with LF. The size is tested only between
    // whole lines, so the text ends with a line end.
    for (int i = 0; big.size() < 10'000'000; ++i)
        big += i % 3 ? "<p>caf\xC3\xA9 \xE2\x82\xAC " + std::to_string(i) + "</p>\r\n"
                     : "<li>\xE6\x97\xA5\xE6\x9C\xAC\n";
    // Plain ASCII with no declaration counts as kWindows1252, while a declaration makes it kUtf8
    // even when a byte does not fit. The shown text is compared as UTF-8 in each case.
    struct Case {
        const char* what;
        std::string bytes;
        DocumentEncoding encoding;
        std::string shown;  // a piece of the text the window shows
    } cases[] = {
        {"UTF-8 with mark", "\xEF\xBB\xBF<p>caf\xC3\xA9 \xE2\x82\xAC</p>\r\n", kUtf8WithBom,
         "<p>caf\u00E9 \u20AC"},
        {"UTF-8", "<p>\xE2\x80\x9Cq\xE2\x80\x9D \xF0\x9F\x98\x80</p>", kUtf8,
         "\u201Cq\u201D \U0001F600"},
        {"declaration only", "<head><meta charset=\"utf-8\"></head><body>plain</body>", kUtf8,
         "<head>"},
        {"declaration and a stray byte", "<meta charset=utf-8>caf\xE9\r\n", kUtf8, "caf"},
        {"Windows-1252, bytes 0x80-0xFF", "caf\xE9 " + high, kWindows1252, "caf\u00E9 \u20AC"},
        {"ASCII", "<p>plain</p>\r\n", kWindows1252, "<p>plain</p>"},
        {"mixed line ends", "a\r\nb\nc\r\xC3\xA9\n\r\r\n", kUtf8, "c\r\u00E9\n\r"},
        {"10 MB", big, kUtf8, "\u65E5\u672C\n"},
    };
    const std::string path = h.Path("page.htm");
    for (const Case& c : cases) {
        std::ofstream(path, std::ios::binary | std::ios::trunc) << c.bytes;
        DocumentWindow* w = h.editor().OpenDocumentFile(path);
        ASSERT_TRUE(w) << c.what;
        const int slot = w->Slot();
        EXPECT_EQ(h.editor().Documents().Slot(slot).Encoding(), c.encoding) << c.what;
        EXPECT_NE(w->Text().Text().find(c.shown), std::string_view::npos) << c.what;
        EXPECT_NE(w->Text().Text().substr(0, 3), kUtf8Bom) << c.what;
        h.editor().SaveActiveDocument();
        // Compared inside EXPECT_TRUE so that a failure prints the case's name rather than
        // megabytes of text.
        EXPECT_TRUE(ReadWholeFile(path).bytes == c.bytes) << c.what;
        EXPECT_FALSE(h.editor().Documents().Slot(slot).Changed()) << c.what;
        QTest::keyClicks(static_cast<frmNotePad*>(w)->text1(), "x");
        h.editor().SaveActiveDocument();
        const std::string edited = ReadWholeFile(path).bytes;
        // A byte order mark stays in front of the typed x, so the comparison starts after it: at 3
        // with a mark, at 0 without.
        const std::size_t body = c.encoding.bom ? kUtf8Bom.size() : 0;
        EXPECT_TRUE(edited.substr(body, 1) == "x" &&
                    edited.substr(body + 1, c.bytes.size() - body) == c.bytes.substr(body))
            << c.what;
        // One byte for the x, and two for CR LF if the text had no final line end. The
        // Windows-1252 case grows from 5 + 128 = 133 to 136 bytes.
        EXPECT_EQ(edited.size(), c.bytes.size() + 1 + (EndsWithLineEnd(c.bytes) ? 0 : 2)) << c.what;
        w->Discard();
        AppHarness::Settle();
        // Opening the edited file and saving it again shows that the final line end is added once,
        // not at each save.
        w = h.editor().OpenDocumentFile(path);
        ASSERT_TRUE(w) << c.what;
        h.editor().SaveActiveDocument();
        EXPECT_TRUE(ReadWholeFile(path).bytes == edited) << c.what;
        w->Discard();
        AppHarness::Settle();  // the window is gone before the next opens or the test ends
    }
    EXPECT_TRUE(h.prompts.messages.empty()) << h.prompts.LastMessage();
}

// Types at the caret and returns the whole text; the z marks where the new line end stops. The
// line end typed stays in the document and counts in later calls.
std::string TypeLine(frmNotePad* w) {
    QTest::keyClick(w->text1(), Qt::Key_Return);
    QTest::keyClicks(w->text1(), "z");
    return std::string(w->Text().Text());
}

TEST(FilesInTheControl, EnterTypesTheLineEndMostLinesOfTheDocumentEndWith) {
    AppHarness h;
    QTest::keyClicks(h.active()->text1(), "ab");
    EXPECT_EQ(TypeLine(h.active()), "ab\r\nz");  // a new document

    const struct {
        const char* what;
        std::string file, typed;
    } cases[] = {
        {"LF", "a\nb\n", "\n"},
        {"CR", "a\rb\r", "\r"},
        {"CR LF", "a\r\nb\r\n", "\r\n"},
        {"mostly LF", "a\nb\nc\r\n", "\n"},
        {"mixed, no kind is most", "a\nb\r\nc\r", "\r\n"},
        {"as many LF as CR LF", "a\nb\r\n", "\r\n"},
        {"one line", "abc", "\r\n"},
    };
    const std::string path = h.Path("page.htm");
    for (const auto& c : cases) {
        std::ofstream(path, std::ios::binary | std::ios::trunc) << c.file;
        auto* w = static_cast<frmNotePad*>(h.editor().OpenDocumentFile(path));
        ASSERT_TRUE(w) << c.what;
        // The file opens with the caret at its start; the expected text has the new line at the
        // end.
        w->target().SetSelection(w->target().Length(), 0);
        EXPECT_EQ(TypeLine(w), c.file + c.typed + "z") << c.what;
        w->Discard();
        AppHarness::Settle();
    }
}

// The kind follows the text as it changes: an edit that splits a CR LF, a paste, an undo, and a
// reload of a file written outside.
TEST(FilesInTheControl, EnterFollowsTheDocumentsLineEndsAsItChanges) {
    AppHarness h;
    const std::string path = h.Path("page.htm");
    // Two CR LF and two LF are a tie, which would give CR LF. The edit below breaks up one CR LF,
    // so LF leads with three of five.
    std::ofstream(path, std::ios::binary) << "a\r\nb\r\nc\nd\n";
    auto* w = static_cast<frmNotePad*>(h.editor().OpenDocumentFile(path));
    ASSERT_TRUE(w);
    w->target().SetSelection(2, 0);  // between the first CR and its LF: now CR, LF, CR LF, LF, LF
    QTest::keyClicks(w->text1(), "x");
    EXPECT_EQ(TypeLine(w), "a\rx\nz\nb\r\nc\nd\n");

    w->target().SetText("1\n2\n");
    w->target().SetSelection(4, 0);
    // Three CR LF outnumber the two LF until the undo takes them back, so Enter must type LF
    // again.
    w->target().ReplaceSelection("3\r\n4\r\n5\r\n");
    w->text1()->undo();
    ASSERT_EQ(std::string(w->Text().Text()), "1\n2\n");
    EXPECT_EQ(TypeLine(w), "1\n2\n\nz");
    // Now four CR LF stand against three LF, one of which the last call typed, so the kind changes
    // to CR LF.
    w->target().ReplaceSelection("3\r\n4\r\n5\r\n6\r\n");
    EXPECT_EQ(TypeLine(w), "1\n2\n\nz3\r\n4\r\n5\r\n6\r\n\r\nz");

    // Saved first, so the window holds no unsaved edits when the file changes outside. The check
    // is then called directly, and the reloaded text has only CR.
    h.editor().SaveActiveDocument();
    std::ofstream(path, std::ios::binary | std::ios::trunc) << "written\routside\r";
    h.editor().Disk().Check(h.editor().Documents().Slot(w->Slot()));
    ASSERT_EQ(std::string(w->Text().Text()), "written\routside\r");
    w->target().SetSelection(w->target().Length(), 0);
    EXPECT_EQ(TypeLine(w), "written\routside\r\rz");
}

}  // namespace
}  // namespace tessary
