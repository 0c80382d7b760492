// The marquee, background sound, applet and script dialogs as the user sees them, offscreen.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QListWidget>
#include <QMenu>
#include <QTest>
#include <fstream>

#include "app/dialog_checks.h"
#include "app/wizards/multimedia_wizard.h"
#include "app/wizards/wizard_test_util.h"
#include "core/shell/program_paths.h"

namespace tessary {
namespace {

using namespace test;
// Opens the dialogs from their menu entries, fills them, confirms with Enter or a click, and
// compares the document text character by character, line breaks included. Show and PressEnter
// carry the steps the tests share, and each test has its own AppHarness. The dialogs differ in
// what OK leaves behind: the marquee, sound and script ones are hidden with their entries, while
// the applet one is unloaded. After Cancel the next showing starts from the defaults, so control
// pointers have to be fetched again.
constexpr const char* kMarquee = "MarqueeForm";
constexpr const char* kSound = "BackSoundfrm";
constexpr const char* kApplet = "Appletfrm";
constexpr const char* kScript = "Scriptfrm1";

QLineEdit* Edit(const char* wizard, const char* name) {
    return Control<QLineEdit>(wizard, name);
}
QComboBox* List(const char* wizard, const char* name) {
    return Control<QComboBox>(wizard, name);
}
QCheckBox* Box(const char* wizard, const char* name) {
    return Control<QCheckBox>(wizard, name);
}

// The ASSERT needs a void function and leaves only this helper, not the calling test, so a missing
// menu entry is reported here and the test runs on.
void Show(AppHarness& h, const char* item) {
    QAction* a = h.active()->action(item);
    ASSERT_NE(a, nullptr) << item;
    a->trigger();
}

// Enter typed into a field of the dialog.
void PressEnter(const char* wizard, const char* field) {
    QWidget* w = Control<QWidget>(wizard, field);
    ASSERT_NE(w, nullptr) << field;
    // The key press depends on the focus, and the focus depends on an active window, so the dialog
    // is activated and waited for first.
    QApplication::setActiveWindow(w->window());
    ASSERT_TRUE(QTest::qWaitForWindowActive(w->window()));
    w->setFocus();
    // The key goes to the field and not to a button, so it is the dialog's handling of Enter that
    // gets tested.
    QTest::keyClick(w, Qt::Key_Return);
    AppHarness::Settle();
}

TEST(MultimediaForms, EachMenuEntryShowsItsDialogWithItsTitle) {
    const struct {
        const char* item;
        const char* caption;
        const char* dialog;
        const char* title;
    } entries[] = {
        {"marqueemnu", "&Marquee (MS)", kMarquee, "Marquee Wizard (Microsoft Browsers)"},
        {"backsoundmnu", "Back &Sound (MS)", kSound, "Background Sound (MS)"},
        {"appletmnu", "&Applet", kApplet, "Applet Wizard"},
        {"scriptmnu", "&Script", kScript, "Script Lang"},
        {"framn2", "Frame &Set", "FrameSetOnlyWiz", "FrameSet"},
        {"framn3", "&Frame Source", "FrameSourceWiz", "Frame Source Item"},
        {"vbsctbmnu", "VBScript (Tool Box)", "VBScriptToofrm", "VB Toolbox"},
    };
    // One harness serves all entries and nothing closes a dialog between rounds, so each one must
    // also open while the earlier ones are still up.
    AppHarness h;
    for (const auto& e : entries) {
        QAction* a = h.active()->action(e.item);
        ASSERT_NE(a, nullptr) << e.item;
        EXPECT_EQ(a->text(), e.caption);
        a->trigger();
        ASSERT_EQ(app::StateOf(e.dialog), app::WizardState::Shown) << e.item;
        EXPECT_EQ(Wizard(e.dialog)->windowTitle(), e.title);
        // The flag test is reduced to a bool so that it can be compared with CloseBox in the
        // dialog's table row; window and table must agree in both directions.
        const bool closeBox = Wizard(e.dialog)->windowFlags() & Qt::WindowCloseButtonHint;
        EXPECT_EQ(closeBox, FindWizardRow(e.dialog)->CloseBox) << e.dialog;
        ExpectTabFollowsTheLayout(Wizard(e.dialog));
        ExpectNamedControls(Wizard(e.dialog));
    }
}

// Enter is pressed in a field that stays empty, so the result also shows that an empty entry
// writes no attribute.
TEST(MarqueeForm, EnterComposesFromTheFieldsAndTheEntriesSurviveOkButNotCancel) {
    AppHarness h;
    DocumentWith(h, "Hello", "Hello");
    Show(h, "marqueemnu");
    EXPECT_EQ(Edit(kMarquee, "Text")->text(), "Scrolling text");
    EXPECT_EQ(Edit(kMarquee, "Loop")->text(), "-1");
    EXPECT_EQ(Items(List(kMarquee, "Alignment")), QStringList({"", "top", "middle", "bottom"}));
    EXPECT_EQ(
        Items(List(kMarquee, "BgColor")),
        QStringList({"", "Aqua", "Black", "Blue", "Fuchsia", "Gray", "Green", "Lime", "Maroon",
                     "Navy", "Olive", "Purple", "Red", "Silver", "Teal", "White", "Yellow"}));
    EXPECT_EQ(Items(List(kMarquee, "Behavior")), QStringList({"", "scroll", "slide", "alternate"}));
    EXPECT_EQ(Items(List(kMarquee, "Direction")), QStringList({"", "left", "right"}));
    // Index -1 means nothing chosen, which differs from index 0, the empty item; neither writes an
    // attribute.
    for (const char* list : {"Alignment", "BgColor", "Behavior", "Direction"})
        EXPECT_EQ(List(kMarquee, list)->currentIndex(), -1) << list;
    EXPECT_TRUE(Control<QPushButton>(kMarquee, "OK")->isDefault());

    List(kMarquee, "Alignment")->setCurrentText("middle");
    List(kMarquee, "Direction")->setCurrentText("right");
    // The empty first item writes nothing.
    List(kMarquee, "Behavior")->setCurrentIndex(0);
    PressEnter(kMarquee, "ScrollDelay");
    // Alignment and direction come from the lists and LOOP from its initial "-1". The marquee text
    // goes in front of the selected "Hello", and the closing tag follows the selection.
    EXPECT_EQ(Text(h),
              "<MARQUEE ALIGN=\"middle\" DIRECTION=\"right\" LOOP=\"-1\" >Scrolling textHello"
              "</MARQUEE>");
    EXPECT_EQ(app::StateOf(kMarquee), app::WizardState::Hidden);

    Show(h, "marqueemnu");
    EXPECT_EQ(List(kMarquee, "Alignment")->currentText(), "middle");
    // Still four items: showing the kept dialog again must not fill its lists a second time.
    EXPECT_EQ(List(kMarquee, "Alignment")->count(), 4);
    Click(kMarquee, "Cancel");
    EXPECT_EQ(app::StateOf(kMarquee), app::WizardState::NotLoaded);
    Show(h, "marqueemnu");
    EXPECT_EQ(List(kMarquee, "Alignment")->currentIndex(), -1);
}

// Covers the path from the file prompt to the written tag, then what OK keeps and what Cancel
// drops.
TEST(BackSoundForm, BrowseFillsTheRelativeSourceAndEnterWritesTheCheckedTags) {
    AppHarness h;
    // A relative path needs a document that has a place on disk. It comes first, and the text and
    // selection are set afterwards.
    SavedDocument(h);
    DocumentWith(h, "sel", "sel");
    Show(h, "backsoundmnu");
    auto* w = Wizard<app::BackSoundfrm>(kSound);
    ASSERT_NE(w, nullptr);
    ASSERT_NE(w->source()->pathCombo(), nullptr);
    EXPECT_EQ(w->source()->pathCombo()->count(), 0);
    EXPECT_EQ(w->source()->pathCombo()->currentText(), "");
    EXPECT_EQ(w->source()->browseButton()->text(), "Browse");
    EXPECT_EQ(w->source()->useRelativeBox()->text(), "Use RelPath");
    EXPECT_TRUE(w->source()->useRelativeBox()->isChecked());
    EXPECT_EQ(Edit(kSound, "Loop")->text(), "-1");
    EXPECT_TRUE(Box(kSound, "BgSound")->isChecked());
    EXPECT_EQ(Box(kSound, "Embed")->text(), "NetScape EMBED ");
    EXPECT_TRUE(Box(kSound, "Embed")->isChecked());
    EXPECT_TRUE(Control<QPushButton>(kSound, "OK")->isDefault());

    // The answer to the file prompt has to be in place before Browse is clicked. From the saved
    // document, site/snd/bell.wav becomes "snd/bell.wav".
    h.prompts.files = {h.Path("site/snd/bell.wav")};
    w->source()->browseButton()->click();
    EXPECT_EQ(w->source()->relativeEdit()->text(), "snd/bell.wav");
    // With this box cleared and Embed still checked, only the EMBED line is written; the loop
    // count of -1 does not appear in it.
    Box(kSound, "BgSound")->setChecked(false);
    PressEnter(kSound, "Loop");
    EXPECT_EQ(Text(h), "\r\n<EMBED src=\"snd/bell.wav\">\r\nsel");
    EXPECT_EQ(app::StateOf(kSound), app::WizardState::Hidden);

    Show(h, "backsoundmnu");
    EXPECT_FALSE(Box(kSound, "BgSound")->isChecked());
    EXPECT_EQ(w->source()->relativeEdit()->text(), "snd/bell.wav");
    Click(kSound, "Cancel");
    Show(h, "backsoundmnu");
    EXPECT_TRUE(Box(kSound, "BgSound")->isChecked());
    // Fetched again instead of read through w, which was taken before Cancel.
    EXPECT_EQ(Wizard<app::BackSoundfrm>(kSound)->source()->pathCombo()->currentText(), "");
}

// Unlike the marquee and sound dialogs, this one writes behind the selection and is unloaded by OK
// as well.
TEST(AppletForm, EnterWritesTheAppletAfterTheSelectionAndEveryShowingStartsFromDefaults) {
    AppHarness h;
    DocumentWith(h, "sel", "sel");
    Show(h, "appletmnu");
    auto* w = Wizard<app::Appletfrm>(kApplet);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->appletClass()->browseButton()->text(), "Browse");
    EXPECT_EQ(Edit(kApplet, "Width")->text(), "300");
    EXPECT_EQ(Edit(kApplet, "Height")->text(), "300");
    EXPECT_TRUE(Control<QPushButton>(kApplet, "OK")->isDefault());

