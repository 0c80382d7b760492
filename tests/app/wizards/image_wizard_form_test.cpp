// The image wizard and the client area map dialog as the user sees them, offscreen.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QRadioButton>
#include <QTest>
#include <filesystem>
#include <fstream>

#include "app/wizards/image_wizard.h"
#include "app/wizards/wizard_test_util.h"
#include "core/shell/editor.h"
#include "core/shell/program_paths.h"

namespace tessary {
namespace {

using namespace test;
// Exercises the image and area map dialogs through their commands, their path rows and their
// buttons. A saved document gives the folder that image and link paths are made relative to, and
// the harness records started programs in launcher.launches. OK hides a form with its entries
// kept, while Cancel unloads the image form, so pointers to it must be fetched again afterwards.
constexpr const char* kImage = "ImageWiz";
constexpr const char* kArea = "ClientAreaMapfrm";

TEST(ImageWizardsForm, MenuEntriesShowTheDialogs) {
    AppHarness h;
    // One harness serves both entries, so the second dialog opens while the first is still
    // showing.
    for (auto [item, dialog, title] : {std::tuple{"Imagemnu", kImage, "ImageWiz"},
                                       std::tuple{"cliaremap", kArea, "Manual Client Area Map"}}) {
        QAction* a = h.active()->action(item);
        ASSERT_NE(a, nullptr) << item;
        a->trigger();
        app::WizardForm* w = Wizard(dialog);
        ASSERT_NE(w, nullptr) << item;
        EXPECT_EQ(app::StateOf(dialog), app::WizardState::Shown);
        EXPECT_EQ(w->windowTitle(), title);
    }
}

TEST(ImageWizardsForm, ImageFollowsTheSelectionEnterPressesOkAndOkKeepsTheEntries) {
    AppHarness h;
    // The brackets are plain text. They mark the selection so that the result shows whether it was
    // kept and where the tag went.
    SavedDocument(h, "a[sel]b", "[sel]");
    app::RunCommand("Imagemnu", h.active());
    auto* w = Wizard<app::ImageWiz>(kImage);
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(Control<QRadioButton>(kImage, "BorderNo")->isChecked());
    EXPECT_EQ(w->image()->useRelativeBox()->text(), "Use Relative Path");
    EXPECT_EQ(w->serverMap()->useRelativeBox()->text(), "Use Relative");
    w->image()->pathEdit()->setText(app::Q(h.Path("site/img/a.gif")));
    EXPECT_EQ(w->image()->relativeEdit()->text(), "img/a.gif");
    Control<QCheckBox>(kImage, "Center")->setChecked(true);
    Type(kImage, "Alt", "logo");
    // The key goes to the Alt box and not to a button; the inserted tag and the hidden form show
    // that it counted as OK.
    QTest::keyClick(Control<QLineEdit>(kImage, "Alt"), Qt::Key_Return);
    AppHarness::Settle();
    // The tag follows the selection without replacing it. The border of 0 comes from BorderNo,
    // which was checked from the start.
    EXPECT_EQ(Text(h), "a[sel]<CENTER><IMG src=\"img/a.gif\" alt=\"logo\" border=0></CENTER>b");
    EXPECT_EQ(app::StateOf(kImage), app::WizardState::Hidden);

    app::RunCommand("Imagemnu", h.active());
    EXPECT_EQ(w->image()->relativeEdit()->text(), "img/a.gif");
    EXPECT_TRUE(Control<QCheckBox>(kImage, "Center")->isChecked());
    EXPECT_EQ(Control<QListWidget>(kImage, "Align")->count(), 10);
    Click(kImage, "Cancel");
    // Cancel unloads the form, so "w" is not used past this point and the lines below look the
    // form up again.
    EXPECT_EQ(app::StateOf(kImage), app::WizardState::NotLoaded);
    app::RunCommand("Imagemnu", h.active());
    EXPECT_EQ(Wizard<app::ImageWiz>(kImage)->image()->pathEdit()->text(), "");
    EXPECT_FALSE(Control<QCheckBox>(kImage, "Center")->isChecked());
}

// The two buttons start outside programs and must neither close the form nor change the document.
TEST(ImageWizardsForm, PreviewEditGetsTheTypedPathAndCreateMapNoArgument) {
    AppHarness h;
    SavedDocument(h, "", "");
    // The launches are only recorded, so these programs need not exist.
    h.editor().Programs().GraphicEditorPath = "/usr/bin/paint";
    h.editor().Programs().MapEditorPath = "/usr/bin/mapper";
    app::RunCommand("Imagemnu", h.active());
    auto* w = Wizard<app::ImageWiz>(kImage);
    // The blank in the file name shows that the path is handed over as one argument, with no
    // quotes added.
    const std::string typed = h.Path("site/a b.gif");
    w->image()->pathEdit()->setText(app::Q(typed));
    // With the relative path in use, the full path found below proves that the editor gets the
    // typed text and not the relative form.
    ASSERT_TRUE(w->image()->useRelativeBox()->isChecked());
    Click(kImage, "PreviewEdit");
    Click(kImage, "CreateMap");
    ASSERT_EQ(h.launcher.launches.size(), 2u);
    EXPECT_EQ(h.launcher.launches[0].program, "/usr/bin/paint");
    EXPECT_EQ(h.launcher.launches[0].argument, typed);
    EXPECT_EQ(h.launcher.launches[1].program, "/usr/bin/mapper");
    // No argument at all is expected, which differs from an empty one.
    EXPECT_EQ(h.launcher.launches[1].argument, std::nullopt);
    EXPECT_EQ(app::StateOf(kImage), app::WizardState::Shown);
    EXPECT_EQ(Text(h), "");
}

// Checks the note and the target list first, then that the AREA line goes in ahead of the selected
// text.
TEST(ImageWizardsForm, AreaLineThenTheSelectionAndTheBlueNote) {
    AppHarness h;
    SavedDocument(h, "[sel]", "[sel]");
    app::RunCommand("cliaremap", h.active());
    auto* w = Wizard<app::ClientAreaMapfrm>(kArea);
    ASSERT_NE(w, nullptr);
    auto* note = Control<QLabel>(kArea, "Note");
    EXPECT_EQ(note->text(),
              "Place Between the <MAP name=>..</MAP>        MAPTHIS! will create the "
              "coordinates.");
    // The colour is read from the palette, so setting it by other means, such as markup in the
    // text, would not satisfy this.
    EXPECT_EQ(note->palette().color(QPalette::WindowText), QColor(Qt::blue));
    QComboBox* target = Control<QComboBox>(kArea, "Target");
    EXPECT_EQ(Items(target), QStringList({"", "_self", "_top", "_parent", "_blank"}));
    EXPECT_EQ(target->currentText(), "");
    Type(kArea, "Left", "1");
    Type(kArea, "Right", "2");
    Type(kArea, "Top", "3");
    Type(kArea, "Bottom", "4");
    w->url()->pathEdit()->setText(app::Q(h.Path("site/b.htm")));
    // Typed in a case that no list entry has, to show that the text is written as it stands.
    target->setEditText("_Top");
    Click(kArea, "OK");
    // The selected text is kept on a line of its own below the AREA line, with a line end added
    // after it. The path became b.htm because the file lies beside the document.
    EXPECT_EQ(Text(h), "<AREA coords=\"1, 2, 3, 4\" href=\"b.htm\" target=\"_Top\">\r\n[sel]\r\n");
    app::RunCommand("cliaremap", h.active());
    // The pointer from the first showing still serves, since OK hid the form without unloading it.
    EXPECT_EQ(target->currentText(), "_Top");
    EXPECT_EQ(Control<QLineEdit>(kArea, "Bottom")->text(), "4");
}

}  // namespace
}  // namespace tessary
