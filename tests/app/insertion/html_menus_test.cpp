// The HTML menus of a document window as the user sees and uses them, offscreen.
#include <Qsci/qscicommandset.h>
#include <Qsci/qsciscintilla.h>
#include <gtest/gtest.h>

#include <QAction>
#include <QMap>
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
    // Actions are taken in the order they stand in the menu, so a moved entry shows up as well as
    // a renamed one.
    for (QAction* a : m->actions()) {
        if (a->isSeparator()) {
            out << indent + "-";
        } else if (a->menu()) {
            // For a submenu the name is read from the QMenu and the caption from the action that
            // opens it.
            out << indent + a->menu()->objectName() + " \"" + a->text() + "\"";
            // Two more spaces per level: overlaymnu stands below figumnu, Html3mnu1 and
            // specialmnu1 and so gets six.
            Dump(a->menu(), indent + "  ", out);
        } else {
            QString line = indent + a->objectName() + " \"" + a->text() + "\"";
            // toString gives the portable form, such as "Ctrl+F", which does not vary with
            // platform or language.
            if (!a->shortcut().isEmpty()) line += " " + a->shortcut().toString();
            out << line;
        }
    }
}

// The expected dump, one string per line in the format of Dump, with the menu titles unindented.
// Captions are compared exactly, with their ampersands and trailing spaces, as in "&Headings ". An
// entry that is added, moved or given another shortcut has to be changed here at the same place.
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
    "html5mnu \"HTML&5\"",
    "  sectionmnu \"&Section\"",
    "  articlemnu \"&Article\"",
    "  navmnu \"&Nav\"",
    "  headermnu \"&Header\"",
    "  footermnu \"&Footer\"",
    "  mainmnu \"&Main\"",
    "  asidemnu \"As&ide\"",
    "  detailsmnu \"&Details and Summary\"",
    "  markmnu \"Mar&k\"",
    "  timemnu \"&Time\"",
    "  figcaptionmnu \"Figure with &Caption\"",
    "  -",
    "  pageskeletonmnu \"&Page Skeleton\"",
    "  mediamnu \"&Video and Audio\"",
    "  responsiveimgmnu \"&Responsive Image\"",
    "  namedcharsmnu \"&Every Named Character\"",
    "toolmnu1mnu \"&Tools\"",
    "  TestColorSelectmnu \"&QuickCheck!\" Shift+F11",
    "  Profrmmnu \"&ProForm\"",
    "  mnuUnxToDos \"Unix To &Dos\"",
    "  -",
    "  vbsctbmnu \"VBScript (Tool Box)\"",
    "  checkhtmlmnu \"Check &HTML\" F9",
    "  checklinksmnu \"Check &Links\" Shift+F9",
};

TEST(HtmlMenus, LayoutOfTheSevenMenus) {
    AppHarness h;
    QStringList got;
    for (QAction* a : h.active()->menuBar()->actions()) {
        QMenu* m = a->menu();
        // A bar entry without a menu has nothing to dump.
        if (!m) continue;
        const QString n = m->objectName();
        // Menus outside this list are passed over, so changes to them do not touch the expected
        // layout.
        if (n != "stylemnu" && n != "headmnu1" && n != "bodymnu1" && n != "specialmnu1" &&
            n != "commonmnu" && n != "html5mnu" && n != "toolmnu1mnu")
            continue;
        // The title line is built here because Dump writes just the entries below a menu; they
        // start at an indent of two spaces.
        got << n + " \"" + a->text() + "\"";
        Dump(m, "  ", got);
    }
    QStringList want;
    for (const char* line : kLayout) want << QString::fromUtf8(line);
    // Joined into one string each, the two layouts are compared in a single check, and GoogleTest
    // can show the lines that differ.
    EXPECT_EQ(got.join('\n').toStdString(), want.join('\n').toStdString());
}

std::string Text(frmNotePad* w) {
    return app::S(w->text1()->text());
}

