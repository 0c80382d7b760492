// Matching tags in the real control: the caret's tag and its partner marked, the two Edit menu
// commands on their keys, and the list that offers the element to close after "</".
#include "app/documents/tag_marks.h"

#include <Qsci/qsciscintilla.h>
#include <gtest/gtest.h>

#include <QAction>
#include <QMap>
#include <QMenu>
#include <QMenuBar>
#include <QPaintEvent>
#include <QStatusBar>
#include <QTest>

#include "app/app_harness.h"
#include "app/documents/document_comforts.h"

namespace tessary {
namespace {

using test::AppHarness;
using B = QsciScintillaBase;

struct Window {
    Window() {
        h.main().show();
        h.main().activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&h.main()));
        w = h.active();
        w->Show();
        QCoreApplication::processEvents();
        marks = &app::DocumentComforts::Of(*w)->tagMarks();
    }
    // The marks follow once the move is drawn.
    void Caret(Pos at) {
        w->target().SetSelection(at, 0);
        AppHarness::Settle();
    }
    bool MarkedAt(Pos p) {
        return w->text1()->SendScintilla(B::SCI_INDICATORVALUEAT, app::TagMarks::kIndicator,
                                         long(p)) != 0;
    }
    AppHarness h;
    frmNotePad* w = nullptr;
    app::TagMarks* marks = nullptr;
};