    w->appletClass()->pathEdit()->setText("C:\\java\\Clock.class");
    // Without the relative path the class is written just as typed; each doubled backslash in the
    // literal is a single one in the text.
    w->appletClass()->useRelativeBox()->setChecked(false);
    Box(kApplet, "Param2")->setChecked(true);
    Type(kApplet, "Name2", "speed");
    // Param3 stays unchecked, so this value is dropped. The checked Param2 has a name but no value
    // and is still written, with value="".
    Type(kApplet, "Value3", "not written");
    PressEnter(kApplet, "Value2");
    EXPECT_EQ(Text(h),
              "sel<APPLET code=\"C:\\java\\Clock.class\" width=\"300\" height=\"300\">\r\n"
              "     <PARAM name=\"speed\" value=\"\">\r\n</APPLET>");
    EXPECT_EQ(app::StateOf(kApplet), app::WizardState::NotLoaded);

    Show(h, "appletmnu");
    // OK unloaded the dialog, so the old pointer must not be used; this is a new window with empty
    // fields and cleared boxes.
    w = Wizard<app::Appletfrm>(kApplet);
    EXPECT_EQ(w->appletClass()->pathEdit()->text(), "");
    EXPECT_TRUE(w->appletClass()->useRelativeBox()->isChecked());
    EXPECT_FALSE(Box(kApplet, "Param2")->isChecked());
    EXPECT_EQ(Edit(kApplet, "Name2")->text(), "");
}

// Runs through Help, OK and Cancel in one harness, so the second script is added to the document
// that already holds the first.
TEST(ScriptForm, OkWritesTheChosenLanguageHelpOpensItsPageAndCancelForgets) {
    AppHarness h;
    h.editor().Programs().BrowserPath = "/opt/net/browse";
    DocumentWith(h, "x", "x");
    Show(h, "scriptmnu");
    auto* list = Control<QListWidget>(kScript, "Language");
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->count(), 3);
    EXPECT_EQ(list->item(0)->text(), "VBScript");
    // The empty item sits between the two languages, so JavaScript is row 2 and not row 1.
    EXPECT_EQ(list->item(1)->text(), "");
    EXPECT_EQ(list->item(2)->text(), "JavaScript");
    EXPECT_TRUE(list->selectedItems().isEmpty());
    EXPECT_FALSE(Control<QPushButton>(kScript, "OK")->isDefault());

