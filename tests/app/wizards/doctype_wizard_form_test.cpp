// The minimum-tags question and the "DocType" dialog as the user sees them, offscreen.
#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>

#include "app/wizards/doctype_wizard.h"
#include "app/wizards/wizard_test_util.h"

namespace tessary {
namespace {

using namespace test;
// Runs menu commands, clicks the buttons of two dialogs and then compares the document text and
// each dialog's load state. Answering Yes to the question hides it and shows the type dialog,
// which can also be opened directly by its own commands. The two end differently: the question
// stays loaded but hidden, while the type dialog unloads on OK, Cancel and close. Each test builds
// its own AppHarness, and controls are looked up by form name and object name.
constexpr const char* kQuestion = "Quest1frm";
constexpr const char* kDocType = "DocTypefrm";
const std::string kHtml30 = "<!DOCTYPE HTML PUBLIC \"-//IETF//DTD HTML 3.0//EN\">";
// Starts with a line break so that it can follow a declaration directly, and ends without one, so
// kept text comes right after the closing HTML tag.
const std::string kSkeleton =
    "\r\n<HTML>\r\n<HEAD>\r\n<TITLE> Enter your Title </TITLE>\r\n</HEAD>\r\n<BODY>\r\n\r\n"
    "</BODY>\r\n</HTML>";

// Looks the box up on each call. The dialog unloads when it is finished with, so a pointer kept
// from one showing must not be used in the next.
QComboBox* TypeBox() {
    return Control<QComboBox>(kDocType, "Type");
}

TEST(DocTypeForms, TheQuestionAsksAndYesShowsTheTypeList) {
    AppHarness h;
    ASSERT_TRUE(app::RunCommand("insmintagsmnu1", h.active()));
    app::WizardForm* q = Wizard(kQuestion);
    ASSERT_NE(q, nullptr);
    EXPECT_TRUE(q->isVisible());
    EXPECT_EQ(q->windowTitle(), "Tessary");
    EXPECT_EQ(Control<QLabel>(kQuestion, "Question")->text(),
              "Would you like to insert the minimum standard  tags that are required?");
    EXPECT_EQ(q->palette().color(QPalette::Window), QColor(0xFF, 0xFF, 0x80));
    EXPECT_EQ(Control<QPushButton>(kQuestion, "OK")->text(), "Yes");
    EXPECT_TRUE(Control<QPushButton>(kQuestion, "OK")->isDefault());

    Click(kQuestion, "OK");
    EXPECT_EQ(app::StateOf(kQuestion), app::WizardState::Hidden);
    ASSERT_EQ(app::StateOf(kDocType), app::WizardState::Shown);
    EXPECT_EQ(Wizard(kDocType)->windowTitle(), "DocType");
    EXPECT_EQ(Items(TypeBox()), QStringList({"", "NetScape", "Microsoft", "HTML 3.0", "HTML 2.0",
                                             "HTML 2.0 Strict"}));
    EXPECT_EQ(TypeBox()->currentText(), "");
    EXPECT_FALSE(Control<QPushButton>(kDocType, "OK")->isDefault());
}

TEST(DocTypeForms, NoInsertsNothingAndFileNewAsksAgain) {
    AppHarness h;
    DocumentWith(h, "keep", "keep");
    app::RunCommand("Quest1frm");
    Click(kQuestion, "No");
    EXPECT_EQ(app::StateOf(kQuestion), app::WizardState::Hidden);
    // The type dialog was not even loaded, so No ends the sequence at the question.
    EXPECT_EQ(app::StateOf(kDocType), app::WizardState::NotLoaded);
    EXPECT_EQ(Text(h), "keep");

    h.active()->action("mnuFNew")->trigger();
    // active() is asked again after the trigger, because the new document has become the active
    // one.
    EXPECT_EQ(h.active()->Caption(), "Untitled:2");
    EXPECT_EQ(app::StateOf(kQuestion), app::WizardState::Shown);
}

TEST(DocTypeForms, OkInsertsTheDeclarationAndSkeletonKeepingASelectionOnceAndUnloads) {
    AppHarness h;
    DocumentWith(h, "<old>", "<old>");
    app::RunCommand("doctypemnu", h.active());
    TypeBox()->setCurrentIndex(TypeBox()->findText("HTML 3.0"));
    Click(kDocType, "OK");
    EXPECT_EQ(Text(h), kHtml30 + kSkeleton + "<old>");
    // The selection start equals the text length, so the caret ends up behind the kept "<old>" and
    // not between it and the skeleton.
    EXPECT_EQ(h.active()->target().SelStart(), Pos(Text(h).size()));
    EXPECT_EQ(app::StateOf(kDocType), app::WizardState::NotLoaded);

    // The next showing starts from an empty type box; a typed text is its own declaration.
    DocumentWith(h, "");
    app::RunCommand("DocTypefrm");
    EXPECT_EQ(TypeBox()->currentText(), "");
    // The list holds "NetScape" with capitals. The lower-case text is not matched to it but
    // written out as typed.
    TypeBox()->setEditText("netscape");
    Click(kDocType, "OK");
    EXPECT_EQ(Text(h), "netscape" + kSkeleton);
}

TEST(DocTypeForms, CancelAndTheCloseBoxInsertNothingAndUnload) {
    AppHarness h;
    DocumentWith(h, "");
    app::RunCommand("doctypemnu", h.active());
    TypeBox()->setEditText("HTML 2.0");
    Click(kDocType, "Cancel");
    EXPECT_EQ(app::StateOf(kDocType), app::WizardState::NotLoaded);
    app::RunCommand("doctypemnu", h.active());
    // "HTML 2.0" was typed before Cancel, so an empty box shows that the entry went with the
    // unloaded dialog.
    EXPECT_EQ(TypeBox()->currentText(), "");
    Wizard(kDocType)->close();
    AppHarness::Settle();
    EXPECT_EQ(app::StateOf(kDocType), app::WizardState::NotLoaded);
    EXPECT_EQ(Text(h), "");
}

}  // namespace
}  // namespace tessary