TEST(HtmlMenus, EntriesRunTheirTagCommandOnTheSelectionAndMathOnlyTalks) {
    AppHarness h;
    frmNotePad* w = h.active();
    w->target().SetText("say hello");
    // Start and length, not start and end: "say " takes 4 characters and "hello" 5.
    w->target().SetSelection(4, 5);
    w->action("boldmnu")->trigger();
    EXPECT_EQ(Text(w), "say <B>hello</B>");
    // 4 for "say ", 3 for the opening tag, 5 for "hello" and 4 for the closing tag give 16, so the
    // caret stands behind the closing tag with nothing selected.
    EXPECT_EQ(w->target().SelStart(), 16);
    EXPECT_EQ(w->target().SelLength(), 0);
    w->target().SetSelection(0, 3);
    w->action("paragraphmnu")->trigger();
    // The paragraph entry puts its tag in front of the selected "say", keeps the word and adds no
    // closing tag.
    EXPECT_EQ(Text(w), "<p>say <B>hello</B>");
    w->action("mathmnu")->trigger();
    EXPECT_EQ(h.prompts.LastMessage(), "Not Supported in Version 1");
    EXPECT_EQ(h.prompts.messages.back().title, "Tessary");
    // The text is the same as before the Math entry ran, which gave a message and inserted
    // nothing.
    EXPECT_EQ(Text(w), "<p>say <B>hello</B>");
}

// Each character reference stays one character whatever is typed after it.
TEST(HtmlMenus, CharacterEntriesEndTheirReferenceBeforeWhatIsTypedNext) {
    AppHarness h;
    frmNotePad* w = h.active();
    // The text is not reset between entries, so an entry goes in where the typing before it
    // stopped. The item names are just keys for action(); greatermnu, for one, has the caption "<"
    // and inserts the reference for that character.
    for (const char* item : {"greatermnu", "lessmnu", "ampmnu", "quotemnu", "copyritemnu"}) {
        w->action(item)->trigger();
        // Digits are the hard case: without its semicolon, "&#60" followed by "2026" would read as
        // the one number 602026.
        QTest::keyClicks(w->text1(), "2026 ");
    }
    EXPECT_EQ(Text(w), "&#60;2026 &#62;2026 &#38;2026 &#34;2026 &#169;2026 ");
}

// The letter after a single "&", lower case; 0 for none.
QChar AccessKey(const QString& caption) {
    // The bound stops one short of the end, so caption[i + 1] exists even when the caption ends in
    // "&", and an empty caption skips the loop.
    for (qsizetype i = 0; i + 1 < caption.size(); ++i) {
        if (caption[i] != '&') continue;
        // A doubled "&" is how Qt writes a literal ampersand, so both characters are passed over.
        // In "A&&B&C" the pair at 1 and 2 is skipped and the "&" at 4 gives "c".
        if (caption[i + 1] == '&') {
            ++i;
            continue;
        }
        return caption[i + 1].toLower();
    }
    // A default QChar is the null character, which callers test with isNull.
    return QChar();
}

TEST(HtmlMenus, Html5MenuStandsAfterCommonWithAccessKeysOfItsOwn) {
    AppHarness h;
    QStringList titles;
    QMenu* html5 = nullptr;
    // Captions are grouped by access key, so two entries that share a letter end up in one list.
    QMap<QChar, QStringList> barKeys;
    for (QAction* a : h.active()->menuBar()->actions()) {
        if (!a->menu()) continue;
        titles << a->menu()->objectName();
        barKeys[AccessKey(a->text())] << a->text();
        if (a->menu()->objectName() == "html5mnu") html5 = a->menu();
    }
    // The loop over the menu's entries below would dereference a null pointer, so the test stops
    // here if the menu is not found.
    ASSERT_NE(html5, nullptr);
    EXPECT_EQ(titles.indexOf("html5mnu"), titles.indexOf("commonmnu") + 1)
        << titles.join(' ').toStdString();
    // The whole list is compared, so the check also fails when a second bar menu claims the 5.
    EXPECT_EQ(barKeys[QChar('5')], QStringList({"HTML&5"}));
    QMap<QChar, QStringList> keys;
    for (QAction* a : html5->actions()) {
        if (a->isSeparator()) continue;
        // The entries of this menu are expected to carry no shortcut, just access keys.
        EXPECT_TRUE(a->shortcut().isEmpty()) << a->text().toStdString();
        const QChar k = AccessKey(a->text());
        EXPECT_FALSE(k.isNull()) << a->text().toStdString();
        keys[k] << a->text();
    }
    // One caption per letter: "&Main" has m and "Mar&k" has k. AccessKey lowers the letter, so
    // captions that differ just in its case would count as a clash.
    for (auto it = keys.begin(); it != keys.end(); ++it)
        EXPECT_EQ(it.value().size(), 1) << it.value().join(", ").toStdString();
}

