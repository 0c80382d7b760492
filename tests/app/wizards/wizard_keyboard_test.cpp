// The wizards from the keyboard: where Tab goes, and what typing into their drop-down boxes
// inserts.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include "app/dialog_checks.h"
#include "app/wizards/hyperlink_wizard.h"
#include "app/wizards/wizard_test_util.h"

namespace tessary {
namespace {

using namespace test;

// Each case opens one dialog and compares the complete list of names that TabNames gives, so a
// stop too many fails just as a missing or misplaced one does.
TEST(WizardKeyboard, TabGoesDownTheDialogAndOkComesBeforeCancel) {
    const struct {
        const char* command;
        const char* dialog;
        QStringList order;
    } cases[] = {
        {"hyperanchormnu", "HyperAnchorfrm", {"Name", "OK", "Cancel"}},
        {"doctypemnu", "DocTypefrm", {"Type", "OK", "Cancel"}},
        {"basefontmnu", "BaseFontWiz", {"Size", "OK", "Cancel"}},
        {"Hyperlinkmnu",
         "HyperLinkTxtfrm",
         {"path", "browse", "useRelative", "Title", "Name", "Rel", "Rev", "Target", "OK",
          "Cancel"}},
        // The grey relative fields are read, never typed into: Tab passes them by.
        {"backsoundmnu",
         "BackSoundfrm",
         {"path", "browse", "useRelative", "Loop", "BgSound", "Embed", "OK", "Cancel"}},
        {"fontcolormnu",
         "FontWizfrm",
         {"SelectColor", "Colour", "Swatch", "Size", "Relation", "Face", "OK", "Cancel"}},
    };
    for (const auto& c : cases) {
        // A harness for each case opens the dialog over an active document of its own.
        AppHarness h;
        app::RunCommand(c.command, h.active());
        app::WizardForm* w = Wizard(c.dialog);
        // An assertion ends the whole test here, so TabNames is not called with a null dialog.
        ASSERT_NE(w, nullptr) << c.dialog;
        const QStringList names = TabNames(w);
        EXPECT_EQ(names, c.order) << c.dialog << ": " << names.join(' ').toStdString();
    }
}

// Types into the box with the keyboard and leaves it with Tab.
void TypeAndLeave(QComboBox* box, const QString& text) {
    // Qt gives keyboard focus only inside the active window, so the window is activated before the
    // box asks for it.
    QApplication::setActiveWindow(box->window());
    box->setFocus(Qt::TabFocusReason);
    // Only the edit text is emptied; the items stay and can still offer completions.
    box->clearEditText();
    QTest::keyClicks(box, text);
    QTest::keyClick(box, Qt::Key_Tab);
}

TEST(WizardKeyboard, TypedDropDownTextsAreInsertedAsTyped) {
    AppHarness h;
    DocumentWith(h, "");
    app::RunCommand("doctypemnu", h.active());
    TypeAndLeave(Control<QComboBox>("DocTypefrm", "Type"), "netscape");
    Click("DocTypefrm", "OK");
    // The 16 characters are 8 for the word, 2 for the line end and 6 for <HTML>.
    EXPECT_EQ(Text(h).substr(0, 16), "netscape\r\n<HTML>");

    DocumentWith(h, "x", "x");
    app::RunCommand("Hyperlinkmnu", h.active());
    auto* link = Wizard<app::HyperLinkTxtfrm>("HyperLinkTxtfrm");
    ASSERT_NE(link, nullptr);
    QComboBox* url = link->url()->pathCombo();
    // Both typed texts are beginnings of these items ("a.ht" of "a.htm", "C:" of the gif path), so
    // a completion that was accepted would show up as a longer text.
    url->addItems({"a.htm", "C:\\web\\a.gif"});
    TypeAndLeave(url, "a.ht");
    EXPECT_EQ(url->currentText(), "a.ht");
    TypeAndLeave(url, "C:");
    EXPECT_EQ(url->currentText(), "C:");
    link->url()->useRelativeBox()->setChecked(false);
    TypeAndLeave(Control<QComboBox>("HyperLinkTxtfrm", "Target"), "_TOP");
    Click("HyperLinkTxtfrm", "OK");
    EXPECT_EQ(Text(h), " <A HREF=\"C:\" target=\"_TOP\"  >x</A>");
}

}  // namespace
}  // namespace tessary
