// The HTML menus of a document window as the user sees and uses them, offscreen.
#include <Qsci/qscicommandset.h>
#include <Qsci/qsciscintilla.h>
#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

#include "app/app_harness.h"
#include "app/shell/commands.h"
#include "app/shell/qt_seams.h"

namespace tessary {
namespace {

using test::AppHarness;

// One line per entry: item name, caption and shortcut; submenus indented below their line.
void Dump(QMenu* m, const QString& indent, QStringList& out) {
    for (QAction* a : m->actions()) {
        if (a->isSeparator()) {
            out << indent + "-";
        } else if (a->menu()) {
            out << indent + a->menu()->objectName() + " \"" + a->text() + "\"";
            Dump(a->menu(), indent + "  ", out);
        } else {
            QString line = indent + a->objectName() + " \"" + a->text() + "\"";
            if (!a->shortcut().isEmpty()) line += " " + a->shortcut().toString();
            out << line;
        }
    }
}

const char* const kLayout[] = {
    "stylemnu \"&Styles\"",
    "  fontcolormnu \"&Font/Color\" Ctrl+F",
    "  mathmnu \"&Math\"",
    "  boldmnu \"&Bold\"",
    "  italicmnu \"&Italic\"",
    "  Underlinemn \"&Underline\"",
    "  typewritermnu \"&Typewriter Font\"",
    "  superscriptmnu \"Su&perscript\"",
    "  subscriptmnu \"Subs&cript\"",
    "  bigmnu \"Bi&g\"",
    "  smallmnu \"&Small\"",
    "  moremnu \"M&ore\"",
    "    kbrdmnu \"&KeyBoard\"",
    "    varimnu \"&Variable\"",
    "    citemnu \"&Cite\"",
    "    codemnu \"C&ode\"",
    "    emphasismnu \"&Emphasis\"",
    "    samplemnu \"&Sample\"",
    "    strongmnu \"Stro&ng\"",
    "headmnu1 \"&Head\"",
    "  headmnu2 \"H&ead\"",
    "  htmlmnu \"&Html\"",
    "  basemnu \"&Base\"",
    "  isindexmnu \"&IsIndex\"",
    "  metamnu \"&Meta\"",
    "  stylesheetmnu \"Sty&leSheet\"",
    "  scriptmnu \"&Script\"",
    "  titlemnu \"&Title\"",
    "  rangemnu \"&Range\"",
    "  wizardmnu \"&Wizard\"",
    "bodymnu1 \"&Body\"",
    "  attribmnu \"Background &Color/Image\"",
    "  addressmnu \"&Address\"",
    "  blockquotemnu \"Block&quote\"",
    "  blockdivmnu \"Block &Division\"",
    "  capmnu \"Ca&ption\"",
    "  formmnu \"&Form\"",
    "    formmnuwiz \"&Form Wizard\" F5",
    "    generalinputmnu \"&Input Wizard\" F6",
    "    selectlistmnu \"&ListBox Wizard\" F7",
    "    textareamnu \"&Textarea Wizard\" F8",
    "  headingsmnu \"&Headings \"",
    "  listsmnu \"&Lists\"",
    "    dirlistmnu \"&Directory List\"",
    "    glosslistmnu \"&Glossary List\"",
    "      glosstagmnu \"&Begin/End Tags\"",
    "      glosstermmnu \"&Term\"",
    "      glossdescmnu \"&Description\"",
    "    menulistmnu \"&Menu List\"",
    "    orderlistmnu \"&Ordered List\"",
    "    unorderedmnu \"&Unordered List\"",
    "    listheadingmnu \"&List Heading \"",
    "  basefontmnu \"&Basefont\"",
    "  tablesmnu \"&Tables\"",
    "    tabletagsmnu \"&Table Tags\"",
    "    hedtabmnu \"&Header\"",
    "    tabrowmnu \"&Row\"",
    "    datatabmnu \"&Data\"",
    "    tablewizmnu \"Table &Wizard\"",
    "specialmnu1 \"S&pecial\"",
    "  commentmnu \"C&omment\"",
    "  charspemnu \"&Characters\"",
    "    greatermnu \"<\"",
    "    lessmnu \">\"",
    "    ampmnu \"amp\"",
    "    quotemnu \"\"\"",
    "    copyritemnu \"(C)\"",
    "  blinkmnu \"Blin&k (N)\"",
    "  marqueemnu \"&Marquee (MS)\"",
    "  backsoundmnu \"Back &Sound (MS)\"",
    "  appletmnu \"&Applet\"",
    "  framn1 \"F&rames\"",
    "    framn2 \"Frame &Set\"",
    "    framn3 \"&Frame Source\"",
    "  avimnu \"Dy&namic Image\"",
    "  Html3mnu1 \"HTM&L3\"",
    "    bannermnu \"&Banner\"",
    "    Creditmnu \"&Credit\"",
    "    footnotemnu \"&FootNote\"",
    "    Spotmnu \"S&pot\"",
    "    tabsetmnu \"Tab &Set\" Ctrl+F7",
    "    tabtomnu \"Tab &To\" Ctrl+F8",
    "    figumnu \"F&igure\"",
    "      overlaymnu \"&Overlay\"",
    "      figmnu \"&Figure\"",
    "      captionmnu \"&Caption\"",
    "  doctypemnu \"&DOCTYPE!\"",
    "commonmnu \"&Common\"",
    "  insmintagsmnu1 \"Ins &Min Required Tags\"",
    "  -",
    "  nextlinemnu \"&NextLine <BR> \" F12",
    "  horizonrulemnu \"H&orizontal Rule <HR>\" Shift+F1",
    "  -",
    "  NLBmnu \"No Lin&e Break \"",
    "  wbrmnu \"&Word Break\"",
    "  prefromtextmnu \"&Preformatted Text\" Ctrl+P",
    "  paragraphmnu \"P&aragraph\" Ctrl+O",
    "  centermnu \"&Center\" Ctrl+F12",
    "  -",
    "  hyperanchormnu \"&Hyper Anchor\" Ctrl+A",
    "  Hyperlinkmnu \"Hyper&Link\" Ctrl+H",
    "  listItemmnu \"Lis&t Item\" Ctrl+L",
    "  img1mnu \"&Image\"",
    "    Imagemnu \"&Image\"",
    "    cliaremap \"&Client Area Map\"",
    "toolmnu1mnu \"&Tools\"",
    "  TestColorSelectmnu \"&QuickCheck!\" Shift+F11",
    "  Profrmmnu \"&ProForm\"",
    "  mnuUnxToDos \"Unix To &Dos\"",
    "  -",
    "  vbsctbmnu \"VBScript (Tool Box)\"",
    "  checkhtmlmnu \"Check &HTML\" F9",
    "  checklinksmnu \"Check &Links\" Shift+F9",
};

TEST(HtmlMenus, LayoutOfTheSixMenus) {
    AppHarness h;
    QStringList got;
    for (QAction* a : h.active()->menuBar()->actions()) {
        QMenu* m = a->menu();
        if (!m) continue;
        const QString n = m->objectName();
        if (n != "stylemnu" && n != "headmnu1" && n != "bodymnu1" && n != "specialmnu1" &&
            n != "commonmnu" && n != "toolmnu1mnu")
            continue;
        got << n + " \"" + a->text() + "\"";
        Dump(m, "  ", got);
    }
    QStringList want;
    for (const char* line : kLayout) want << QString::fromUtf8(line);
    EXPECT_EQ(got.join('\n').toStdString(), want.join('\n').toStdString());
}

std::string Text(frmNotePad* w) {
    return app::S(w->text1()->text());
}

TEST(HtmlMenus, EntriesRunTheirTagCommandOnTheSelectionAndMathOnlyTalks) {
    AppHarness h;
    frmNotePad* w = h.active();
    w->target().SetText("say hello");
    w->target().SetSelection(4, 5);
    w->action("boldmnu")->trigger();
    EXPECT_EQ(Text(w), "say <B>hello</B>");
    EXPECT_EQ(w->target().SelStart(), 16);
    EXPECT_EQ(w->target().SelLength(), 0);
    w->target().SetSelection(0, 3);
    w->action("paragraphmnu")->trigger();
    EXPECT_EQ(Text(w), "<p>say <B>hello</B>");
    w->action("mathmnu")->trigger();
    EXPECT_EQ(h.prompts.LastMessage(), "Not Supported in Version 1");
    EXPECT_EQ(h.prompts.messages.back().title, "Tessary");
    EXPECT_EQ(Text(w), "<p>say <B>hello</B>");
}

// Each character reference stays one character whatever is typed after it.
TEST(HtmlMenus, CharacterEntriesEndTheirReferenceBeforeWhatIsTypedNext) {
    AppHarness h;
    frmNotePad* w = h.active();
    for (const char* item : {"greatermnu", "lessmnu", "ampmnu", "quotemnu", "copyritemnu"}) {
        w->action(item)->trigger();
        QTest::keyClicks(w->text1(), "2026 ");
    }
    EXPECT_EQ(Text(w), "&#60;2026 &#62;2026 &#38;2026 &#34;2026 &#169;2026 ");
}

struct KeyCase {
    int key;
    Qt::KeyboardModifiers mods;
    const char* result;  // of "abc" with "b" selected
};

TEST(HtmlMenus, MenuShortcutsPressedInTheEditingControlRunTheMenuCommand) {
    AppHarness h;
    h.main().show();
    h.main().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&h.main()));
    frmNotePad* w = h.active();
    QsciScintilla* t = w->text1();
    t->setFocus();
    const KeyCase cases[] = {
        {Qt::Key_P, Qt::ControlModifier, "a<PRE>b</PRE>c"},
        {Qt::Key_O, Qt::ControlModifier, "a<p>bc"},
        {Qt::Key_L, Qt::ControlModifier, "a<LI>bc"},
        {Qt::Key_F12, Qt::NoModifier, "a<BR>bc"},
        {Qt::Key_F12, Qt::ControlModifier, "a<CENTER>b</CENTER>c"},
        {Qt::Key_F1, Qt::ShiftModifier, "a<HR>bc"},
    };
    for (const KeyCase& c : cases) {
        w->target().SetText("abc");
        w->target().SetSelection(1, 1);
        QTest::keyClick(t, Qt::Key(c.key), c.mods);
        EXPECT_EQ(Text(w), c.result)
            << QKeySequence(c.key | c.mods.toInt()).toString().toStdString();
    }
    // Undo is the Edit menu's, on Alt+Backspace.
    QTest::keyClick(t, Qt::Key_Backspace, Qt::AltModifier);
    EXPECT_EQ(Text(w), "abc");
}

TEST(HtmlMenus, TheEditingControlKeepsNoBindingOfAMenuKey) {
    AppHarness h;
    frmNotePad* w = h.active();
    QsciCommandSet* keys = w->text1()->standardCommands();
    for (const char* k : {"Ctrl+A",
                          "Ctrl+F",
                          "Ctrl+H",
                          "Ctrl+L",
                          "Ctrl+O",
                          "Ctrl+P",
                          "Ctrl+Z",
                          "F3",
                          "F5",
                          "F6",
                          "F7",
                          "F8",
                          "F12",
                          "Ctrl+F7",
                          "Ctrl+F8",
                          "Ctrl+F12",
                          "Shift+F1",
                          "Shift+F11",
                          "Del",
                          "Ctrl+X",
                          "Ctrl+C",
                          "Ctrl+V",
                          "Alt+Backspace",
                          "Ctrl+Y",
                          "Ctrl+Shift+Z"}) {
        EXPECT_EQ(keys->boundTo(QKeySequence(k)[0].toCombined()), nullptr) << k;
    }
}

}  // namespace
}  // namespace tessary
