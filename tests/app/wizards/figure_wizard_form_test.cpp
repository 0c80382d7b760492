// The figure wizard and the dynamic inline image dialog as the user sees them, offscreen.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QListWidget>
#include <QPlainTextEdit>
#include <filesystem>
#include <fstream>

#include "app/wizards/figure_wizard.h"
#include "app/wizards/wizard_test_util.h"
#include "core/shell/editor.h"
#include "core/shell/external_programs.h"
#include "core/shell/program_paths.h"

namespace tessary {
namespace {

using namespace test;
// Checks two image dialogs from menu entry to inserted text, using a saved document so that file
// paths can be written relative to it. The figure dialog puts its tag before the selection and the
// inline image dialog puts its tag after it. In both, OK keeps the entries for the next showing,
// while Cancel, or the close box of the inline image dialog, brings the defaults back. Program
// starts are recorded by the harness launcher and compared there.
constexpr const char* kFig = "FigWiz";
constexpr const char* kDyna = "DynaImageFrm";

TEST(FigureWizardsForm, MenuEntriesShowTheDialogs) {
    AppHarness h;
    for (auto [item, dialog, title] : {std::tuple{"figmnu", kFig, "Figure Wizard"},
                                       std::tuple{"avimnu", kDyna, "Dynamic Inline Image"}}) {
        QAction* a = h.active()->action(item);
        ASSERT_NE(a, nullptr) << item;
        a->trigger();
        app::WizardForm* w = Wizard(dialog);
        ASSERT_NE(w, nullptr) << item;
        EXPECT_EQ(app::StateOf(dialog), app::WizardState::Shown);
        EXPECT_EQ(w->windowTitle(), title);
    }
    // The two dialogs differ here: the inline image dialog has a close button in its title bar,
    // the figure dialog has none and must be left through its own buttons.
    EXPECT_TRUE(Wizard(kDyna)->windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(Wizard(kFig)->windowFlags() & Qt::WindowCloseButtonHint);
}

TEST(FigureWizardsForm, FigureGoesInFrontOfTheSelectionAndItsButtonsStartTheirPrograms) {
    AppHarness h;
    // The document needs a file of its own: from a page in "site", the image "site/img/m.gif"
    // becomes "img/m.gif" in the tag.
    SavedDocument(h, "[sel]", "[sel]");
    // Both programs get distinct paths, so the recorded launches show which button started which
    // one.
    h.editor().Programs().GraphicEditorPath = "/usr/bin/paint";
    h.editor().Programs().BrowserPath = "/usr/bin/browser";
    app::RunCommand("figmnu", h.active());
    auto* w = Wizard<app::FigWiz>(kFig);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(Control<QListWidget>(kFig, "Align")->count(), 0);
    const std::string image = h.Path("site/img/m.gif");
    w->source()->pathEdit()->setText(app::Q(image));
    w->imageMap()->pathEdit()->setText(app::Q(h.Path("site/m.map")));
    // Only the image map gives up its relative path. The expected tag therefore mixes a short src
    // with the full path of "site/m.map".
    w->imageMap()->useRelativeBox()->setChecked(false);
    Type(kFig, "Height", "50");
    Type(kFig, "Width", "100");
    Type(kFig, "Caption", "Map");
    Control<QPlainTextEdit>(kFig, "Description")->setPlainText("one\ntwo");

    Click(kFig, "PreviewEdit");
    Click(kFig, "Help");
    // Launches are recorded in click order: the picture editor first with the full image path,
    // then the browser with the help page. Neither click closes the dialog.
    ASSERT_EQ(h.launcher.launches.size(), 2u);
    EXPECT_EQ(h.launcher.launches[0].program, "/usr/bin/paint");
    EXPECT_EQ(h.launcher.launches[0].argument, image);
    EXPECT_EQ(h.launcher.launches[1].program, "/usr/bin/browser");
    EXPECT_EQ(h.launcher.launches[1].argument, HelpPageAddress(h.editor().paths(), "Figures.html"));
    EXPECT_EQ(app::StateOf(kFig), app::WizardState::Shown);

    Click(kFig, "OK");
    // The "\n" typed in the description arrives as "\r\n", and "[sel]" follows the closing tag
    // unchanged.
    EXPECT_EQ(Text(h), "<FIG src=\"img/m.gif\" height=50 width=100 IMAGEMAP=\"" +
                           h.Path("site/m.map") +
                           "\">\r\n     <CAPTION>Map</CAPTION>\r\n     <p>one\r\ntwo</p>\r\n"
                           "</FIG>[sel]");
    app::RunCommand("figmnu", h.active());
    EXPECT_EQ(Control<QLineEdit>(kFig, "Caption")->text(), "Map");
    // The pointer from the first showing still works because OK leaves the dialog loaded. After
    // the Cancel below, the dialog is looked up again.
    EXPECT_FALSE(w->imageMap()->useRelativeBox()->isChecked());
    Click(kFig, "Cancel");
    app::RunCommand("figmnu", h.active());
    EXPECT_EQ(Control<QLineEdit>(kFig, "Caption")->text(), "");
    EXPECT_TRUE(Wizard<app::FigWiz>(kFig)->imageMap()->useRelativeBox()->isChecked());
}

TEST(FigureWizardsForm, DynamicImageFollowsTheSelectionWithATypedStartValue) {
    AppHarness h;
    SavedDocument(h, "[sel]", "[sel]");
    app::RunCommand("avimnu", h.active());
    auto* w = Wizard<app::DynaImageFrm>(kDyna);
    ASSERT_NE(w, nullptr);
    QComboBox* start = Control<QComboBox>(kDyna, "StartOn");
    // The first entry is blank and is the one shown at the start, so no start value is preset.
    EXPECT_EQ(Items(start), QStringList({"", "fileopen", "mouseover", "fileopen,mouseover"}));
    EXPECT_EQ(start->currentText(), "");
    EXPECT_EQ(Control<QLineEdit>(kDyna, "Loop")->text(), "-1");
    w->dynamicSource()->pathEdit()->setText(app::Q(h.Path("site/clip.avi")));
    // The list offers these two words only in the other order. The typed order must reach the tag
    // unchanged.
    start->setEditText("mouseover,fileopen");
    Control<QCheckBox>(kDyna, "Controls")->setChecked(true);
    Click(kDyna, "OK");
    // The clip lies beside the document, so dynsrc is the bare file name. The loop value is the
    // untouched default of -1.
    EXPECT_EQ(Text(h),
              "[sel]\r\n<IMG dynsrc=\"clip.avi\" start=\"mouseover,fileopen\" loop=\"-1\" "
              "controls>\r\n");
    app::RunCommand("avimnu", h.active());
    EXPECT_EQ(start->currentText(), "mouseover,fileopen");
    // The close box unloads like Cancel.
    w->close();
    AppHarness::Settle();
    EXPECT_EQ(app::StateOf(kDyna), app::WizardState::NotLoaded);
    app::RunCommand("avimnu", h.active());
    // Looked up afresh, since "start" belonged to the dialog that was just unloaded.
    EXPECT_EQ(Control<QComboBox>(kDyna, "StartOn")->currentText(), "");
    EXPECT_FALSE(Control<QCheckBox>(kDyna, "Controls")->isChecked());
}

}  // namespace
}  // namespace tessary
