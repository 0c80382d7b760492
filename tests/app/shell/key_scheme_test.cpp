// The two schemes of keys through the real menus: a key pressed in the document reaches its entry,
// the menus show the keys in force, and no key belongs to two entries.
#include "app/shell/key_scheme.h"

#include <Qsci/qscicommandset.h>
#include <Qsci/qsciscintilla.h>
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <fstream>
#include <map>

#include "app/app_harness.h"
#include "app/documents/frm_find.h"
#include "app/documents/frm_replace.h"
#include "app/shell/remembered_choices.h"
#include "core/documents/file_io.h"

namespace tessary {
namespace {

using test::AppHarness;

// Each test gets a harness of its own, with the main window shown and the focus in the document's
// text, because shortcuts are only delivered in the active window.
class KeySchemeTest : public ::testing::Test {
protected:
    void SetUp() override {
        h.main().show();
        Focus();
    }
    void TearDown() override {
        // The scheme goes back to Classic while the harness still lives. The find and replace
        // windows are reached through static Loaded functions rather than through the harness, so
        // whichever a test left open is closed here.
        app::SetKeyScheme(*h.app, KeyScheme::Classic);
        if (frmReplace* r = frmReplace::Loaded()) r->close();
        if (frmFind* f = frmFind::Loaded()) f->close();
        AppHarness::Settle();
    }
    // Needed again after any step that may have moved the focus to a dialog or another document,
    // since Press sends its key to the active document's text.
    void Focus() {
        h.main().activateWindow();
        QApplication::setActiveWindow(&h.main());
        ASSERT_TRUE(QTest::qWaitForWindowActive(&h.main()));
        h.active()->text1()->setFocus();
    }
    void Choose(const char* item) {
        // Takes the entry from the active document's window and falls back to the main window's
        // when no document is open.
        QAction* a = h.active() ? h.active()->action(item) : h.main().action(item);
        ASSERT_NE(a, nullptr) << item;
        a->trigger();
    }
    void Press(QKeySequence key) {
        // Only the first chord of the sequence is sent, so a key of several chords can't be tested
        // through Press.
        const QKeyCombination k = key[0];
        QTest::keyClick(h.active()->text1(), k.key(), k.keyboardModifiers());
    }
    std::string Text() { return std::string(h.active()->target().Text()); }
    void Doc(const std::string& text, Pos start, Pos length) {
        h.active()->target().SetText(text);
        h.active()->target().SetSelection(start, length);
    }
    // Every entry's keys in a menu bar, by the key.
    static std::multimap<QString, QString> KeysOf(const QWidget& bar) {
        std::multimap<QString, QString> out;
        // The search goes down through the submenus too. PortableText spells a key the same in
        // every language, so equal keys give equal strings.
        for (QAction* a : bar.findChildren<QAction*>())
            for (const QKeySequence& k : a->shortcuts())
                out.emplace(k.toString(QKeySequence::PortableText), a->objectName());
        return out;
    }
    AppHarness h;
};

TEST_F(KeySchemeTest, TheProgramsKeysAreTheDefault) {
    frmNotePad* w = h.active();
    EXPECT_TRUE(w->action("mnuOKeysClassic")->isChecked());
    EXPECT_FALSE(w->action("mnuOKeysDesktop")->isChecked());
    EXPECT_EQ(w->action("previewmnu")->shortcut(), QKeySequence("Ctrl+Z"));
    EXPECT_EQ(w->action("mnuEUndo")->shortcut(), QKeySequence("Alt+Backspace"));
    // The text after the tab is what the menu shows in its key column, so here it has to name both
    // keys of the entry.
    EXPECT_EQ(w->action("mnuERedo")->text(), "&Redo\tCtrl+Y, Ctrl+Shift+Z");
    EXPECT_EQ(w->action("mnuEReplace")->shortcut(), QKeySequence("Ctrl+R"));
    EXPECT_TRUE(w->action("mnuFSave")->shortcut().isEmpty());

    // Selects the "b" at position 1. The paragraph command puts its tag before the selection and
    // keeps the selected text, which gives "a<p>bc".
    Doc("abc", 1, 1);
    Press(QKeySequence("Ctrl+O"));
    EXPECT_EQ(Text(), "a<p>bc");
    Press(QKeySequence("Alt+Backspace"));
    EXPECT_EQ(Text(), "abc");
    Press(QKeySequence("Ctrl+H"));
    // Lets the window opened by the key become the active one before it is asked for.
    QCoreApplication::processEvents();
    EXPECT_TRUE(QApplication::activeWindow() &&
                QApplication::activeWindow()->objectName() == "HyperLinkTxtfrm");
}

TEST_F(KeySchemeTest, TheDesktopsKeysReachTheirEntriesAndTheMenusShowThem) {
    Choose("mnuOKeysDesktop");
    frmNotePad* w = h.active();
    EXPECT_TRUE(w->action("mnuOKeysDesktop")->isChecked());
    EXPECT_FALSE(w->action("mnuOKeysClassic")->isChecked());
    EXPECT_EQ(w->action("mnuEUndo")->text(), "&Undo\tCtrl+Z, Alt+Backspace");
    EXPECT_EQ(w->action("mnuFSave")->shortcut(), QKeySequence("Ctrl+S"));
    EXPECT_EQ(w->action("previewmnu")->shortcut(), QKeySequence("Ctrl+Alt+Z"));
    // Ctrl+O now opens a file, so the paragraph entry that has it in the classic scheme moves to
    // Ctrl+Alt+O, just as the preview leaves Ctrl+Z to Undo.
    EXPECT_EQ(w->action("paragraphmnu")->shortcut(), QKeySequence("Ctrl+Alt+O"));
    EXPECT_EQ(h.main().action("mnuFOpen")->shortcut(), QKeySequence("Ctrl+O"));

    // The same edit as under the classic keys, followed by undo, redo and select all, so that each
    // of these keys is seen to act on the text.
    Doc("abc", 1, 1);
    Press(QKeySequence("Ctrl+Alt+O"));
    EXPECT_EQ(Text(), "a<p>bc");
    Press(QKeySequence("Ctrl+Z"));
    EXPECT_EQ(Text(), "abc");
    Press(QKeySequence("Ctrl+Shift+Z"));
    EXPECT_EQ(Text(), "a<p>bc");
    Press(QKeySequence("Ctrl+A"));
    // "a<p>bc" has six characters, so all of it is selected.
    EXPECT_EQ(h.active()->target().SelLength(), 6);

    Press(QKeySequence("Ctrl+S"));
    ASSERT_EQ(h.prompts.dialogs.size(), 1u) << "Save of an untitled document asks for a name";
    EXPECT_EQ(h.prompts.dialogs[0].kind, FileDialogKind::Save);

    // Each Focus from here on takes the keyboard back to the document after a dialog or a change
    // of window; without it the next key might not reach the menus.
    Focus();
    Press(QKeySequence("Ctrl+F"));
    ASSERT_NE(frmFind::Loaded(), nullptr);
    frmFind::Loaded()->close();
    Focus();
    // In the classic scheme this key opens the hyperlink window instead.
    Press(QKeySequence("Ctrl+H"));
    ASSERT_NE(frmReplace::Loaded(), nullptr);
    frmReplace::Loaded()->close();
    AppHarness::Settle();

    // Ctrl+Tab and Ctrl+Shift+Tab go from document to document.
    h.editor().NewDocument();
    frmNotePad* second = h.active();
    ASSERT_NE(second, w);
    Focus();
    // With two documents open, either key leads to the other one. The checks show that both keys
    // move between documents, not in which direction.
    Press(QKeySequence("Ctrl+Tab"));
    EXPECT_EQ(h.active(), w);
    Focus();
    Press(QKeySequence("Ctrl+Shift+Tab"));
    EXPECT_EQ(h.active(), second);
    // A window opened now has the desktop's keys too; Ctrl+W closes it.
    EXPECT_EQ(second->action("mnuFClose")->shortcut(), QKeySequence("Ctrl+W"));
    Focus();
    Press(QKeySequence("Ctrl+W"));
    AppHarness::Settle();
    EXPECT_EQ(h.windows().size(), 1u);

    // Back to the program's keys.
    Choose("mnuOKeysClassic");
    // Checked on the window that is left after the close, which took the desktop's keys earlier
    // and has to give them up again.
    EXPECT_EQ(h.active()->action("previewmnu")->shortcut(), QKeySequence("Ctrl+Z"));
    EXPECT_TRUE(h.active()->action("mnuFSave")->shortcut().isEmpty());
    EXPECT_EQ(h.active()->action("mnuEUndo")->text(), "&Undo");
}

TEST_F(KeySchemeTest, TheChoiceIsKeptForTheNextRun) {
    Choose("mnuOKeysDesktop");
    const std::string file = h.app->comforts().File();
    // The file is read right after the choice, so the choice must be written at once and not only
    // when the program ends.
    EXPECT_NE(ReadWholeFile(file).bytes.find("desktop-keys=on\n"), std::string::npos);
    Choose("mnuOKeysClassic");
    EXPECT_NE(ReadWholeFile(file).bytes.find("desktop-keys=off\n"), std::string::npos);

    // Read as a run starts, the file gives the windows the desktop's keys.
    std::ofstream(file) << "desktop-keys=on\n";
    // The stream above is a temporary that closes at the end of its statement, so the text is on
    // disk before Load reads it.
    h.app->comforts().Load();
    // The last choice made through the menu was the classic scheme, so desktop keys in this new
    // window can only come from the loaded file.
    auto* w = static_cast<frmNotePad*>(h.editor().NewDocument());
    EXPECT_EQ(w->action("mnuFSave")->shortcut(), QKeySequence("Ctrl+S"));
    EXPECT_EQ(w->action("previewmnu")->shortcut(), QKeySequence("Ctrl+Alt+Z"));
    EXPECT_TRUE(w->action("mnuOKeysDesktop")->isChecked());
}

TEST_F(KeySchemeTest, NoKeyBelongsToTwoEntriesInEitherScheme) {
    for (const char* scheme : {"mnuOKeysClassic", "mnuOKeysDesktop"}) {
        Choose(scheme);
        // The bars are checked one by one, so a key found both in the document's bar and in the
        // main window's own bar is no clash.
        for (const QMenuBar* bar : {h.active()->menuBar(), h.main().ownMenuBar()}) {
            std::multimap<QString, QString> keys = KeysOf(*bar);
            // The document window's frame has a menu of its own.
            if (bar != h.main().ownMenuBar())
                keys.merge(KeysOf(*h.active()->subWindow()->systemMenu()));
            // A multimap is sorted by key, so entries that share a key stand next to each other
            // and comparing neighbours finds them all. Three entries on one key give two failures.
            for (auto it = keys.begin(); it != keys.end(); ++it) {
                auto next = std::next(it);
                if (next != keys.end() && next->first == it->first)
                    ADD_FAILURE() << scheme << ": " << it->first.toStdString() << " runs both "
                                  << it->second.toStdString() << " and "
                                  << next->second.toStdString();
            }
        }
        // The control keeps no binding of a key the menus use.
        QsciCommandSet* own = h.active()->text1()->standardCommands();
        for (const auto& [key, item] : KeysOf(*h.active()->menuBar()))
            EXPECT_EQ(own->boundTo(QKeySequence(key)[0].toCombined()), nullptr)
                << scheme << " " << key.toStdString();
    }
}

}  // namespace
}  // namespace tessary
