// QuickCheck in the real control and the Document Properties window, offscreen.
#include <Qsci/qsciscintilla.h>
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <fstream>

#include "app/analysis/viewproform.h"
#include "app/app_harness.h"
#include "core/analysis/colour_letters.h"
#include "core/documents/file_io.h"
#include "core/shell/editor.h"

namespace tessary {
namespace {

using test::AppHarness;

// Gives one letter for each position of the control, so index i of the result is the colour at
// position i. Positions count bytes, so a three-byte UTF-8 character adds three letters.
std::string ControlLetters(frmNotePad* w) {
    std::string out;
    for (Pos i = 0; i < w->target().Length(); ++i)
        out += test::ColourLetter(w->target().ColourAt(i));
    return out;
}

// In the 26-position text the unclosed "<b " at 0 to 2 and the lone ">" at 10 turn red, while the
// complete tags at 3 to 5, 15 to 17 and 22 to 25 turn blue. Everything else stays black except the
// position coloured by hand.
TEST(QuickCheckCommand, ColoursTheControlKeepsOtherColoursAndTheColoursMoveWithTheText) {
    AppHarness h;
    frmNotePad* w = h.active();
    const std::string text = "<b <i>x a > b\r\n<p>Text</p>";
    w->target().SetText(text);
    // Position 7 is the space after "x", outside every tag, so its green must still be there after
    // QuickCheck has run.
    w->target().SetColour(7, 1, test::kGreen);
    QAction* quickCheck = w->action("TestColorSelectmnu");
    ASSERT_NE(quickCheck, nullptr);
    EXPECT_EQ(quickCheck->text(), "&QuickCheck!");
    EXPECT_EQ(quickCheck->shortcut(), QKeySequence("Shift+F11"));
    quickCheck->trigger();
    EXPECT_EQ(ControlLetters(w), "rrrbbbkgkkrkkkkbbbkkkkbbbb");
    EXPECT_EQ(w->target().Text(), text);
    // The run leaves the last tag selected: "</p>" starts at 22, since the two line-end characters
    // at 13 and 14 count as positions too.
    EXPECT_EQ(w->target().SelStart(), 22);
    EXPECT_EQ(w->target().SelText(), "</p>");

    // A second run over coloured text must come to the same letters, so neither the colours nor
    // the selection left by the first may influence it.
    quickCheck->trigger();
    EXPECT_EQ(ControlLetters(w), "rrrbbbkgkkrkkkkbbbkkkkbbbb");

    w->target().SetSelection(0, 0);
    // The two inserted characters are black and every older colour moves up by two, the green one
    // from 7 to 9.
    w->target().ReplaceSelection("xy");
    EXPECT_EQ(ControlLetters(w), "kkrrrbbbkgkkrkkkkbbbkkkkbbbb");
}

// Starts an editor and opens the properties window through its menu action, as a user would. The
// form pointer is borrowed, and it stays null if the action did not load the window, which only
// the first test asserts.
struct PropertiesWindow {
    PropertiesWindow() {
        if (QAction* proForm = h.active()->action("Profrmmnu")) proForm->trigger();
        form = viewproform::Loaded();
    }
    // Null while the outline is empty. Call it again after a button has refilled the outline
    // instead of keeping the item, because the refill replaces the heading.
    QTreeWidgetItem* Heading() { return form->outline1()->topLevelItem(0); }
    void Click(QTreeWidgetItem* item) {
        QTreeWidget* tree = form->outline1();
        // The click goes to the viewport because visualItemRect gives viewport coordinates; sent
        // to the tree itself it would not take the path of a real click.
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {},
                          tree->visualItemRect(item).center());
    }
    // Declared before form, but both are initialised before the constructor's body runs, so the
    // body can use the editor and then set the pointer.
    AppHarness h;
    viewproform* form = nullptr;
};

TEST(DocumentPropertiesWindow, OpensInItsPlaceWithTwoButtonRowsAboveTheOutline) {
    PropertiesWindow p;
    ASSERT_NE(p.form, nullptr);
    EXPECT_TRUE(p.form->isVisible());
    EXPECT_EQ(p.form->windowTitle(), "Document Properties");
    EXPECT_EQ(p.form->pos(), QPoint(104, 82));
    EXPECT_EQ(p.form->size(), QSize(228, 198));
    EXPECT_FALSE(p.form->topMostItem()->isChecked());
    EXPECT_FALSE(p.form->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_EQ(p.form->outline1()->topLevelItemCount(), 0);

    const int top = p.form->button("Head")->y();
    for (const char* b : {"Body", "Sources", "Headers"})
        EXPECT_EQ(p.form->button(b)->y(), top) << b;
    const int second = p.form->button("Links")->y();
    EXPECT_GT(second, top);
    for (const char* b : {"Font", "Table"}) EXPECT_EQ(p.form->button(b)->y(), second) << b;

    QTreeWidget* tree = p.form->outline1();
    QWidget* client = tree->parentWidget();
    EXPECT_GE(tree->y(), p.form->button("Links")->geometry().bottom());
    EXPECT_GT(tree->x(), 0);
    EXPECT_LT(tree->x(), 10);
    // QRect::right() is x + width - 1, so the 1 turns it into the outer edge. Adding the left
    // margin must then reach the client width, which means equal margins on both sides.
    EXPECT_EQ(tree->geometry().right() + 1 + tree->x(), client->width());
    // Below the outline, the row of the document's encoding ends the window.
    QComboBox* encoding = p.form->encodingBox();
    EXPECT_GE(encoding->y(), tree->geometry().bottom());
    // Since bottom() is the last row inside the box, this allows at most 8 pixels of client area
    // below it.
    EXPECT_GT(encoding->geometry().bottom(), client->height() - 10);
    EXPECT_EQ(encoding->geometry().right() + 1 + tree->x(), client->width());

    p.form->resize(400, 300);
    EXPECT_EQ(tree->geometry().right() + 1 + tree->x(), client->width());
    const QRect big = tree->geometry();
    p.form->resize(228, 40);
    // Proves that the window is now too short to reach the outline at all; in that case the
    // outline keeps the geometry it had at 400 by 300 instead of getting a negative height.
    ASSERT_LT(client->height(), tree->y());
    EXPECT_EQ(tree->geometry(), big);

    EXPECT_EQ(&viewproform::Show(p.h.app.operator*()), p.form);  // one instance
}

TEST(DocumentPropertiesWindow, LinksFillsTheOutlineAndChoosingAnItemSelectsItInTheDocument) {
    PropertiesWindow p;
    frmNotePad* w = p.h.active();
    w->target().SetText("<a href=one.htm>1</a> <A HREF=two.htm>2</A>");
    p.form->button("Links")->click();
    ASSERT_EQ(p.form->outline1()->topLevelItemCount(), 1);
    QTreeWidgetItem* heading = p.Heading();
    EXPECT_EQ(heading->text(0), "HyperLinks");
    ASSERT_EQ(heading->childCount(), 2);
    EXPECT_EQ(heading->child(0)->text(0), "<a href=one.htm>");
    EXPECT_EQ(heading->child(1)->text(0), "<A HREF=two.htm>");
    // Filling the outline also moves the document's selection, so the click below has to bring it
    // back from the second tag to the first.
    EXPECT_EQ(w->target().SelText(), "<A HREF=two.htm>");  // the last tag found

    p.Click(heading->child(0));
    EXPECT_EQ(w->target().SelStart(), 0);
    EXPECT_EQ(w->target().SelText(), "<a href=one.htm>");

    // The placeholder leaves the outline alone.
    p.form->button("Table")->click();
    // Exactly one message since the editor started, so the earlier steps prompted nothing.
    ASSERT_EQ(p.h.prompts.messages.size(), 1u);
    EXPECT_EQ(p.h.prompts.messages[0].text, "This feature to be added in version 2.01");
    EXPECT_EQ(p.Heading()->childCount(), 2);

    // Another category replaces the whole outline.
    p.form->button("Font")->click();
    ASSERT_EQ(p.form->outline1()->topLevelItemCount(), 1);
    EXPECT_EQ(p.Heading()->text(0), "Fonts & Colors");
    // A category without a match still gets its heading, with no children under it.
    EXPECT_EQ(p.Heading()->childCount(), 0);

    // The first tag fills 0 to 9 and "x" is at 10, so the second starts at 11, directly followed
    // by the third with no text between them.
    w->target().SetText("<a href=3>x<a href=4><a href=5>");
    p.form->button("Links")->click();
    ASSERT_EQ(p.Heading()->childCount(), 3);
    EXPECT_EQ(p.Heading()->child(2)->text(0), "<a href=5>");
    p.Click(p.Heading()->child(1));
    EXPECT_EQ(w->target().SelStart(), 11);
    EXPECT_EQ(w->target().SelText(), "<a href=4>");
}

// Positions are the control's: a UTF-8 document's three-byte character counts as the three bytes
// of an ASCII word, in the outline and in QuickCheck alike.
TEST(DocumentPropertiesWindow, AUtf8DocumentsItemsAndColoursStandWhereItsTagsAre) {
    PropertiesWindow p;
    const std::string tail = "</p><a href=\"x.htm\">\xE2\x82\xAC</a>";
    const std::string path = p.h.Path("page.htm");
    // The temporary stream closes at the end of this statement, so the bytes are on disk before
    // the editor opens the file.
    std::ofstream(path, std::ios::binary) << "<p>\xE6\x97\xA5" + tail;
    auto* w = static_cast<frmNotePad*>(p.h.editor().OpenDocumentFile(path));
    ASSERT_TRUE(w);
    EXPECT_EQ(p.form->encodingBox()->currentText(), "UTF-8");
    p.form->button("Links")->click();
    ASSERT_EQ(p.Heading()->childCount(), 1);
    EXPECT_EQ(p.Heading()->child(0)->text(0), "<a href=\"x.htm\">");
    // Clears the selection that filling the outline left on the tag; otherwise the checks after
    // the click would pass even if the click did nothing.
    w->target().SetSelection(0, 0);
    p.Click(p.Heading()->child(0));
    // Three bytes of "<p>", three of the character and four of "</p>" come before the link.
    EXPECT_EQ(w->target().SelStart(), 10);
    EXPECT_EQ(w->target().SelText(), "<a href=\"x.htm\">");

    w->action("TestColorSelectmnu")->trigger();
    const std::string utf8 = ControlLetters(w);
    // "abc" takes the same three bytes as the character it replaces, so every later tag keeps its
    // offset and the two letter strings can be compared whole.
    p.h.active()->target().SetText("<p>abc" + tail);
    w->action("TestColorSelectmnu")->trigger();
    EXPECT_EQ(utf8, ControlLetters(w));
}

// The encoding row shows the active document's encoding; choosing another switches it.
TEST(DocumentPropertiesWindow, TheEncodingRowShowsAndSwitchesTheActiveDocument) {
    PropertiesWindow p;
    QComboBox* box = p.form->encodingBox();
    EXPECT_EQ(box->currentText(), "Windows-1252");  // the Untitled document
    QStringList entries;
    for (int i = 0; i < box->count(); ++i) entries << box->itemText(i);
    EXPECT_EQ(entries, QStringList({"Windows-1252", "UTF-8", "UTF-8 with byte-order mark"}));
    EXPECT_FALSE(box->isEditable());

    const std::string path = p.h.Path("page.htm");
    std::ofstream(path, std::ios::binary) << "caf\xC3\xA9";
    auto* w = static_cast<frmNotePad*>(p.h.editor().OpenDocumentFile(path));
    ASSERT_TRUE(w);
    EXPECT_EQ(box->currentText(), "UTF-8");
    EXPECT_EQ(QString::fromUtf8(w->target().Text().data()), QString::fromUtf8("caf\u00E9"));

    // Unchanged, the file's bytes are read again: they were Windows-1252 after all.
    box->setFocus();
    QTest::keyClick(box, Qt::Key_Up);
    EXPECT_EQ(box->currentText(), "Windows-1252");
    // Read as Windows-1252, the bytes C3 and A9 are two characters, U+00C3 and U+00A9, where UTF-8
    // made one of them.
    EXPECT_EQ(std::string(w->target().Text()), "caf\u00C3\u00A9");
    EXPECT_FALSE(w->document().Changed());
    p.h.editor().SaveActiveDocument();
    // Saving encodes those two characters back to the same two bytes, so the reinterpretation
    // leaves the file as it was.
    EXPECT_EQ(ReadWholeFile(path).bytes, "caf\xC3\xA9");

    // Changed, the characters stay; one Windows-1252 lacks keeps the document UTF-8.
    emit box->activated(1);
    w->target().SetSelection(0, 0);
    w->target().ReplaceSelection("\u65E5");
    emit box->activated(0);
    // Emitting activated does not move the box, which the Up key had left on the first entry, so
    // this text shows that the row was refreshed from the document.
    EXPECT_EQ(box->currentText(), "UTF-8");
    ASSERT_FALSE(p.h.prompts.messages.empty());
    EXPECT_EQ(p.h.prompts.LastMessage(),
              "The character U+65E5 \"\u65E5\" on line 1 cannot be stored in Windows-1252, so the "
              "document stays UTF-8.");

    // The row follows the active window, and a save that went to UTF-8 after the refusal.
    DocumentWindow* fresh = p.h.editor().NewDocument();
    EXPECT_EQ(box->currentText(), "Windows-1252");
    fresh->Text().ReplaceSelection("\u2192");
    // Answers the question the save raises, because the arrow typed above has no place in
    // Windows-1252.
    p.h.prompts.answers = {MsgAnswer::Yes};
    ASSERT_TRUE(p.h.editor().SaveDocument(*fresh, p.h.Path("new.htm")));
    EXPECT_EQ(box->currentText(), "UTF-8");

    // Without a document it is empty and disabled.
    for (frmNotePad* d : p.h.windows()) d->Discard();
    // The discarded windows must really be gone before the row is asked to show the active
    // document.
    AppHarness::Settle();
    p.form->showEncoding();
    EXPECT_EQ(box->currentIndex(), -1);
    EXPECT_FALSE(box->isEnabled());
}

TEST(DocumentPropertiesWindow, WithNoDocumentOpenTheButtonsAndOutlineDoNothing) {
    PropertiesWindow p;
    p.h.active()->target().SetText("<font size=2>");
    p.form->button("Font")->click();
    for (frmNotePad* w : p.h.windows()) w->Discard();
    AppHarness::Settle();
    // Makes sure the clicks below really happen without a document. The outline still holds the
    // one font tag found earlier, and neither the button nor the item may change it.
    ASSERT_EQ(p.h.active(), nullptr);
    p.form->button("Links")->click();
    EXPECT_EQ(p.Heading()->text(0), "Fonts & Colors");
    p.Click(p.Heading()->child(0));
    EXPECT_EQ(p.Heading()->childCount(), 1);
}

// Counts the events of one type that reach a widget.
class EventCounter : public QObject {
public:
    // The count is held by reference and must outlive the counter. Returning false from the filter
    // lets the widget handle each event as usual.
    EventCounter(QObject* watched, QEvent::Type type, int& count) : type_(type), count_(count) {
        watched->installEventFilter(this);
    }
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == type_) ++count_;
        return false;
    }

private:
    QEvent::Type type_;
    int& count_;
};

