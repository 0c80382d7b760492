// The "Body Attributes-Color Images" dialog as the user sees it, offscreen.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QTest>

#include "app/wizards/body_attrib_wizard.h"
#include "app/wizards/wizard_test_util.h"
#include "core/shell/external_programs.h"
#include "core/shell/program_paths.h"

namespace tessary {
namespace {

using namespace test;
constexpr const char* kBody = "BodyAttribWizard";
// The attributes the five rows give when nobody touches them, in the order of the rows. The
// leading space lets them follow the tag's name or another attribute.
constexpr char kColours[] =
    " bgcolor=\"#C0C0C0\" text=\"#000000\" alink=\"#FF0000\" vlink=\"#FFFF00\" link=\"#008000\"";

QLineEdit* Edit(const std::string& name) {
    return Control<QLineEdit>(kBody, name.c_str());
}
QString Hex(int row) {
    return Edit("Hex" + std::to_string(row))->text();
}
// Reads the field's background colour from its palette, so a test can tell the swatch from the
// text in the Hex field beside it.
QColor Swatch(int row) {
    return Edit("Swatch" + std::to_string(row))->palette().color(QPalette::Base);
}
void Press(const std::string& button) {
    Click(kBody, button.c_str());
}

// The selected word is neither replaced nor wrapped: the whole element goes in before it, and "sel
// b" follows the closing tag.
TEST(BodyAttribWizardForm, LoadsTheFiveRowsAndOkInsertsInFrontOfTheSelection) {
    AppHarness h;
    DocumentWith(h, "a sel b", "sel");
    h.active()->action("attribmnu")->trigger();
    ASSERT_EQ(app::StateOf(kBody), app::WizardState::Shown);
    EXPECT_EQ(Wizard(kBody)->windowTitle(), "Body Attributes-Color Images");
    EXPECT_TRUE(Wizard(kBody)->windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(Control<QPushButton>(kBody, "OK")->isDefault());
    const struct {
        const char* button;
        const char* hex;
        QColor swatch;
    } rows[] = {{"Set Background", "C0C0C0", QColor(0xC0, 0xC0, 0xC0)},
                {"Set Text", "000000", QColor(0, 0, 0)},
                {"Set Active", "FF0000", QColor(0xFF, 0, 0)},
                {"Set Visited", "FFFF00", QColor(0xFF, 0xFF, 0)},
                {"Set Hyperlink", "008000", QColor(0, 0x80, 0)}};
    // The controls are numbered from 1 and the table from 0, hence i - 1.
    for (int i = 1; i <= 5; ++i) {
        const auto& r = rows[i - 1];
        EXPECT_EQ(Control<QPushButton>(kBody, ("Set" + std::to_string(i)).c_str())->text(),
                  r.button);
        EXPECT_EQ(Hex(i), r.hex);
        EXPECT_EQ(Swatch(i), r.swatch) << r.button;
    }
    Press("OK");
    EXPECT_EQ(Text(h), std::string("a <BODY") + kColours + ">\r\n</BODY>sel b");
    // OK only hides the form, so its entries are there the next time; Cancel unloads it, as the
    // next test shows.
    EXPECT_EQ(app::StateOf(kBody), app::WizardState::Hidden);
}

// The harness answers the colour chooser from h.prompts.colours, and an empty list stands for a
// cancelled chooser.
TEST(BodyAttribWizardForm, CancelledChooserGivesBlackThenTheLastConfirmedColourOnAnyRow) {
    AppHarness h;
    DocumentWith(h, "");
    app::RunCommand("attribmnu", h.active());
    Press("Set3");  // cancelled, nothing confirmed yet
    EXPECT_EQ(Hex(3), "000000");
    EXPECT_EQ(Swatch(3), QColor(Qt::black));

    // The lowest byte of a ColourRef is red: 0x8040C0 has red C0, green 40 and blue 80, which the
    // field shows as C04080.
    h.prompts.colours = {ColourRef(0x8040C0)};
    Press("Set1");
    EXPECT_EQ(Hex(1), "C04080");
    EXPECT_EQ(Swatch(1), QColor(0xC0, 0x40, 0x80));
    // The one prepared colour went to row 1, so this chooser is cancelled and row 5 takes the last
    // confirmed colour instead of keeping its own.
    Press("Set5");  // cancelled on another row
    EXPECT_EQ(Hex(5), "C04080");
    EXPECT_EQ(Swatch(5), QColor(0xC0, 0x40, 0x80));
    EXPECT_EQ(Hex(2), "000000");
    EXPECT_EQ(Hex(4), "FFFF00");

    // OK keeps the swatches and the chooser's colour; Cancel forgets them.
    Press("OK");
    app::RunCommand("attribmnu", h.active());
    EXPECT_EQ(Swatch(5), QColor(0xC0, 0x40, 0x80));
    // Cancelled again, and still C04080: the confirmed colour outlives OK because the form stayed
    // loaded.
    Press("Set2");
    EXPECT_EQ(Hex(2), "C04080");
    Press("Cancel");
    EXPECT_EQ(app::StateOf(kBody), app::WizardState::NotLoaded);
    app::RunCommand("attribmnu", h.active());
    EXPECT_EQ(Hex(1), "C0C0C0");
    // On a newly loaded form no colour has been confirmed, so a cancelled chooser gives black once
    // more.
    Press("Set4");
    EXPECT_EQ(Hex(4), "000000");
}

TEST(BodyAttribWizardForm, SwapShowsTheTypedHexInTheSwatchOnly) {
    AppHarness h;
    DocumentWith(h, "");
    app::RunCommand("attribmnu", h.active());
    // The digits are read in pairs from the left and a missing pair counts as 0, so ABCD is red
    // AB, green CD, blue 0. Text that is not hexadecimal gives black. Row 4 keeps the yellow it
    // was loaded with.
    const struct {
        int row;
        const char* typed;
        QColor swatch;
    } cases[] = {
        {1, "0000FF", QColor(0, 0, 0xFF)},     {5, "0000FF", QColor(0, 0, 0xFF)},
        {2, "ZZZZZZ", QColor(Qt::black)},      {3, "ABCD", QColor(0xAB, 0xCD, 0)},
        {4, "1234567", QColor(0xFF, 0xFF, 0)},  // seven characters: unchanged
    };
    for (const auto& c : cases) {
        Edit("Hex" + std::to_string(c.row))->setText(c.typed);
        Press("Swap" + std::to_string(c.row));
        EXPECT_EQ(Swatch(c.row), c.swatch) << c.typed;
        EXPECT_EQ(Hex(c.row), c.typed);
    }
    // OK writes the typed text after the # as it stands, even where the swatch could make nothing
    // of it.
    Press("OK");
    EXPECT_EQ(Text(h),
              "<BODY bgcolor=\"#0000FF\" text=\"#ZZZZZZ\" alink=\"#ABCD\" vlink=\"#1234567\" "
              "link=\"#0000FF\">\r\n</BODY>");
}

TEST(BodyAttribWizardForm, ImageFixedBackgroundPreviewHelpAndTheCloseBox) {
    AppHarness h;
    // The document's folder is what the picture's path is made relative to: /w/site/img/b.gif
    // becomes img/b.gif.
    h.active()->document().SetPath("/w/site/index.htm");
    DocumentWith(h, "");
    app::RunCommand("attribmnu", h.active());
    h.editor().Programs().GraphicEditorPath = "/usr/bin/painter";
    h.editor().Programs().BrowserPath = "/usr/bin/browser";

    h.prompts.files = {std::string("/w/site/img/b.gif")};
    Press("browse");
    EXPECT_EQ(Edit("relative")->text(), "img/b.gif");
    Control<QCheckBox>(kBody, "useRelative")->setChecked(false);
    // Preview hands over the text of the field, which stays relative after the box is unticked.
    Press("Preview");
    ASSERT_EQ(h.launcher.launches.size(), 1u);
    EXPECT_EQ(h.launcher.launches.back().program, "/usr/bin/painter");
    EXPECT_EQ(h.launcher.launches.back().argument, "img/b.gif");
    Press("Help");
    EXPECT_EQ(h.launcher.launches.back().argument,
              HelpPageAddress(h.editor().paths(), "BackAttrib.html"));
    EXPECT_EQ(app::StateOf(kBody), app::WizardState::Shown);

    Control<QCheckBox>(kBody, "useRelative")->setChecked(true);
    Control<QCheckBox>(kBody, "FixedBackground")->setChecked(true);
    Edit("LeftMargin")->setText("10");
    Edit("TopMargin")->setText("20");
    Press("OK");
    // The picture, the fixed background and the margins come before the colours, and the margins
    // appear here because they were filled in.
    EXPECT_EQ(Text(h), std::string("<BODY background=\"img/b.gif\" bgproperties=\"fixed\" "
                                   "leftmargin=\"10\" topmargin=\"20\"") +
                           kColours + ">\r\n</BODY>");

    // The close box works as Cancel: nothing inserted, the entries gone.
    app::RunCommand("attribmnu", h.active());
    // OK left the form loaded, so the margin typed before is still there; that makes the empty
    // field after closing a real change.
    EXPECT_EQ(Edit("LeftMargin")->text(), "10");
    Wizard(kBody)->close();
    // Lets the pending events run before the state is read, so that the closing is complete.
    AppHarness::Settle();
    EXPECT_EQ(app::StateOf(kBody), app::WizardState::NotLoaded);
    app::RunCommand("attribmnu", h.active());
    EXPECT_EQ(Edit("LeftMargin")->text(), "");
    EXPECT_FALSE(Control<QCheckBox>(kBody, "FixedBackground")->isChecked());
}

}  // namespace
}  // namespace tessary
