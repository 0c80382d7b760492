// Check HTML and Check Links in the running editor, offscreen: the rows lead to the right text in
// the right window, indicators mark the places, and a document may go while it is checked.
#include "app/analysis/check_window.h"

#include <Qsci/qsciscintilla.h>
#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTreeWidget>
#include <filesystem>
#include <fstream>

#include "app/app_harness.h"
#include "app/dialog_checks.h"

namespace tessary {
namespace {

using test::AppHarness;

// Waits for the running check; a generous bound only keeps a broken build from hanging.
void WaitForCheck(frmCheck& w) {
    if (!w.Running()) return;
    QSignalSpy spy(&w, &frmCheck::checkFinished);
    ASSERT_TRUE(spy.wait(60000));
}

long IndicatorAt(frmNotePad* w, int indicator, long pos) {
    return w->text1()->SendScintilla(QsciScintillaBase::SCI_INDICATORVALUEAT, indicator, pos);
}

// The check knows the encoding the document is saved in, so a head that declares another is listed.
TEST(CheckWindow, ADeclaredCharsetOtherThanTheDocumentsEncodingIsListed) {
    AppHarness h;
    const std::string path = h.Path("page.htm");
    std::ofstream(path, std::ios::binary)
        << "<!DOCTYPE html>\n<html><head><meta charset=\"windows-1252\"><title>t</title></head>"
           "<body>\n<p>\xE2\x82\xAC</p>\n</body></html>\n";
    ASSERT_TRUE(h.editor().OpenDocumentFile(path));
    h.active()->action("checkhtmlmnu")->trigger();
    frmCheck* form = frmCheck::Loaded();
    ASSERT_NE(form, nullptr);
    WaitForCheck(*form);
    ASSERT_EQ(form->results()->topLevelItemCount(), 1);
    QTreeWidgetItem* row = form->results()->topLevelItem(0);
    EXPECT_EQ(row->text(2), "Warning");
    EXPECT_EQ(row->text(3),
              "The document declares the charset \"windows-1252\" but is saved as UTF-8.");
}

// 100,000 nested divs once overflowed the check thread's stack and took the editor down; the
// window now lists the place past which the text is not checked, and leads to it.
TEST(CheckWindow, DeeplyNestedTextIsListedAsNestedTooDeeply) {
    AppHarness h;
    frmNotePad* checked = h.active();
    std::string text = "<!DOCTYPE html>\r\n<html><head><title>t</title></head><body>\r\n";
    for (int i = 0; i < 100000; ++i) text += "<div>\r\n";
    text += "x";
    for (int i = 0; i < 100000; ++i) text += "</div>";
    checked->target().SetText(text);
    checked->action("checkhtmlmnu")->trigger();
    frmCheck* form = frmCheck::Loaded();
    ASSERT_NE(form, nullptr);
    WaitForCheck(*form);
    ASSERT_EQ(form->results()->topLevelItemCount(), 1);
    QTreeWidgetItem* row = form->results()->topLevelItem(0);
    EXPECT_EQ(row->text(0), "4097");
    EXPECT_EQ(row->text(2), "Error");
    EXPECT_EQ(row->text(3), "nested too deeply to check past line 4097");
    form->Choose(row);
    EXPECT_EQ(checked->text1()->SendScintilla(QsciScintillaBase::SCI_LINEFROMPOSITION,
                                              checked->target().SelStart()),
              4096);
    EXPECT_EQ(checked->target().SelText(), "<div>");
}

TEST(CheckWindow, ChoosingARowSelectsThePlaceInTheCheckedDocumentsWindow) {
    AppHarness h;
    frmNotePad* checked = h.active();
    const std::string text =
        "<!DOCTYPE html>\r\n<html><head><title>t</title></head><body>\r\n"
        "<p>\t\xc3\xa9\r<foo>x</foo></p>\r\n</body></html>";
    checked->target().SetText(text);
    QAction* checkHtml = checked->action("checkhtmlmnu");
    ASSERT_NE(checkHtml, nullptr);
    EXPECT_EQ(checkHtml->text(), "Check &HTML");
    checkHtml->trigger();
    frmCheck* form = frmCheck::Loaded();
    ASSERT_NE(form, nullptr);
    WaitForCheck(*form);
    QTreeWidget* list = form->results();
    ASSERT_EQ(list->topLevelItemCount(), 3);
    QTreeWidgetItem* first = list->topLevelItem(0);
    EXPECT_EQ(first->text(0), "4");
    EXPECT_EQ(first->text(1), "1");
    EXPECT_EQ(first->text(2), "Error");
    EXPECT_EQ(first->text(3), "<foo> is not recognized!");
    EXPECT_EQ(form->summary()->text(), "Check HTML: 1 errors, 2 warnings.");
    EXPECT_LE(form->frameGeometry().width(), 1280);
    EXPECT_LE(form->frameGeometry().height(), 800);
    test::ExpectTabFollowsTheLayout(form);
    test::ExpectNamedControls(form);
    EXPECT_EQ(checked->target().Text(), text);  // the check never changes the document
    const long foo = long(text.find("<foo>"));
    EXPECT_EQ(IndicatorAt(checked, frmCheck::kErrorIndicator, foo), 1);
    EXPECT_EQ(IndicatorAt(checked, frmCheck::kErrorIndicator, foo - 1), 0);

    // Another document is active when the row is chosen.
    h.editor().NewDocument();
    AppHarness::Settle();
    ASSERT_NE(h.active(), checked);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(first).center());
    AppHarness::Settle();
    EXPECT_EQ(h.active(), checked);
    EXPECT_EQ(checked->target().SelText(), "<foo>");
    EXPECT_EQ(checked->target().SelStart(), foo);