// Through the real control: [ and ] mark the selection before, | the caret after.
TEST(HtmlMenus, Html5EntriesWrapTheSelection) {
    // In before, the brackets enclose the selection and are taken out first; in after, the bar
    // gives the caret and is taken out before comparing. The rows cover an empty selection, line
    // ends inside it, and a character of two UTF-8 bytes. The time rows expect one fixed date, so
    // they depend on a clock that gives that day whenever the test runs.
    const struct {
        const char* item;
        const char* before;
        const char* after;
    } cases[] = {
        {"sectionmnu", "a[x]b", "a<section>x</section>|b"},
        {"sectionmnu", "a[]b", "a<section></section>|b"},
        {"articlemnu", "[x]", "<article>x</article>|"},
        {"navmnu", "[x]", "<nav>x</nav>|"},
        {"headermnu", "[x]", "<header>x</header>|"},
        {"footermnu", "[x]", "<footer>x</footer>|"},
        {"mainmnu", "[\r\nx\r\n]", "<main>\r\nx\r\n</main>|"},
        {"asidemnu", "[]", "<aside></aside>|"},
        {"detailsmnu", "[x]", "<details><summary></summary>x</details>|"},
        {"markmnu", "[caf\xC3\xA9]", "<mark>caf\xC3\xA9</mark>|"},
        {"timemnu", "[today]", "<time datetime=\"2026-03-07\">today</time>|"},
        {"timemnu", "[]", "<time datetime=\"2026-03-07\"></time>|"},
        {"figcaptionmnu", "[<img>]", "<figure><img><figcaption></figcaption></figure>|"},
    };
    AppHarness h;
    frmNotePad* w = h.active();
    for (const auto& c : cases) {
        std::string text = c.before;
        // Both positions are found before anything is erased, and the closing bracket goes first,
        // so that open still points at its own bracket.
        const auto open = text.find('['), close = text.find(']');
        text.erase(close, 1);
        text.erase(open, 1);
        w->target().SetText(text);
        // In "a[x]b" open is 1 and close is 3, so the selection starts at 1 with length 3 - 1 - 1
        // = 1, which is the "x" of "axb".
        w->target().SetSelection(Pos(open), Pos(close - open - 1));
        w->action(c.item)->trigger();
        std::string want = c.after;
        // The first section row gives 1 + 9 + 1 + 10 = 21. Positions count bytes, not characters:
        // in the mark row the word takes 5 bytes, so the caret belongs at 6 + 5 + 7 = 18.
        const auto caret = want.find('|');
        want.erase(caret, 1);
        EXPECT_EQ(Text(w), want) << c.item;
        EXPECT_EQ(w->target().SelStart(), Pos(caret)) << c.item;
        EXPECT_EQ(w->target().SelLength(), 0) << c.item;
    }
}

// One key press and the text it must leave. The loop sets text and selection again for each row,
// so rows do not build on one another.
struct KeyCase {
    int key;
    Qt::KeyboardModifiers mods;
    const char* result;  // of "abc" with "b" selected
};

TEST(HtmlMenus, MenuShortcutsPressedInTheEditingControlRunTheMenuCommand) {
    AppHarness h;
    h.main().show();
    h.main().activateWindow();
    // Qt runs a menu shortcut for the active window, so without activation the key presses below
    // would prove nothing; the test stops here instead.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&h.main()));
    frmNotePad* w = h.active();
    QsciScintilla* t = w->text1();
    t->setFocus();
    // PRE and CENTER enclose the selected "b", while the other tags go in front of it and leave it
    // in place.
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
        // The key goes to the editing control, not to the menu. The expected text appears just
        // when the control leaves the key to the menu's shortcut.
        QTest::keyClick(t, Qt::Key(c.key), c.mods);
        EXPECT_EQ(Text(w), c.result)
            << QKeySequence(c.key | c.mods.toInt()).toString().toStdString();
    }
    // Undo is the Edit menu's, on Alt+Backspace.
    QTest::keyClick(t, Qt::Key_Backspace, Qt::AltModifier);
    // The last row left "a<HR>bc", and a single undo brings back "abc", so the inserted tag is one
    // undo step.
    EXPECT_EQ(Text(w), "abc");
}

TEST(HtmlMenus, TheEditingControlKeepsNoBindingOfAMenuKey) {
    AppHarness h;
    frmNotePad* w = h.active();
    // QScintilla comes with key bindings of its own, and a key that it handles itself does not
    // reach the menu bar. A menu entry with a new shortcut therefore needs the control's binding
    // removed, and its key belongs in this list. The list also holds editing keys such as Del and
    // Ctrl+X.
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
        // The first chord of the sequence, with key and modifiers combined into one int, is what
        // boundTo takes; null means that no command holds the key.
        EXPECT_EQ(keys->boundTo(QKeySequence(k)[0].toCombined()), nullptr) << k;
    }
}

}  // namespace
}  // namespace tessary
