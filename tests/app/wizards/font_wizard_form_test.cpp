// The "Font Wizard" and "Select BaseFont" dialogs as the user sees them, offscreen.
#include <gtest/gtest.h>

#include <QTest>

#include "app/wizards/font_wizard.h"
#include "app/wizards/wizard_test_util.h"

namespace tessary {
namespace {

using namespace test;
// Exercises two font dialogs, with the colour chooser replaced by a queue of scripted answers in
// the harness. A chosen colour goes to a read-only text field and to a swatch, and OK builds the
// tag from the fields that are filled. The first dialog wraps the selection in a start and end
// tag, while the second puts a single tag in front of it. OK hides a dialog with its entries kept,
// and Cancel makes the next showing start from the defaults.
constexpr const char* kFont = "FontWizfrm";
constexpr const char* kBase = "BaseFontWiz";

QComboBox* Box(const char* name) {
    return Control<QComboBox>(kFont, name);
}
QString ColourField() {
    return Control<QLineEdit>(kFont, "Colour")->text();
}
// The swatch is a line edit whose background shows the colour, so the colour is read from the Base
// role of its palette and not from its text.
QColor Swatch() {
    return Control<QLineEdit>(kFont, "Swatch")->palette().color(QPalette::Base);
}

TEST(FontWizForm, DefaultsListsAndAComposedStartTag) {
    AppHarness h;
    DocumentWith(h, "a sel b", "sel");
    ASSERT_TRUE(app::RunCommand("fontcolormnu", h.active()));
    ASSERT_NE(Wizard(kFont), nullptr);
    EXPECT_EQ(Wizard(kFont)->windowTitle(), "Font Wizard");
    EXPECT_EQ(ColourField(), "");
    EXPECT_TRUE(Control<QLineEdit>(kFont, "Colour")->isReadOnly());
    EXPECT_EQ(Swatch(), QColor(Qt::black));
    EXPECT_EQ(Items(Box("Relation")), QStringList({"ABS", "REL+", "REL-"}));
    EXPECT_EQ(Items(Box("Face")), QStringList({"Arial", "Courier New", "Times New Roman"}));
    // Index -1 means that nothing is chosen, although both lists are filled.
    EXPECT_EQ(Box("Relation")->currentIndex(), -1);
    EXPECT_EQ(Box("Face")->currentIndex(), -1);
    EXPECT_TRUE(Control<QPushButton>(kFont, "OK")->isDefault());

    // ColourRef holds red in its lowest byte, the reverse of the written order: 0x0000FF is pure
    // red and appears as "FF0000".
    h.prompts.colours = {ColourRef(0x0000FF)};
    Click(kFont, "SelectColor");
    EXPECT_EQ(ColourField(), "FF0000");
    EXPECT_EQ(Swatch(), QColor(0xFF, 0, 0));
    // The size and the relation are joined in the tag: "2" with entry 1, "REL+", gives "+2".
    Type(kFont, "Size", "2");
    Box("Relation")->setCurrentIndex(1);
    Box("Face")->setCurrentIndex(0);
    Click(kFont, "OK");
    EXPECT_EQ(Text(h), "a <FONT SIZE=\"+2\" COLOR=\"#FF0000\" FACE=\"Arial\">sel</FONT> b");
    EXPECT_EQ(app::StateOf(kFont), app::WizardState::Hidden);
}

TEST(FontWizForm, CancelledChooserGivesBlackUntilAColourWasConfirmed) {
    AppHarness h;
    DocumentWith(h, "x", "x");
    app::RunCommand("FontWizfrm", h.active());
    Click(kFont, "SelectColor");  // cancelled: nothing scripted
    EXPECT_EQ(ColourField(), "000000");
    EXPECT_EQ(Swatch(), QColor(Qt::black));
    Click(kFont, "OK");
    // Size and face were left empty, so their attributes are missing altogether. The black given
    // by the cancelled chooser counts as a colour and is written.
    EXPECT_EQ(Text(h), "<FONT COLOR=\"#000000\">x</FONT>");

    // OK kept the colour; a confirmed colour then survives a cancelled chooser.
    app::RunCommand("fontcolormnu", h.active());
    EXPECT_EQ(ColourField(), "000000");
    // Two answers for two clicks: the first confirms a colour, the second, nullopt, stands for a
    // cancelled chooser. The bytes C0, 40 and 80 of 0x8040C0, read from the lowest up, give
    // "C04080".
    h.prompts.colours = {ColourRef(0x8040C0), std::nullopt};
    Click(kFont, "SelectColor");
    Click(kFont, "SelectColor");
    EXPECT_EQ(ColourField(), "C04080");
    EXPECT_EQ(Swatch(), QColor(0xC0, 0x40, 0x80));

    // A double click on the swatch opens the chooser as the button does.
    h.prompts.colours = {ColourRef(0xFF)};
    QTest::mouseDClick(Control<QLineEdit>(kFont, "Swatch"), Qt::LeftButton);
    EXPECT_EQ(ColourField(), "FF0000");
    // An empty queue proves that the double click really opened the chooser and took the scripted
    // answer.
    EXPECT_TRUE(h.prompts.colours.empty());
}

TEST(FontWizForm, OkKeepsEntriesAndCancelRestoresTheDefaults) {
    AppHarness h;
    DocumentWith(h, "");
    app::RunCommand("fontcolormnu", h.active());
    h.prompts.colours = {ColourRef(0x00FF00)};
    Click(kFont, "SelectColor");
    // With "ABS" chosen the size is written as typed, so its own plus sign reaches the tag.
    Type(kFont, "Size", "+1");
    Box("Relation")->setCurrentIndex(0);
    Box("Face")->setCurrentIndex(2);
    Click(kFont, "OK");
    EXPECT_EQ(Text(h), "<FONT SIZE=\"+1\" COLOR=\"#00FF00\" FACE=\"Times New Roman\"></FONT>");

    app::RunCommand("fontcolormnu", h.active());
    EXPECT_EQ(ColourField(), "00FF00");
    EXPECT_EQ(Swatch(), QColor(0, 0xFF, 0));
    EXPECT_EQ(Control<QLineEdit>(kFont, "Size")->text(), "+1");
    EXPECT_EQ(Box("Relation")->currentText(), "ABS");
    EXPECT_EQ(Box("Face")->currentText(), "Times New Roman");
    // Showing the dialog again must not fill the list a second time.
    EXPECT_EQ(Box("Relation")->count(), 3);

    Click(kFont, "Cancel");
    EXPECT_EQ(app::StateOf(kFont), app::WizardState::NotLoaded);
    app::RunCommand("fontcolormnu", h.active());
    EXPECT_EQ(ColourField(), "");
    EXPECT_EQ(Swatch(), QColor(Qt::black));
    EXPECT_EQ(Control<QLineEdit>(kFont, "Size")->text(), "");
    EXPECT_EQ(Box("Relation")->currentIndex(), -1);
    EXPECT_EQ(Box("Face")->currentIndex(), -1);
    // The chooser forgot its colour with the dialog.
    Click(kFont, "SelectColor");
    EXPECT_EQ(ColourField(), "000000");
}

TEST(BaseFontWizForm, PutsTheTagInFrontAndAnEmptySizeChangesNothing) {
    AppHarness h;
    DocumentWith(h, "x", "x");
    ASSERT_TRUE(app::RunCommand("basefontmnu", h.active()));
    ASSERT_NE(Wizard(kBase), nullptr);
    EXPECT_EQ(Wizard(kBase)->windowTitle(), "Select BaseFont");
    EXPECT_EQ(Control<QLineEdit>(kBase, "Size")->text(), "4");
    EXPECT_FALSE(Control<QPushButton>(kBase, "OK")->isDefault());
    Click(kBase, "OK");
    EXPECT_EQ(Text(h), "<BASEFONT SIZE=4>x");

    app::RunCommand("BaseFontWiz", h.active());
    EXPECT_EQ(Control<QLineEdit>(kBase, "Size")->text(), "4");
    Type(kBase, "Size", "9");
    Click(kBase, "OK");
    // The first OK left the caret behind "x" with nothing selected, so the second tag lands at the
    // end and not at the front.
    EXPECT_EQ(Text(h), "<BASEFONT SIZE=4>x<BASEFONT SIZE=9>");

    DocumentWith(h, "keep", "keep");
    app::RunCommand("basefontmnu", h.active());
    EXPECT_EQ(Control<QLineEdit>(kBase, "Size")->text(), "9");
    Type(kBase, "Size", "");
    Click(kBase, "OK");
    EXPECT_EQ(Text(h), "keep");
    // The selection is checked as well as the text: an empty size must leave all four characters
    // of "keep" selected.
    EXPECT_EQ(h.active()->target().SelLength(), 4);
    EXPECT_EQ(app::StateOf(kBase), app::WizardState::Hidden);

    app::RunCommand("basefontmnu", h.active());
    Click(kBase, "Cancel");
    app::RunCommand("basefontmnu", h.active());
    // The 9 and the empty size were both entered before Cancel, so the 4 can only be the default
    // again.
    EXPECT_EQ(Control<QLineEdit>(kBase, "Size")->text(), "4");
}

}  // namespace
}  // namespace tessary
