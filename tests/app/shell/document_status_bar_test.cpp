// The status bar of the main window follows the active document: caret place, selection,
// encoding and unsaved changes, for a table of files and caret places; and the line-number margin.
#include "app/shell/document_status_bar.h"

#include <Qsci/qsciscintilla.h>
#include <gtest/gtest.h>

#include <QAction>
#include <QTest>
#include <fstream>

#include "app/app_harness.h"
#include "app/documents/document_comforts.h"
#include "app/documents/line_number_margin.h"
#include "core/documents/document_encoding.h"
#include "core/shell/editor_commands.h"

namespace tessary {
namespace {

using test::AppHarness;
using B = QsciScintillaBase;

app::DocumentStatusBar* Bar(AppHarness& h) {
    return h.main().findChild<app::DocumentStatusBar*>("sbrDocument");
}

frmNotePad* Open(AppHarness& h, const std::string& name, const std::string& bytes) {
    const std::string path = h.Path(name);
    std::ofstream(path, std::ios::binary) << bytes;
    return static_cast<frmNotePad*>(h.editor().OpenDocumentFile(path));
}

TEST(DocumentStatusBar, FollowsTheCaretTheSelectionAndTheActiveDocument) {
    AppHarness h;
    h.main().show();
    ASSERT_TRUE(Bar(h));
    struct Case {
        std::string file, bytes;
        Pos start, length;  // the selection in bytes; the caret stands at its end
        std::string position, selected, encoding, lineEnds;
    } cases[] = {
        {"crlf.htm", "<p>\r\nab\r\ncd", 9, 0, "Line 3, Column 1", "", "Windows-1252", "CR LF"},
        {"lf.htm", "<p>\nab\ncd", 6, 2, "Line 3, Column 2", "2 selected", "Windows-1252", "LF"},
        {"mixed.htm", "a\r\nb\nc\rd", 7, 1, "Line 4, Column 2", "1 selected", "Windows-1252",
         "Mixed"},
        {"cr.htm", "a\rb", 3, 0, "Line 2, Column 2", "", "Windows-1252", "CR"},
        // Columns and the selection count characters, not bytes.
        {"utf8.htm", "caf\xC3\xA9\n\xE2\x82\xAC\xE2\x82\xAC x", 6, 7, "Line 2, Column 4",
         "3 selected", "UTF-8", "LF"},
        {"bom.htm", "\xEF\xBB\xBFz", 1, 0, "Line 1, Column 2", "", "UTF-8 with byte-order mark",
         "CR LF"},
    };
    for (const Case& c : cases) {
        frmNotePad* w = Open(h, c.file, c.bytes);
        ASSERT_TRUE(w) << c.file;
        w->target().SetSelection(c.start, c.length);
        QCoreApplication::processEvents();
        const StatusTexts t = Bar(h)->Texts();
        EXPECT_EQ(t.position, c.position) << c.file;
        EXPECT_EQ(t.selection, c.selected) << c.file;
        EXPECT_EQ(t.encoding, c.encoding) << c.file;
        EXPECT_EQ(t.lineEnds, c.lineEnds) << c.file;
        EXPECT_EQ(t.changed, "") << c.file;
    }

    // Typing marks it changed and moves the column; arrows move it back, one character each.
    frmNotePad* w = h.active();
    w->target().SetSelection(w->target().Length(), 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(Bar(h)->Texts().position, "Line 1, Column 2");
    w->target().ReplaceSelection("\xC3\xA9\xC3\xA9");
    QCoreApplication::processEvents();
    EXPECT_EQ(Bar(h)->Texts().position, "Line 1, Column 4");
    EXPECT_EQ(Bar(h)->Texts().changed, "Modified");
    // A line end of another kind makes them mixed, at once; taking it back, not any more.
    w->target().ReplaceSelection("\n");
    QCoreApplication::processEvents();
    EXPECT_EQ(Bar(h)->Texts().lineEnds, "LF");  // the BOM file had none: now one LF
    w->target().ReplaceSelection("\r\n");
    QCoreApplication::processEvents();
    EXPECT_EQ(Bar(h)->Texts().lineEnds, "Mixed");
    w->target().SetSelection(w->target().Length() - 3, 3);
    w->target().ReplaceSelection("");
    QCoreApplication::processEvents();
    EXPECT_EQ(Bar(h)->Texts().lineEnds, "CR LF");
    EXPECT_EQ(Bar(h)->Texts().position, "Line 1, Column 4");
    QTest::keyClick(w->text1(), Qt::Key_Left, Qt::ShiftModifier);
    QTest::keyClick(w->text1(), Qt::Key_Left, Qt::ShiftModifier);
    QCoreApplication::processEvents();
    EXPECT_EQ(Bar(h)->Texts().position, "Line 1, Column 2");
    EXPECT_EQ(Bar(h)->Texts().selection, "2 selected");
    QTest::keyClick(w->text1(), Qt::Key_Home, Qt::ShiftModifier);
    QCoreApplication::processEvents();
    EXPECT_EQ(Bar(h)->Texts().selection, "3 selected");

    // Another window brings its own texts; the last one closed leaves the bar empty.
    w->document().SetChanged(false);
    QCoreApplication::processEvents();
    EXPECT_EQ(Bar(h)->Texts().changed, "");
    h.windows().front()->Show();
    QCoreApplication::processEvents();
    EXPECT_EQ(Bar(h)->Texts().encoding, "Windows-1252");
    for (frmNotePad* np : h.windows()) np->Discard();
    AppHarness::Settle();
    EXPECT_EQ(Bar(h)->Texts().position, "");
}

std::string Bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Undo and Redo to the text last saved or read: "Modified" goes and comes back, and the close
// prompt agrees; a file read without a line end at its end and saved after Undo is written back
// byte for byte.
TEST(DocumentStatusBar, ModifiedFollowsUndoAndRedoToTheSavedText) {
    AppHarness h;
    h.main().show();
    frmNotePad* w = Open(h, "page.htm", "<p>a</p>");
    ASSERT_TRUE(w);
    const std::string path = w->document().Path();
    auto changed = [&] {
        QCoreApplication::processEvents();
        return Bar(h)->Texts().changed;
    };
    auto run = [&](const char* item) { w->action(item)->trigger(); };
    auto closePrompts = [&] {
        const std::size_t before = h.prompts.messages.size();
        h.prompts.answers = {MsgAnswer::Cancel};
        w->RequestClose();
        h.prompts.answers.clear();
        return h.prompts.messages.size() - before;
    };

    QTest::keyClicks(w->text1(), "x");
    EXPECT_EQ(changed(), "Modified");
    run("mnuEUndo");
    EXPECT_EQ(changed(), "");
    run("mnuERedo");
    EXPECT_EQ(changed(), "Modified");
    EXPECT_EQ(closePrompts(), 1u);
    EXPECT_EQ(h.prompts.LastMessage(),
              "The text in [" + path + "] has changed.\n\rDo you want to save the changes?");

    // Saved, the save is the point to come back to; the text as read is not any more.
    h.editor().SaveActiveDocument();
    EXPECT_EQ(Bytes(path), "x<p>a</p>\r\n");
    EXPECT_EQ(changed(), "");
    run("mnuEUndo");
    EXPECT_EQ(changed(), "Modified");
    run("mnuERedo");
    EXPECT_EQ(changed(), "");
    run("mnuEUndo");
    EXPECT_EQ(changed(), "Modified");
    EXPECT_EQ(w->target().Text(), "<p>a</p>");
    EXPECT_EQ(closePrompts(), 1u);

    // Back at the text as read, a save writes the file's bytes again.
    w->Discard();
    AppHarness::Settle();
    std::ofstream(path, std::ios::binary | std::ios::trunc) << "<p>a</p>";
    w = static_cast<frmNotePad*>(h.editor().OpenDocumentFile(path));
    ASSERT_TRUE(w);
    QTest::keyClicks(w->text1(), "yz");
    run("mnuEUndo");
    EXPECT_EQ(changed(), "");
    h.editor().SaveActiveDocument();
    EXPECT_EQ(Bytes(path), "<p>a</p>");
    // A change beyond the text stays one after the edits are taken back.
    QTest::keyClicks(w->text1(), "q");
    ASSERT_TRUE(ChangeActiveDocumentEncoding(h.editor(), kUtf8));
    run("mnuEUndo");
    EXPECT_EQ(w->target().Text(), "<p>a</p>");
    EXPECT_EQ(changed(), "Modified");
    EXPECT_EQ(closePrompts(), 1u);
    // Saved again and edited, Undo back to it closes the window without a question.
    h.editor().SaveActiveDocument();
    QTest::keyClicks(w->text1(), "r");
    run("mnuEUndo");
    EXPECT_EQ(changed(), "");
    const std::size_t open = h.windows().size();
    EXPECT_EQ(closePrompts(), 0u);
    AppHarness::Settle();
    EXPECT_EQ(h.windows().size(), open - 1);
}

TEST(DocumentStatusBar, ItAndTheLineNumbersCanBeSwitchedOff) {
    AppHarness h;
    h.main().show();
    frmNotePad* w = h.active();
    app::LineNumberMargin& margin = app::DocumentComforts::Of(*w)->lineNumbers();
    const int three = margin.Width();
    EXPECT_GT(three, 0);
    std::string lines;
    for (int i = 0; i < 12345; ++i) lines += "x\r\n";
    w->target().SetText(lines);
    QCoreApplication::processEvents();
    EXPECT_GT(margin.Width(), three);  // five digits need more room than three
    EXPECT_EQ(w->text1()->SendScintilla(B::SCI_GETMARGINTYPEN, 0L), long(B::SC_MARGIN_NUMBER));

    w->action("viewlinenumbersmnu")->trigger();
    EXPECT_EQ(margin.Width(), 0);
    EXPECT_TRUE(Bar(h)->isVisibleTo(&h.main()));
    w->action("viewstatusbarmnu")->trigger();
    EXPECT_FALSE(Bar(h)->isVisibleTo(&h.main()));
    // A window opened now follows the choices.
    auto* other = static_cast<frmNotePad*>(h.editor().NewDocument());
    EXPECT_EQ(app::DocumentComforts::Of(*other)->lineNumbers().Width(), 0);
    other->action("viewstatusbarmnu")->trigger();
    EXPECT_TRUE(Bar(h)->isVisibleTo(&h.main()));
}

}  // namespace
}  // namespace tessary