TEST(DocumentPropertiesWindow, TopMostTogglesTheBandAndKeepsPlaceAndSize) {
    PropertiesWindow p;
    // Place and size differ from the opening ones, so a window that was built anew or reset would
    // be noticed.
    p.form->move(150, 120);
    p.form->resize(260, 220);
    const QRect place = p.form->geometry();
    // The same window all along, never taken off the screen.
    const WId window = p.form->winId();
    int hidden = 0;
    // Changing window flags through QWidget::setWindowFlags hides the widget, and a quick show
    // afterwards would escape isVisible(). Counting Hide events catches that, and comparing winId
    // catches a replaced native window.
    EventCounter hides(p.form, QEvent::Hide, hidden);
    p.form->topMostItem()->trigger();
    EXPECT_TRUE(p.form->topMostItem()->isChecked());
    EXPECT_TRUE(p.form->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(p.form->isVisible());
    EXPECT_EQ(p.form->geometry(), place);
    p.form->topMostItem()->trigger();
    EXPECT_FALSE(p.form->topMostItem()->isChecked());
    EXPECT_FALSE(p.form->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_EQ(p.form->geometry(), place);
    EXPECT_EQ(hidden, 0);
    EXPECT_EQ(p.form->winId(), window);
}

}  // namespace
}  // namespace tessary
