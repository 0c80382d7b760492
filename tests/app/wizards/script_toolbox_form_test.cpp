// The "VB Toolbox" window as the user sees it, offscreen.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QTest>

#include "app/wizards/script_toolbox.h"
#include "app/wizards/wizard_test_util.h"
#include "core/wizards/script_toolbox.h"

namespace tessary {
namespace {

using namespace test;
constexpr const char* kToolbox = "VBScriptToofrm";

app::VBScriptToofrm* ShowToolbox(AppHarness& h) {
    h.active()->action("vbsctbmnu")->trigger();
    return Wizard<app::VBScriptToofrm>(kToolbox);
}

QStringList Entries() {
    QStringList out;
    for (std::string_view e : ToolboxEntries()) out << QString::fromUtf8(e.data(), e.size());
    return out;
}

void PressEnterIn(QComboBox* box) {
    QApplication::setActiveWindow(box->window());
    ASSERT_TRUE(QTest::qWaitForWindowActive(box->window()));
    box->setFocus();
    QTest::keyClick(box->lineEdit(), Qt::Key_Return);
    AppHarness::Settle();
}

TEST(ScriptToolboxForm, IsAYellowToolWindowWithTheFullListAndAnEmptyText) {
    AppHarness h;
    app::VBScriptToofrm* w = ShowToolbox(h);
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->windowTitle(), "VB Toolbox");
    EXPECT_EQ(w->windowType(), Qt::Tool);
    EXPECT_TRUE(w->windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(w->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    EXPECT_EQ(w->palette().color(QPalette::Window), QColor(0xFF, 0xFF, 0x80));
    EXPECT_EQ(w->findChild<QLabel*>()->text(), "Select or type then ");
    QPushButton* paste = Control<QPushButton>(kToolbox, "Paste");
    ASSERT_NE(paste, nullptr);
    EXPECT_EQ(paste->text(), "Paste");
    EXPECT_TRUE(paste->isDefault());
    EXPECT_EQ(w->words()->count(), 151);
    EXPECT_EQ(Items(w->words()), Entries());
    EXPECT_EQ(w->words()->currentText(), "");
}

TEST(ScriptToolboxForm, EnterPastesTheWordInFrontOfTheSelectionAndTheWindowStays) {
    AppHarness h;
    DocumentWith(h, "a x b", "x");
    app::VBScriptToofrm* w = ShowToolbox(h);
    w->words()->setCurrentIndex(w->words()->findText("Do..Loop"));
    PressEnterIn(w->words());
    EXPECT_EQ(Text(h), "a Do..Loopx b");
    EXPECT_EQ(app::StateOf(kToolbox), app::WizardState::Shown);
    EXPECT_EQ(w->words()->currentText(), "Do..Loop");
    // The caret stands after the pasted text and the selection behind it.
    Click(kToolbox, "Paste");
    EXPECT_EQ(Text(h), "a Do..LoopxDo..Loop b");

    // A typed word goes in as typed, and the list does not take it in.
    w->words()->lineEdit()->clear();
    QTest::keyClicks(w->words()->lineEdit(), "dim ");
    PressEnterIn(w->words());
    EXPECT_EQ(Text(h), "a Do..LoopxDo..Loopdim  b");
    EXPECT_EQ(Items(w->words()), Entries());

    // An empty separator entry pastes nothing.
    w->words()->setCurrentIndex(10);
    ASSERT_EQ(w->words()->currentText(), "");
    Click(kToolbox, "Paste");
    EXPECT_EQ(Text(h), "a Do..LoopxDo..Loopdim  b");
}

TEST(ScriptToolboxForm, ClosingUnloadsAndTheNextShowingStartsAfresh) {
    AppHarness h;
    app::VBScriptToofrm* w = ShowToolbox(h);
    w->words()->setEditText("Call");
    // Showing it while it is open only brings it forward.
    EXPECT_EQ(ShowToolbox(h), w);
    EXPECT_EQ(w->words()->count(), 151);
    EXPECT_EQ(w->words()->currentText(), "Call");
    w->close();
    AppHarness::Settle();
    EXPECT_EQ(app::StateOf(kToolbox), app::WizardState::NotLoaded);
    w = ShowToolbox(h);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(Items(w->words()), Entries());
    EXPECT_EQ(w->words()->currentText(), "");
    // Escape is no way out: the window has no Cancel.
    QTest::keyClick(w, Qt::Key_Escape);
    EXPECT_EQ(app::StateOf(kToolbox), app::WizardState::Shown);
}

}  // namespace
}  // namespace tessary
