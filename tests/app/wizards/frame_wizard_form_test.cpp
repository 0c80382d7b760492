// The "FrameSet" and "Frame Source Item" dialogs as the user sees them, offscreen.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <fstream>

#include "app/wizards/frame_wizard.h"
#include "app/wizards/wizard_test_util.h"

namespace tessary {
namespace {

using namespace test;
// Covers two frame dialogs from their menu entries to the inserted tags. The first wraps the
// selection in a frame set built from five row and five column fields, each group with its own
// check box. The second writes a single frame whose source comes from a file prompt and is made
// relative to the open document. Both stay loaded and hidden after OK, so their entries return,
// and both unload on Cancel, so the next showing has the defaults.
constexpr const char* kSet = "FrameSetOnlyWiz";
constexpr const char* kSource = "FrameSourceWiz";

QLineEdit* Edit(const char* wizard, const char* name) {
    return Control<QLineEdit>(wizard, name);
}
QCheckBox* Box(const char* wizard, const char* name) {
    return Control<QCheckBox>(wizard, name);
}

TEST(FrameSetForm, ShowsItsDefaultsWrapsTheSelectionAndKeepsEntriesAfterOk) {
    AppHarness h;
    DocumentWith(h, "a<FRAME>b", "<FRAME>");
    ASSERT_TRUE(h.active()->action("framn2"));
    h.active()->action("framn2")->trigger();
    app::WizardForm* w = Wizard(kSet);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), "FrameSet");
    EXPECT_TRUE(Box(kSet, "RowsOn")->isChecked());
    EXPECT_FALSE(Box(kSet, "ColsOn")->isChecked());
    const char* rows[] = {"10", "80", "10", "", ""};
    // The field names count from 1 and the array from 0, hence i + 1. The temporary byte array
    // lives until the end of the full statement, long enough for the lookup.
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(Edit(kSet, QString("Rows%1").arg(i + 1).toUtf8())->text(), rows[i]) << i;
        EXPECT_EQ(Edit(kSet, QString("Cols%1").arg(i + 1).toUtf8())->text(), "") << i;
    }
    EXPECT_EQ(Edit(kSet, "NoFrames")->text(), "512");
    EXPECT_FALSE(Control<QPushButton>(kSet, "OK")->isDefault());

    Type(kSet, "Rows1", "");
    Type(kSet, "Rows2", "50");
    Type(kSet, "Rows3", "");
    // The columns are off by default, so the box must be ticked for the cols attribute to be
    // wanted.
    Box(kSet, "ColsOn")->setChecked(true);
    Type(kSet, "Cols5", "*");
    Click(kSet, "OK");
    // The selected "<FRAME>" moves inside the frame set, behind the NOFRAMES part, and line breaks
    // separate the whole from "a" and "b".
    EXPECT_EQ(Text(h),
              "a\r\n<FRAMESET rows=\", 50%\" cols=\", *%\">\r\n<NOFRAMES>512</NOFRAMES>\r\n"
              "<FRAME></FRAMESET>\r\nb");
    EXPECT_EQ(app::StateOf(kSet), app::WizardState::Hidden);

    h.active()->action("framn2")->trigger();
    // The same object comes back, which proves that OK only hid the dialog.
    EXPECT_EQ(Wizard(kSet), w);
    EXPECT_EQ(Edit(kSet, "Rows2")->text(), "50");
    EXPECT_TRUE(Box(kSet, "ColsOn")->isChecked());
    Click(kSet, "Cancel");
    EXPECT_EQ(app::StateOf(kSet), app::WizardState::NotLoaded);
    h.active()->action("framn2")->trigger();
    // The default 80 replaces the 50 entered earlier, because Cancel unloaded the dialog that held
    // it.
    EXPECT_EQ(Edit(kSet, "Rows2")->text(), "80");
    EXPECT_FALSE(Box(kSet, "ColsOn")->isChecked());
}

TEST(FrameSourceForm, FindFillsTheRelativeSourceAndOkWritesTheFrame) {
    AppHarness h;
    const std::string doc = h.Path("site/index.htm");
    // The folder must exist before the stream can create the file, and the document must have a
    // file before a relative source can be worked out.
    std::filesystem::create_directories(h.Path("site"));
    std::ofstream(doc) << "";
    h.editor().OpenDocumentFile(doc);
    DocumentWith(h, "");
    h.active()->action("framn3")->trigger();
    auto* w = Wizard<app::FrameSourceWiz>(kSource);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), "Frame Source Item");
    EXPECT_EQ(w->source()->browseButton()->text(), "Find");
    EXPECT_TRUE(w->source()->useRelativeBox()->isChecked());
    QComboBox* scrolling = Control<QComboBox>(kSource, "Scrolling");
    EXPECT_EQ(Items(scrolling), QStringList({"yes", "no", "auto"}));
    // The list is filled but nothing is preselected, so the box shows no text.
    EXPECT_EQ(scrolling->currentText(), "");
    EXPECT_EQ(Edit(kSource, "MarginWidth")->text(), "1");
    EXPECT_EQ(Edit(kSource, "MarginHeight")->text(), "1");
    EXPECT_FALSE(Box(kSource, "NoResize")->isChecked());

    // The file prompt is answered from this queue. The chosen file is in the document's own
    // folder, so the relative field shows just "top.htm".
    h.prompts.files = {h.Path("site/top.htm")};
    w->source()->browseButton()->click();
    EXPECT_EQ(w->source()->relativeEdit()->text(), "top.htm");
    Type(kSource, "Name", "t");
    scrolling->setCurrentText("no");
    Click(kSource, "OK");
    EXPECT_EQ(Text(h),
              "\r\n<FRAME src=\"top.htm\" scrolling=\"no\" marginwidth=\"1\" marginheight=\"1\" "
              "name=\"t\">\r\n</FRAME>\r\n");
    EXPECT_EQ(app::StateOf(kSource), app::WizardState::Hidden);
    h.active()->action("framn3")->trigger();
    // The pointer is still valid because OK kept the dialog. After the Cancel below, the box is
    // looked up again.
    EXPECT_EQ(scrolling->currentText(), "no");
    EXPECT_EQ(Items(scrolling), QStringList({"yes", "no", "auto"}));
    Click(kSource, "Cancel");
    EXPECT_EQ(app::StateOf(kSource), app::WizardState::NotLoaded);
    h.active()->action("framn3")->trigger();
    EXPECT_EQ(Control<QComboBox>(kSource, "Scrolling")->currentIndex(), -1);
    EXPECT_EQ(Edit(kSource, "Name")->text(), "");
    EXPECT_EQ(Wizard<app::FrameSourceWiz>(kSource)->source()->pathEdit()->text(), "");
}

}  // namespace
}  // namespace tessary