TEST(TagMarks, TheCaretsTagAndItsPartnerAreMarkedAndTheKeysGoThere) {
    Window t;
    const std::string text = "<div>\r\n  <b>x</b>\r\n</div><br>";
    t.w->target().SetText(text);
    t.Caret(1);  // in <div>
    EXPECT_EQ(t.marks->Marked(), (std::vector<tags::Range>{{0, 5}, {19, 25}}));
    EXPECT_TRUE(t.MarkedAt(0));
    EXPECT_TRUE(t.MarkedAt(23));
    EXPECT_FALSE(t.MarkedAt(9));
    t.Caret(13);  // in </b>
    EXPECT_EQ(t.marks->Marked(), (std::vector<tags::Range>{{13, 17}, {9, 12}}));
    EXPECT_FALSE(t.MarkedAt(0));
    t.Caret(12);  // in text
    EXPECT_TRUE(t.marks->Marked().empty());
    t.Caret(26);  // a void element has no partner: nothing marked
    EXPECT_TRUE(t.marks->Marked().empty());

    // Ctrl+J goes to the partner and back; Ctrl+Shift+J selects the element, then the one around.
    t.Caret(2);
    QTest::keyClick(t.w->text1(), Qt::Key_J, Qt::ControlModifier);
    EXPECT_EQ(t.w->target().SelStart(), 20);
    QTest::keyClick(t.w->text1(), Qt::Key_J, Qt::ControlModifier);
    EXPECT_EQ(t.w->target().SelStart(), 1);
    t.Caret(12);
    QTest::keyClick(t.w->text1(), Qt::Key_J, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(t.w->target().SelText(), "<b>x</b>");
    QTest::keyClick(t.w->text1(), Qt::Key_J, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(t.w->target().SelText(), text.substr(0, 25));
    EXPECT_EQ(t.w->action("gotomatchingtagmnu")->text(), "Go To &Matching Tag");
    EXPECT_EQ(t.w->action("selectelementmnu")->shortcut(), QKeySequence("Ctrl+Shift+J"));

    // Not in a tag: the status bar says so and nothing moves.
    t.Caret(12);
    t.w->action("gotomatchingtagmnu")->trigger();
    EXPECT_EQ(t.w->target().SelStart(), 12);
    EXPECT_EQ(t.h.main().statusBar()->currentMessage(), "No matching tag for the caret's place");
    EXPECT_EQ(t.w->target().Text(), text);

    // A partner far away is found by reading further; one beyond reach is not guessed.
    const std::string far = "<div>" + std::string(100000, 'x') + "</div>";
    t.w->target().SetText(far + std::string(tags::kReach, 'y') + "</div>");
    t.Caret(1);
    EXPECT_EQ(t.marks->Marked(), (std::vector<tags::Range>{{0, 5}, {100005, 100011}}));
    t.Caret(Pos(far.size() + tags::kReach) + 2);
    EXPECT_TRUE(t.marks->Marked().empty());
    // Past the near reading, in any case; and none where the text after does not name it.
    const std::string body = "<body>" + std::string(2 * tags::kNearReach, 'x');
    t.w->target().SetText(body + "</BODY>");
    t.Caret(2);
    EXPECT_EQ(t.marks->Marked(),
              (std::vector<tags::Range>{{0, 6}, {Pos(body.size()), Pos(body.size()) + 7}}));
    t.w->target().SetText(body + "</bodx>");
    t.Caret(3);
    EXPECT_TRUE(t.marks->Marked().empty());
    t.w->target().SetText(text);

    // Switched off, nothing is marked; the commands still work.
    t.w->action("viewmatchtagsmnu")->trigger();
    t.Caret(1);
    EXPECT_TRUE(t.marks->Marked().empty());
    EXPECT_FALSE(t.MarkedAt(0));
}

// A partner lines away is drawn on its own line, not with every line between; marks go with
// the text as it is edited, and none is left behind.
TEST(TagMarks, MarksAreDrawnOnTheirLinesAndFollowTheEdits) {
    Window t;
    std::string text = "<div>\r\n";
    for (int i = 0; i < 20; ++i) text += "line\r\n";
    text += "</div>";
    t.w->target().SetText(text);
    t.Caret(20);
    struct Paints : QObject {
        std::vector<int> heights;
        bool eventFilter(QObject*, QEvent* e) override {
            if (e->type() == QEvent::Paint)
                heights.push_back(static_cast<QPaintEvent*>(e)->rect().height());
            return false;
        }
    } paints;
    t.w->text1()->viewport()->installEventFilter(&paints);
    t.Caret(1);
    ASSERT_EQ(t.marks->Marked().size(), 2u);
    const int line = int(t.w->text1()->SendScintilla(B::SCI_TEXTHEIGHT, 0L));
    ASSERT_FALSE(paints.heights.empty());
    // The caret's lines, then each mark's: never the twenty lines between.
    for (int h : paints.heights) EXPECT_LT(h, 8 * line);

    // A jump that scrolls the view is drawn once, the marks with it.
    std::string far = "<b>a</b>\r\n";
    for (int i = 0; i < 300; ++i) far += "line\r\n";
    t.w->target().SetText(far + "<i>b</i>");
    t.Caret(1);
    paints.heights.clear();
    t.Caret(Pos(far.size()) + 1);
    EXPECT_EQ(t.marks->Marked(),
              (std::vector<tags::Range>{{Pos(far.size()), Pos(far.size()) + 3},
                                        {Pos(far.size()) + 4, Pos(far.size()) + 8}}));
    EXPECT_EQ(paints.heights.size(), 1u);
    t.w->text1()->viewport()->removeEventFilter(&paints);

    // Typed into the tag, it is another element: its old marks all go, to the last character.
    t.w->target().SetText("<div>x</div>");
    t.Caret(1);
    ASSERT_EQ(t.marks->Marked().size(), 2u);
    QTest::keyClicks(t.w->text1(), "i");
    AppHarness::Settle();
    EXPECT_EQ(t.w->target().Text(), "<idiv>x</div>");
    EXPECT_TRUE(t.marks->Marked().empty());
    for (Pos p = 0; p < t.w->target().Length(); ++p) EXPECT_FALSE(t.MarkedAt(p)) << p;
    // Deleted back, the pair is marked again.
    QTest::keyClick(t.w->text1(), Qt::Key_Backspace);
    AppHarness::Settle();
    EXPECT_EQ(t.marks->Marked(), (std::vector<tags::Range>{{0, 5}, {6, 12}}));
    EXPECT_TRUE(t.MarkedAt(11));
}

TEST(TagMarks, TypingACloseTagOffersTheInnermostOpenElement) {
    Window t;
    t.w->target().SetText("<ul><li>one<li>two<!-- <p> -->");
    t.Caret(t.w->target().Length());
    QTest::keyClicks(t.w->text1(), "</");
    ASSERT_TRUE(t.w->text1()->SendScintilla(B::SCI_AUTOCACTIVE));
    QTest::keyClick(t.w->text1(), Qt::Key_Return);
    EXPECT_EQ(t.w->target().Text(), "<ul><li>one<li>two<!-- <p> --></li>");
    EXPECT_EQ(t.w->target().SelStart(), t.w->target().Length());

    // With the closed LIs out of the way, UL is next; typing picks another name.
    QTest::keyClicks(t.w->text1(), "</");
    QTest::keyClick(t.w->text1(), Qt::Key_Return);
    EXPECT_EQ(t.w->target().Text(), "<ul><li>one<li>two<!-- <p> --></li></ul>");
    QTest::keyClicks(t.w->text1(), "</sp");
    QTest::keyClick(t.w->text1(), Qt::Key_Return);
    EXPECT_EQ(t.w->target().Text(), "<ul><li>one<li>two<!-- <p> --></li></ul></span>");

    // Switched off, "</" is only typed.
    t.w->action("viewclosetagmnu")->trigger();
    QTest::keyClicks(t.w->text1(), "</");
    EXPECT_FALSE(t.w->text1()->SendScintilla(B::SCI_AUTOCACTIVE));

    // The lists of element and attribute names are off until switched on.
    t.w->target().SetText("");
    QTest::keyClicks(t.w->text1(), "<");
    EXPECT_FALSE(t.w->text1()->SendScintilla(B::SCI_AUTOCACTIVE));
    t.w->action("viewelementsmnu")->trigger();
    t.w->action("viewattributesmnu")->trigger();
    QTest::keyClicks(t.w->text1(), "<tab");
    QTest::keyClick(t.w->text1(), Qt::Key_Return);
    QTest::keyClicks(t.w->text1(), " ");
    ASSERT_TRUE(t.w->text1()->SendScintilla(B::SCI_AUTOCACTIVE));
    QTest::keyClicks(t.w->text1(), "bord");
    QTest::keyClick(t.w->text1(), Qt::Key_Return);
    QTest::keyClicks(t.w->text1(), "1");
    EXPECT_EQ(t.w->target().Text(), "<<table border=\"1\"");
}

// Entries added beside others' in the Edit and View menus: an access key shared by two would
// only move between them, running neither.
TEST(TagMarks, EachEntryOfTheEditAndViewMenusHasAnAccessKeyOfItsOwn) {
    Window t;
    for (const char* name : {"mnuEdit", "viewmnu"}) {
        QMenu* menu = t.w->menuBar()->findChild<QMenu*>(name);
        ASSERT_NE(menu, nullptr) << name;
        QMap<QChar, QString> taken;
        for (QAction* a : menu->actions()) {
            const QString text = a->text().section('\t', 0, 0);
            const qsizetype amp = text.indexOf('&');
            if (a->isSeparator() || amp < 0 || amp + 1 >= text.size()) continue;
            const QChar key = text[amp + 1].toLower();
            EXPECT_FALSE(taken.contains(key))
                << name << ": \"" << text.toStdString() << "\" and \""
                << taken.value(key).toStdString() << "\" share " << key.toLatin1();
            taken.insert(key, text);
        }
        EXPECT_GE(taken.size(), 7) << name;
    }
}

}  // namespace
}  // namespace tessary