    // Help must start exactly one program, the browser set above, and leave the dialog open for
    // the choice that follows.
    Click(kScript, "Help");
    ASSERT_EQ(h.launcher.launches.size(), 1u);
    EXPECT_EQ(h.launcher.launches[0].program, "/opt/net/browse");
    ASSERT_TRUE(h.launcher.launches[0].argument);
    EXPECT_TRUE(h.launcher.launches[0].argument->ends_with("/Tessary/Script.html"))
        << *h.launcher.launches[0].argument;
    EXPECT_EQ(app::StateOf(kScript), app::WizardState::Shown);

    list->setCurrentRow(2);
    Click(kScript, "OK");
    // The opening tag and the comment lines go in front of the selected "x" and the closing tag
    // behind it.
    EXPECT_EQ(Text(h),
              "<SCRIPT LANGUAGE=\"JavaScript\">\r\n<!--Hide from older Browsers\r\n\r\n\r\n\r\n-->"
              "x</SCRIPT>");
    EXPECT_EQ(app::StateOf(kScript), app::WizardState::Hidden);
    Show(h, "scriptmnu");
    // The list pointer is still good here because OK only hid the dialog; after the Cancel below
    // it is looked up again.
    EXPECT_EQ(list->currentItem()->text(), "JavaScript");
    EXPECT_EQ(list->count(), 3);
    Click(kScript, "Cancel");
    Show(h, "scriptmnu");
    list = Control<QListWidget>(kScript, "Language");
    EXPECT_TRUE(list->selectedItems().isEmpty());
    Click(kScript, "OK");
    // With no language chosen the attribute is still written, as LANGUAGE="". The new element
    // lands right behind the first one.
    EXPECT_TRUE(
        Text(h).ends_with("</SCRIPT><SCRIPT LANGUAGE=\"\">\r\n<!--Hide from older "
                          "Browsers\r\n\r\n\r\n\r\n--></SCRIPT>"));
}

