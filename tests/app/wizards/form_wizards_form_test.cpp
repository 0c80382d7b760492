// The four form dialogs as the user sees them, offscreen.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTest>

#include "app/dialog_checks.h"
#include "app/wizards/form_wizards.h"
#include "app/wizards/wizard_test_util.h"

namespace tessary {
namespace {

using namespace test;
// Tests four form dialogs by opening them from the menu, filling them with simulated clicks and
// typing, and comparing the text they insert. The helpers below work on list widgets, which are
// clicked with real mouse events so that the dialogs react as they do for a user. Where entries
// are followed across showings, OK keeps them and Cancel clears them. The input dialog is the most
// involved, since the clicked type decides which fields are visible.
constexpr const char* kForm = "FormWiz";
constexpr const char* kInput = "FormInputWiz";
constexpr const char* kList = "FormList";
constexpr const char* kArea = "FormTextAreaWiz";

// The click goes to the viewport because that is the widget which receives an item view's mouse
// events, and visualItemRect uses its coordinates. The item has to be scrolled into view for the
// click to hit it. A failed ASSERT leaves only this helper, so the calling test runs on.
void ClickItem(const char* wizard, const char* list, const QString& item) {
    QListWidget* l = Control<QListWidget>(wizard, list);
    ASSERT_NE(l, nullptr) << list;
    const auto found = l->findItems(item, Qt::MatchExactly);
    ASSERT_FALSE(found.isEmpty()) << item.toStdString();
    QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, l->visualItemRect(found[0]).center());
}

QStringList ListItems(const QListWidget* l) {
    QStringList out;
    for (int i = 0; i < l->count(); ++i) out << l->item(i)->text();
    return out;
}

// A list can have a current item that is not selected, so both are checked. No choice and a chosen
// blank entry both compare equal to "", so a test cannot tell them apart through this helper.
QString Chosen(const char* wizard, const char* list) {
    QListWidget* l = Control<QListWidget>(wizard, list);
    QListWidgetItem* it = l->currentItem();
    return it && it->isSelected() ? it->text() : QString();
}

TEST(FormWizardsForm, MenuEntriesAndTheirKeysShowTheDialogs) {
    const struct {
        const char* item;
        const char* key;
        const char* dialog;
        const char* title;
    } entries[] = {
        {"formmnuwiz", "F5", kForm, "FormWizard"},
        {"generalinputmnu", "F6", kInput, "Form Input Item Wizard"},
        {"selectlistmnu", "F7", kList, "Input Select List Wizard"},
        {"textareamnu", "F8", kArea, "Form Textarea Wizard"},
    };
    AppHarness h;
    for (const auto& e : entries) {
        QAction* a = h.active()->action(e.item);
        ASSERT_NE(a, nullptr) << e.item;
        // The key is only compared, not pressed. The dialog is opened by triggering the action.
        EXPECT_EQ(a->shortcut(), QKeySequence(e.key)) << e.item;
        a->trigger();
        app::WizardForm* w = Wizard(e.dialog);
        ASSERT_NE(w, nullptr) << e.item;
        EXPECT_EQ(app::StateOf(e.dialog), app::WizardState::Shown) << e.item;
        EXPECT_EQ(w->windowTitle(), e.title);
    }
}

TEST(FormWizardsForm, FormWrapsTheSelectionKeepsItsEntriesAfterOkAndForgetsThemAfterCancel) {
    AppHarness h;
    DocumentWith(h, "a[x]b", "[x]");
    app::RunCommand("formmnuwiz", h.active());
    EXPECT_EQ(Control<QLineEdit>(kForm, "ActionUrl")->text(), "http://");
    EXPECT_EQ(ListItems(Control<QListWidget>(kForm, "Method")), QStringList({"", "Get", "Post"}));
    EXPECT_EQ(Chosen(kForm, "Method"), "");
    ClickItem(kForm, "Method", "Post");
    ClickItem(kForm, "EncodeType", "multipart/form-data");
    Click(kForm, "OK");
    EXPECT_EQ(Text(h),
              "a\r\n<FORM action=\"http://\" method=\"Post\" enctype=\"multipart/form-data\">"
              "\r\n\r\n[x]</FORM>\r\nb");
    EXPECT_EQ(app::StateOf(kForm), app::WizardState::Hidden);

    app::RunCommand("formmnuwiz", h.active());
    EXPECT_EQ(Chosen(kForm, "Method"), "Post");
    // Still three entries, so showing a kept dialog again does not append to its list.
    EXPECT_EQ(ListItems(Control<QListWidget>(kForm, "Method")).size(), 3);
    Click(kForm, "Cancel");
    EXPECT_EQ(app::StateOf(kForm), app::WizardState::NotLoaded);
    app::RunCommand("formmnuwiz", h.active());
    EXPECT_EQ(Chosen(kForm, "Method"), "");
    EXPECT_EQ(Chosen(kForm, "EncodeType"), "");
}

TEST(FormWizardsForm, InputTypeClicksShowAndEmptyTheFields) {
    AppHarness h;
    DocumentWith(h, "sel", "sel");
    app::RunCommand("generalinputmnu", h.active());
    // isVisibleTo asks whether the part would be seen when the dialog is, which leaves the
    // dialog's own visibility out of the answer.
    auto shown = [](const char* name) {
        QWidget* w = Control<QWidget>(kInput, name);
        return w && w->isVisibleTo(Wizard(kInput));
    };
    // Fresh: only the radio note.
    EXPECT_TRUE(shown("RadioNote"));
    for (const char* part : {"Size", "MaxLength", "CheckboxChecked", "RadioDefaultOn", "Source"})
        EXPECT_FALSE(shown(part)) << part;

    ClickItem(kInput, "Type", "image");
    EXPECT_TRUE(shown("Source"));
    EXPECT_FALSE(shown("RadioNote"));
    // Parts shown by a click take their places in the Tab order too.
    ExpectTabFollowsTheLayout(Wizard(kInput));
    Type(kInput, "Source", "b.gif");
    ClickItem(kInput, "Type", "text");
    EXPECT_FALSE(shown("Source"));
    EXPECT_TRUE(shown("Size"));
    ExpectTabFollowsTheLayout(Wizard(kInput));
    // The fields a type uses stand beside the list: Tab reaches the list, then goes down them.
    {
        // Compares positions in the Tab order by name: Type, Size, MaxLength and then Name.
        const QStringList order = TabNames(Wizard(kInput));
        EXPECT_LT(order.indexOf("Type"), order.indexOf("Size")) << order.join(", ").toStdString();
        EXPECT_LT(order.indexOf("Size"), order.indexOf("MaxLength"));
        EXPECT_LT(order.indexOf("MaxLength"), order.indexOf("Name"));
    }
    Type(kInput, "Size", "20");
    Type(kInput, "Description", "Find:");
    Type(kInput, "Name", "q");
    Click(kInput, "OK");
    // The text goes behind the selection without replacing it: "sel", then the description
    // "Find:", then the tag.
    EXPECT_EQ(Text(h), "selFind:<INPUT type=\"text\" size=\"20\" name=\"q\">\r\n");

    app::RunCommand("generalinputmnu", h.active());
    EXPECT_EQ(Chosen(kInput, "Type"), "text");
    EXPECT_EQ(Control<QLineEdit>(kInput, "Size")->text(), "20");
    ClickItem(kInput, "Type", "image");
    // The source typed for "image" was hidden by the click on "text" but not emptied, and it comes
    // back with its type. The click on "radio" below does empty it.
    EXPECT_EQ(Control<QLineEdit>(kInput, "Source")->text(), "b.gif");

    // Clicking "radio" again clears its box.
    ClickItem(kInput, "Type", "radio");
    EXPECT_TRUE(shown("RadioNote"));
    EXPECT_EQ(Control<QLineEdit>(kInput, "Source")->text(), "");
    Control<QCheckBox>(kInput, "RadioDefaultOn")->setChecked(true);
    ClickItem(kInput, "Type", "radio");
    EXPECT_FALSE(Control<QCheckBox>(kInput, "RadioDefaultOn")->isChecked());
    Control<QCheckBox>(kInput, "RadioDefaultOn")->setChecked(true);
    // The document is emptied while the dialog is open, so the next OK is compared without the
    // text inserted before.
    DocumentWith(h, "");
    Click(kInput, "OK");
    // The description and name entered for the "text" input outlast the changes of type, and
    // CHECKED comes from the box ticked after the last click on "radio".
    EXPECT_EQ(Text(h), "Find:<INPUT type=\"radio\" CHECKED name=\"q\">\r\n");

    app::RunCommand("generalinputmnu", h.active());
    Click(kInput, "Cancel");
    app::RunCommand("generalinputmnu", h.active());
    EXPECT_EQ(Chosen(kInput, "Type"), "");
    EXPECT_EQ(Control<QLineEdit>(kInput, "Description")->text(), "");
    EXPECT_TRUE(shown("RadioNote"));
    EXPECT_FALSE(shown("RadioDefaultOn"));
}

// Takes the dialog size and the button positions before any type is clicked, then compares them
// after each click. A layout that grew or shrank with its visible fields would fail here.
TEST(FormWizardsForm, InputKeepsOneSizeAndItsButtonsStayPutWhateverTypeIsClicked) {
    AppHarness h;
    app::RunCommand("generalinputmnu", h.active());
    AppHarness::Settle();
    app::WizardForm* w = Wizard(kInput);
    auto place = [w](const char* name) { return PlaceIn(Control<QWidget>(kInput, name), w); };
    const QSize size = w->size();
    const QRect ok = place("OK"), cancel = place("Cancel");
    // "image" comes twice, so it is reached both from the fresh dialog and after other types have
    // shown and hidden their parts.
    for (const char* type :
         {"image", "checkbox", "text", "radio", "hidden", "password", "file", "image", "reset"}) {
        ClickItem(kInput, "Type", type);
        AppHarness::Settle();
        EXPECT_EQ(w->size(), size) << type;
        EXPECT_EQ(place("OK"), ok) << type;
        EXPECT_EQ(place("Cancel"), cancel) << type;
        // Every field the type uses fits inside.
        for (QWidget* c : w->findChildren<QWidget*>()) {
            // Hidden parts may keep a place from an earlier layout, so only those the current type
            // shows are measured.
            if (!c->isVisibleTo(w)) continue;
            EXPECT_TRUE(w->rect().contains(PlaceIn(c, w)))
                << type << ": " << c->objectName().toStdString();
        }
    }
}

TEST(FormWizardsForm, ListRowsComposeInFrontOfTheSelectionAndAreKeptAfterOk) {
    AppHarness h;
    DocumentWith(h, "[s]", "[s]");
    app::RunCommand("selectlistmnu", h.active());
    // Row 1 is ticked from the start, which is why "Red" is written with SELECTED although the
    // test never ticks it.
    EXPECT_TRUE(Control<QCheckBox>(kList, "Selected1")->isChecked());
    EXPECT_FALSE(Control<QCheckBox>(kList, "Selected2")->isChecked());
    EXPECT_EQ(Control<QLineEdit>(kList, "Option12")->accessibleName(), "List Option 12");
    Type(kList, "Name", "c");
    Type(kList, "Size", "2");
    Type(kList, "Option1", "Red");
    Type(kList, "Option12", "Blue");
    Type(kList, "Value12", "b");
    Control<QCheckBox>(kList, "Disabled12")->setChecked(true);
    // Row 5 gets a value but no option text, so it is left out. Rows 2 to 11 therefore add nothing
    // between "Red" and "Blue".
    Type(kList, "Value5", "skipped");
    Click(kList, "OK");
    // The list goes in front of "[s]". "Red" has no value attribute because its value field was
    // empty.
    EXPECT_EQ(Text(h),
              "\r\n<SELECT name=\"c\" size=2>\r\n     <OPTION SELECTED>Red</OPTION>\r\n"
              "     <OPTION DISABLED value=\"b\">Blue</OPTION>\r\n</SELECT>\r\n[s]");
    app::RunCommand("selectlistmnu", h.active());
    EXPECT_EQ(Control<QLineEdit>(kList, "Option12")->text(), "Blue");
    EXPECT_TRUE(Control<QCheckBox>(kList, "Disabled12")->isChecked());
    Click(kList, "Cancel");
    app::RunCommand("selectlistmnu", h.active());
    EXPECT_EQ(Control<QLineEdit>(kList, "Option12")->text(), "");
    EXPECT_FALSE(Control<QCheckBox>(kList, "Disabled12")->isChecked());
}

TEST(FormWizardsForm, TextAreaWritesTypedLinesWithTheDocumentsLineBreaks) {
    AppHarness h;
    DocumentWith(h, "");
    app::RunCommand("textareamnu", h.active());
    EXPECT_EQ(Control<QLineEdit>(kArea, "Name")->text(), "TextName");
    EXPECT_EQ(Control<QLineEdit>(kArea, "Columns")->text(), "60");
    EXPECT_EQ(Control<QLineEdit>(kArea, "Rows")->text(), "5");
    EXPECT_EQ(ListItems(Control<QListWidget>(kArea, "Wrap")),
              QStringList({" ", "off", "virtual", "physical"}));
    // The blank entry is a real choice here: clicking it writes the wrap attribute with a single
    // space.
    ClickItem(kArea, "Wrap", " ");
    auto* text = Control<QPlainTextEdit>(kArea, "Text");
    // The edit field separates lines with "\n", while the inserted text must use "\r\n". A further
    // line break comes before the end tag.
    text->setPlainText("one\ntwo");
    Click(kArea, "OK");
    EXPECT_EQ(Text(h),
              "<TEXTAREA name=\"TextName\" cols=\"60\" rows=\"5\" wrap=\" \">one\r\ntwo\r\n"
              "</TEXTAREA>\r\n");
}

}  // namespace
}  // namespace tessary
