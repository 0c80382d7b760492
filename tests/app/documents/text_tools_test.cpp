// Unix To Dos, Import Text and Print from the document window's menus, offscreen.
#include "app/documents/text_tools.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QPlainTextEdit>
#include <QPrinterInfo>
#include <QPushButton>
#include <QTest>
#include <filesystem>
#include <fstream>

#include "app/app_harness.h"
#include "app/documents/frm_import.h"
#include "core/documents/file_io.h"
#include "fakes/fake_utility.h"

namespace tessary {
namespace {

using test::AppHarness;

// Drives the document window's conversion, import and print actions and checks the text, the
// changed flag and the recorded messages they leave. SetDoc gives a case its text with the changed
// flag off, so a later Changed reads the effect of the action. DocText and Changed look up the
// active window at the time of the call. Doubles for the converter and the printer go in through
// TextToolsState before the action runs, and file names for the open dialog are queued in the
// harness prompts.
std::string DocText(AppHarness& h) {
    return std::string(h.active()->target().Text());
}

bool Changed(AppHarness& h) {
    return h.active()->document().Changed();
}

void SetDoc(AppHarness& h, const std::string& text) {
    h.active()->target().SetText(text);
    // The flag is cleared after the text is set; the other way round, a text change that marks the
    // document would leave it on.
    h.active()->document().SetChanged(false);
}

TEST(TextToolsWindow, ToolsUnixToDosReplacesTheTextAndMarksTheDocument) {
    AppHarness h;
    test::FakeUtilityActivation activation;
    app::TextToolsState::For(*h.app).activation = &activation;
    SetDoc(h, "one\ntwo\n");
    QAction* item = h.active()->action("mnuUnxToDos");
    ASSERT_TRUE(item);
    EXPECT_EQ(item->text(), "Unix To &Dos");
    item->trigger();
    EXPECT_EQ(DocText(h), "one\r\ntwo\r\n");
    EXPECT_TRUE(Changed(h));
    EXPECT_TRUE(h.prompts.messages.empty());

    // The failure is planted on the object that the first run created, so this line has to come
    // after a successful trigger.
    activation.last->failure = "the server Quorlin32 did not answer";
    SetDoc(h, "a\nb");
    item->trigger();
    EXPECT_EQ(DocText(h), "a\nb");
    EXPECT_FALSE(Changed(h));
    EXPECT_EQ(h.prompts.LastMessage(),
              "Unix To Dos failed: the server Quorlin32 did not answer\n\nThe text is unchanged.");
    // The text is still "a\nb" from the failed run, so this run shows that the tool recovers by
    // itself.
    item->trigger();
    EXPECT_EQ(DocText(h), "a\r\nb");
    // Two creations for three runs fit one object that serves the first and the failing run, and a
    // new one made after the failure.
    EXPECT_EQ(activation.created, 2);
}

ImportTxtfrm* ImportDialog(AppHarness& h) {
    // Looks the dialog up by object name below the main window; null means that none is loaded,
    // which the test relies on after Close.
    return h.main().findChild<ImportTxtfrm*>("ImportTxtfrm");
}

TEST(TextToolsWindow, ImportTextReadsAFileAndPastesItInFrontOfTheSelection) {
    AppHarness h;
    const std::string file = h.Path("import.txt");
    // Binary mode keeps the CR LF bytes exactly as written. The temporary stream is closed at the
    // end of the statement, so the file is complete before the dialog reads it.
    std::ofstream(file, std::ios::binary) << "a\r\nb";
    SetDoc(h, "abc");
    h.active()->target().SetSelection(0, 3);

    h.active()->action("importtxtmnu")->trigger();
    ImportTxtfrm* d = ImportDialog(h);
    ASSERT_TRUE(d);
    EXPECT_TRUE(d->isVisible());
    EXPECT_FALSE(d->isModal());
    EXPECT_EQ(d->windowTitle(), "Import Text");
    EXPECT_FALSE(d->windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_EQ(d->cmdOpen->text(), "Open ");
    EXPECT_EQ(d->cmdPasteAll->text(), "Paste All");
    EXPECT_EQ(d->cmdClear->text(), "Clear");
    EXPECT_EQ(d->cmdClose->text(), "Close");

    // The name is queued before the click, because the faked open dialog takes its answer from
    // this list.
    h.prompts.files.push_back(file);
    QTest::mouseClick(d->cmdOpen, Qt::LeftButton);
    EXPECT_EQ(h.prompts.dialogs.back().state.Title, "Open File For Insert");
    // The file ends without a line end and the field gains one. FieldText gives CR LF, while
    // toPlainText separates lines with a bare "\n".
    EXPECT_EQ(d->FieldText(), "a\r\nb\r\n");
    EXPECT_EQ(d->Text1->toPlainText(), "a\nb\n");

    QTest::mouseClick(d->cmdPasteAll, Qt::LeftButton);
    // "abc" was selected as a whole and is still there: the paste goes in front of the selection
    // and does not replace it.
    EXPECT_EQ(DocText(h), "a\r\nb\r\nabc");
    // Six characters of pasted text and the three of "abc" put the caret at 9, behind the old
    // selection.
    EXPECT_EQ(h.active()->target().SelStart(), 9);
    EXPECT_EQ(h.active()->target().SelLength(), 0);
    EXPECT_TRUE(Changed(h));

    // A file over 32,000 bytes leaves the field as it was.
    std::ofstream(h.Path("big.txt"), std::ios::binary) << std::string(32001, 'x');
    // The file is 32,001 bytes long, one over the limit.
    h.prompts.files.push_back(h.Path("big.txt"));
    QTest::mouseClick(d->cmdOpen, Qt::LeftButton);
    EXPECT_EQ(h.prompts.LastMessage(), "File too large import");
    EXPECT_EQ(d->FieldText(), "a\r\nb\r\n");

    // Typed lines go in with CR LF.
    QTest::mouseClick(d->cmdClear, Qt::LeftButton);
    EXPECT_EQ(d->Text1->toPlainText(), "");
    QTest::keyClicks(d->Text1, "x");
    QTest::keyClick(d->Text1, Qt::Key_Return);
    QTest::keyClicks(d->Text1, "y");
    // Typed text gets no line end added after its last line, unlike text read from a file.
    EXPECT_EQ(d->FieldText(), "x\r\ny");

    // Escape does not close it; Close does, and its text is gone.
    QTest::keyClick(d, Qt::Key_Escape);
    EXPECT_TRUE(d->isVisible());
    QTest::mouseClick(d->cmdClose, Qt::LeftButton);
    // Pending work of the closing gets its turn before the lookup expects null.
    AppHarness::Settle();
    EXPECT_EQ(ImportDialog(h), nullptr);
    EXPECT_TRUE(h.main().isEnabled());
    h.active()->action("importtxtmnu")->trigger();
    ASSERT_TRUE(ImportDialog(h));
    EXPECT_EQ(ImportDialog(h)->Text1->toPlainText(), "");
}

// A printer that accepts the job and records it. PrintLine copies the view into a string of its
// own, since the viewed characters need not outlive the call.
struct RecordingPrinter : LinePrinter {
    std::vector<std::string> lines;
    bool ended = false;
    bool Available(std::string&) override { return true; }
    bool BeginJob(std::string&) override { return true; }
    void PrintLine(std::string_view l) override { lines.emplace_back(l); }
    void EndJob() override { ended = true; }
};

TEST(TextToolsWindow, PrintSendsTheLinesAndShowsTheFileSize) {
    AppHarness h;
    RecordingPrinter printer;
    app::TextToolsState::For(*h.app).printer = &printer;
    SetDoc(h, "abc\r\ndef");
    h.active()->action("prntmnu")->trigger();
    EXPECT_EQ(printer.lines, (std::vector<std::string>{"abc", "def"}));
    EXPECT_TRUE(printer.ended);
    // The message is the size of the temporary file: "abc", CR LF and "def" make 8 bytes, and the
    // line end written after the last line makes 10.
    EXPECT_EQ(h.prompts.LastMessage(), "10");
    EXPECT_EQ(ReadWholeFile(h.Path("bin/temp.tmp")).bytes, "abc\r\ndef\r\n");
}

TEST(TextToolsWindow, PrintWithoutAPrinterSaysSoAndChangesNothing) {
    // No recording printer is set here, so the test depends on the machine; with a default printer
    // present the refusal could not be seen.
    if (!QPrinterInfo::defaultPrinter().isNull()) GTEST_SKIP() << "this machine has a printer";
    AppHarness h;
    SetDoc(h, "abc");
    h.active()->action("prntmnu")->trigger();
    EXPECT_EQ(h.prompts.LastMessage(),
              "The document cannot be printed: no default printer is set up.");
    // The refusal comes before the temporary file is written, whereas a successful print leaves
    // that file behind.
    EXPECT_FALSE(std::filesystem::exists(h.Path("bin/temp.tmp")));
    EXPECT_EQ(DocText(h), "abc");
    EXPECT_FALSE(Changed(h));
}

}  // namespace
}  // namespace tessary
