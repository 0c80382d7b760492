// What a document's listeners hear as the user works with it, and when they stop hearing.
#include "core/documents/document.h"

#include <gtest/gtest.h>

#include <fstream>

#include "core/documents/disk_changes.h"
#include "core/documents/document_encoding.h"
#include "core/shell/editor.h"
#include "core/shell/editor_commands.h"
#include "fakes/fake_editor.h"

namespace tessary {
namespace {

struct Recorder : DocumentListener {
    std::vector<std::string> heard;
    void PathChanged(const Document& d) override { heard.push_back("path " + d.Path()); }
    void EncodingChanged(const Document& d) override {
        heard.push_back("encoding " + std::string(EncodingLabel(d.Encoding())));
    }
    void ChangedFlagChanged(const Document& d) override {
        heard.push_back(d.Changed() ? "changed" : "unchanged");
    }
};

TEST(Document, ListenersHearPathEncodingAndChangedFlagOnce) {
    test::EditorHarness h;
    h.editor->StartUp("");
    test::FakeDocumentWindow* w = h.NewWindow();
    Document& d = w->document;
    EXPECT_EQ(d.Path(), "Untitled:2");
    EXPECT_FALSE(d.HasFile());
    EXPECT_EQ(d.Text(), &w->text);
    Recorder r;
    d.AddListener(r);

    w->Type("a");
    w->Type("b");  // already changed: nothing new to hear
    const std::string path = h.Path("page.htm");
    h.prompts.files = {path};
    h.editor->SaveActiveDocumentAs();
    EXPECT_EQ(w->caption, path);
    EXPECT_TRUE(d.HasFile());
    ASSERT_TRUE(ChangeActiveDocumentEncoding(*h.editor, kUtf8));
    h.editor->SaveActiveDocument();
    std::ofstream(path, std::ios::binary | std::ios::trunc) << "from outside";
    h.editor->Disk().Check(d);  // an unchanged document is read again at once
    EXPECT_EQ(w->text.text, "from outside");
    const std::vector<std::string> want = {"changed", "path " + path, "unchanged", "encoding utf-8",
                                           "encoding windows-1252"};
    EXPECT_EQ(r.heard, want);

    // Closed, the slot's next document starts afresh and its old listeners hear nothing more.
    r.heard.clear();
    w->RequestClose();
    test::FakeDocumentWindow* next = h.NewWindow();
    EXPECT_EQ(&next->document, &d);
    EXPECT_EQ(d.Path(), "Untitled:2");
    EXPECT_FALSE(d.Changed());
    EXPECT_FALSE(d.Disk());
    EXPECT_EQ(d.Encoding(), DocumentEncoding());
    next->Type("x");
    EXPECT_EQ(r.heard, std::vector<std::string>{});
}

TEST(Document, AListenerMayRemoveItselfWhileItIsTold) {
    Document d(1);
    d.Open("Untitled");
    struct Once : DocumentListener {
        Document* d = nullptr;
        int told = 0;
        void ChangedFlagChanged(const Document&) override {
            ++told;
            d->RemoveListener(*this);
        }
    } once;
    once.d = &d;
    Recorder after;
    d.AddListener(once);
    d.AddListener(after);
    d.SetChanged(true);
    d.SetChanged(false);
    EXPECT_EQ(once.told, 1);
    EXPECT_EQ(after.heard, (std::vector<std::string>{"changed", "unchanged"}));
}

// Undo and Redo coming back to the text last saved or read: unchanged again, and a file read
// without a line end at its end is written back as it was; but not where something beyond the
// text changed since (the encoding, a restored text), which no Undo takes back.
TEST(Document, BackAtTheSavePointIsUnchangedUnlessMoreThanTheTextChanged) {
    Document d(1);
    d.Open("page.htm");
    Recorder r;
    d.AddListener(r);
    d.TextEdited();  // the file's text filling the window
    d.SetChanged(false);
    d.SetTextAsRead(true);
    d.TextEdited();
    d.TextBackAtSavePoint();
    EXPECT_FALSE(d.Changed());
    EXPECT_TRUE(d.TextAsRead());

    d.TextEdited();
    d.SetChanged(false);  // saved: the saved text is no longer the one read
    d.TextEdited();
    d.TextBackAtSavePoint();
    EXPECT_FALSE(d.Changed());
    EXPECT_FALSE(d.TextAsRead());

    d.SetChanged(true);  // the encoding changed, say
    d.TextEdited();
    d.TextBackAtSavePoint();
    EXPECT_TRUE(d.Changed());
    d.SetChanged(false);
    d.TextEdited();
    d.TextBackAtSavePoint();
    EXPECT_FALSE(d.Changed());
    std::vector<std::string> want;
    for (int i = 0; i < 6; ++i) want.insert(want.end(), {"changed", "unchanged"});
    EXPECT_EQ(r.heard, want);
}

}  // namespace
}  // namespace tessary