// Taking the focus chooses nothing and draws nothing as chosen: what OK writes is what shows.
TEST(ScriptForm, AFreshListLooksUnchosenWithTheFocusUntilAKeyChooses) {
    AppHarness h;
    DocumentWith(h, "");
    Show(h, "scriptmnu");
    auto* list = Control<QListWidget>(kScript, "Language");
    ASSERT_NE(list, nullptr);
    QApplication::setActiveWindow(list->window());
    ASSERT_TRUE(QTest::qWaitForWindowActive(list->window()));
    // The focus is put on OK first, so that the picture taken next shows the list without it.
    Control<QWidget>(kScript, "OK")->setFocus(Qt::TabFocusReason);
    AppHarness::Settle();
    const QImage unfocused = list->viewport()->grab().toImage();
    // Shift+Tab from OK must reach the list, so this also relies on the list coming just before OK
    // in the Tab order.
    QTest::keyClick(Control<QWidget>(kScript, "OK"), Qt::Key_Tab, Qt::ShiftModifier);
    AppHarness::Settle();
    ASSERT_TRUE(list->hasFocus());
    // The pictures must match pixel for pixel: neither a focus frame nor a highlight may appear
    // before something is chosen.
    EXPECT_EQ(list->viewport()->grab().toImage(), unfocused);
    EXPECT_TRUE(list->selectedItems().isEmpty());

    // The first Down chooses the first item, not the second, so the list must not start out as if
    // row 0 were already chosen.
    QTest::keyClick(list, Qt::Key_Down);
    ASSERT_EQ(list->selectedItems().size(), 1);
    EXPECT_EQ(list->selectedItems()[0]->text(), "VBScript");
    // The counterpart of the check above: once a key has chosen, the list must look different.
    EXPECT_NE(list->viewport()->grab().toImage(), unfocused);
    Click(kScript, "OK");
    EXPECT_TRUE(Text(h).starts_with("<SCRIPT LANGUAGE=\"VBScript\">")) << Text(h);
}

}  // namespace
}  // namespace tessary