    // An edit at the place takes its mark away and makes the rows out of date.
    checked->target().SetSelection(foo + 2, 0);
    checked->target().ReplaceSelection("z");
    AppHarness::Settle();
    EXPECT_EQ(IndicatorAt(checked, frmCheck::kErrorIndicator, foo), 0);
    EXPECT_TRUE(form->OutOfDate());
    EXPECT_EQ(form->summary()->text().left(8), "Out of d");

    // Check Links of a document without a file resolves nothing and says so.
    checked->action("checklinksmnu")->trigger();
    WaitForCheck(*form);
    EXPECT_EQ(form->summary()->text(),
              "Check Links: the document has not been saved, so no link was resolved "
              "(0 references, 0 local ones not checked, 0 external).");

    // Closing the window gives the checked document back its focus.
    h.windows().back()->Show();
    AppHarness::Settle();
    ASSERT_NE(h.active(), checked);
    form->close();
    AppHarness::Settle();
    EXPECT_EQ(h.active(), checked);
}

TEST(CheckWindow, AWindows1252FileIsCheckedAtTheRightCharactersAndItsLinksFromItsFolder) {
    AppHarness h;
    std::filesystem::create_directories(h.root / "site" / "img");
    std::ofstream(h.root / "site" / "img" / "a.gif");
    const std::string path = h.Path("site/page.html");
    // e acute, left and right double quotes and a euro sign, one byte each in the file.
    std::ofstream(path, std::ios::binary)
        << "<p>Caf\xe9 \x93x\x94 \x80\t<foo>y</foo> <img src=\"img/a.gif\" alt=\"\">"
           "<a href=\"img\\b.gif\">b</a></p>\r\n";
    h.editor().OpenDocumentFile(path);
    AppHarness::Settle();
    frmNotePad* doc = h.active();
    ASSERT_NE(doc, nullptr);
    ASSERT_EQ(doc->Caption(), path);

    doc->action("checkhtmlmnu")->trigger();
    frmCheck* form = frmCheck::Loaded();
    ASSERT_NE(form, nullptr);
    WaitForCheck(*form);
    QTreeWidget* list = form->results();
    QTreeWidgetItem* unknown = nullptr;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        if (list->topLevelItem(i)->text(3) == "<foo> is not recognized!")
            unknown = list->topLevelItem(i);
    ASSERT_NE(unknown, nullptr);
    EXPECT_EQ(unknown->text(0), "1");
    EXPECT_EQ(unknown->text(1), "15");
    form->Choose(unknown);
    EXPECT_EQ(doc->target().SelText(), "<foo>");

    doc->action("checklinksmnu")->trigger();
    WaitForCheck(*form);
    ASSERT_EQ(list->topLevelItemCount(), 1);
    EXPECT_EQ(list->topLevelItem(0)->text(3),
              QString::fromStdString("Missing file: " + h.Path("site/img/b.gif") +
                                     " (href=\"img\\b.gif\")"));
    form->Choose(list->topLevelItem(0));
    EXPECT_EQ(doc->target().SelText(), "img\\b.gif");
}

TEST(CheckWindow, ClosingOrEditingTheDocumentDuringACheckIsSafe) {
    AppHarness h;
    frmNotePad* doc = h.active();
    std::string big = "<html><body>\r\n";
    while (big.size() < 1u << 20) big += "<p><foo>x</foo> <a href=\"x.html\">x</a></p>\r\n";
    doc->target().SetText(big);

    // Edited while the check runs: the rows come, marked out of date, and nothing is marked.
    doc->action("checkhtmlmnu")->trigger();
    frmCheck* form = frmCheck::Loaded();
    ASSERT_NE(form, nullptr);
    doc->target().SetSelection(0, 0);
    doc->target().ReplaceSelection("x");
    WaitForCheck(*form);
    EXPECT_TRUE(form->OutOfDate());
    EXPECT_GT(form->results()->topLevelItemCount(), 0);
    EXPECT_EQ(IndicatorAt(doc, frmCheck::kErrorIndicator, long(big.find("<foo>")) + 1), 0);

    // Closed while the check runs: the results say so and choosing a row does nothing.
    doc->action("checkhtmlmnu")->trigger();
    ASSERT_TRUE(form->Running());
    doc->document().SetChanged(false);
    doc->RequestClose();
    AppHarness::Settle();
    WaitForCheck(*form);
    EXPECT_EQ(form->summary()->text().left(31), "The checked document was closed");
    ASSERT_GT(form->results()->topLevelItemCount(), 0);
    form->Choose(form->results()->topLevelItem(0));

    // Cancelled: the window says so, and a later check still works.
    h.editor().NewDocument();
    AppHarness::Settle();
    frmNotePad* next = h.active();
    ASSERT_NE(next, nullptr);
    next->target().SetText(big);
    next->action("checklinksmnu")->trigger();
    form->cancelButton()->click();
    EXPECT_FALSE(form->Running());
    EXPECT_EQ(form->summary()->text(), "Check Links was cancelled.");
    next->action("checkhtmlmnu")->trigger();
    WaitForCheck(*form);
    EXPECT_EQ(form->summary()->text().left(11), "Check HTML:");
}

}  // namespace
}  // namespace tessary
