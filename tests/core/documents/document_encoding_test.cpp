// Switching a document between Windows-1252 and UTF-8: the text it shows, the bytes saved after.
#include "core/documents/document_encoding.h"

#include <gtest/gtest.h>

#include <fstream>

#include "core/documents/file_io.h"
#include "core/shell/editor.h"
#include "core/shell/editor_commands.h"
#include "fakes/fake_editor.h"

namespace tessary {
namespace {

using test::EditorHarness;

TEST(ChangeDocumentEncoding, AnUnchangedDocumentIsReadAgainFromItsBytes) {
    struct Case {
        const char* what;
        std::string file;
        DocumentEncoding to;
        std::string shown;     // the text after the switch
        bool changed;          // a save would write other bytes than the file holds
        std::string saved;     // what a save then writes
        DocumentEncoding now;  // the encoding after the switch
    } cases[] = {
        {"UTF-8 read as Windows-1252", "caf\xC3\xA9", kWindows1252, "caf\u00C3\u00A9", false,
         "caf\xC3\xA9", kWindows1252},
        {"mark read as Windows-1252", "\xEF\xBB\xBFx\xC3\xA9", kWindows1252,
         "\u00EF\u00BB\u00BFx\u00C3\u00A9", false, "\xEF\xBB\xBFx\xC3\xA9", kWindows1252},
        {"Windows-1252 read as UTF-8", "caf\xE9", kUtf8, "caf\xE9", false, "caf\xE9", kUtf8},
        // Only the encoding changed: the text still ends as the file did.
        {"ASCII to UTF-8 with a mark", "plain", kUtf8WithBom, "plain", true, "\xEF\xBB\xBFplain",
         kUtf8WithBom},
        {"mark dropped", "\xEF\xBB\xBFplain", kUtf8, "plain", true, "plain", kUtf8},
    };
    for (const Case& c : cases) {
        EditorHarness h;
        h.editor->StartUp("");
        const std::string path = h.Path("page.htm");
        std::ofstream(path, std::ios::binary) << c.file;
        DocumentWindow* w = h.editor->OpenDocumentFile(path);
        ASSERT_TRUE(w) << c.what;
        ASSERT_TRUE(ChangeDocumentEncoding(h.editor->Documents().Slot(w->Slot()), c.to, h.prompts))
            << c.what;
        EXPECT_EQ(std::string(w->Text().Text()), c.shown) << c.what;
        EXPECT_EQ(h.editor->Documents().Slot(w->Slot()).Changed(), c.changed) << c.what;
        EXPECT_EQ(h.editor->Documents().Slot(w->Slot()).Encoding(), c.now) << c.what;
        ASSERT_TRUE(h.editor->SaveDocument(*w, path)) << c.what;
        EXPECT_EQ(ReadWholeFile(path).bytes, c.saved) << c.what;
        EXPECT_TRUE(h.prompts.messages.empty()) << c.what << ": " << h.prompts.LastMessage();
    }
}

TEST(ChangeDocumentEncoding, AChangedDocumentKeepsItsCharactersOrIsRefused) {
    EditorHarness h;
    h.editor->StartUp("");
    const std::string path = h.Path("page.htm");
    h.Active()->document.SetPath(path);
    h.Active()->Type("caf\u00E9 \u20AC");
    // To UTF-8: the same characters, other bytes.
    ASSERT_TRUE(ChangeActiveDocumentEncoding(*h.editor, kUtf8));
    EXPECT_EQ(h.Active()->text.text, "caf\u00E9 \u20AC");
    EXPECT_TRUE(h.editor->Documents().Slot(1).Changed());
    ASSERT_TRUE(h.editor->SaveDocument(*h.Active(), path));
    EXPECT_EQ(ReadWholeFile(path).bytes, "caf\xC3\xA9 \xE2\x82\xAC\r\n");

    // Back, once the text fits again.
    h.Active()->Type(" \u65E5");
    EXPECT_FALSE(ChangeActiveDocumentEncoding(*h.editor, kWindows1252));
    EXPECT_EQ(h.prompts.LastMessage(),
              "The character U+65E5 \"\u65E5\" on line 1 cannot be stored in Windows-1252, so the "
              "document stays UTF-8.");
    EXPECT_EQ(h.prompts.messages.back().icon, MsgIcon::Exclamation);
    EXPECT_EQ(h.editor->Documents().Slot(1).Encoding(), kUtf8);
    h.Active()->text.SetText("caf\u00E9\r\nnew \u20AC");
    ASSERT_TRUE(ChangeActiveDocumentEncoding(*h.editor, kWindows1252));
    ASSERT_TRUE(h.editor->SaveDocument(*h.Active(), path));
    EXPECT_EQ(ReadWholeFile(path).bytes, "caf\xE9\r\nnew \x80\r\n");

    // A stray byte of a UTF-8 file has no Windows-1252 character to become.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << "<meta charset=utf-8>\r\n\xE9";
    DocumentWindow* w = h.editor->OpenDocumentFile(path);
    ASSERT_TRUE(w);
    Document& d = h.editor->Documents().Slot(w->Slot());
    d.SetChanged(true);
    EXPECT_FALSE(ChangeDocumentEncoding(d, kWindows1252, h.prompts));
    EXPECT_EQ(h.prompts.LastMessage(),
              "The text on line 2 holds bytes that are not UTF-8 characters, so the document "
              "stays UTF-8.");
    EXPECT_EQ(ActiveDocumentEncoding(*h.editor), kUtf8);
}

}  // namespace
}  // namespace tessary
