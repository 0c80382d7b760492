// The row at each wizard's foot as the user reads it, left to right, and the button Enter presses.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPushButton>

#include "app/dialog_checks.h"
#include "app/wizards/wizard_test_util.h"

namespace tessary {
namespace {

using namespace test;

// The texts of the labels and buttons beside OK, left to right.
std::string RowOf(QWidget* dialog, QPushButton* ok) {
    // Positions are taken relative to the dialog, so widgets inside different containers can be
    // compared with one another.
    const QRect band = PlaceIn(ok, dialog);
    std::vector<std::pair<int, QString>> row;
    // The search goes through all levels of children, so a label or button counts however deeply a
    // layout container holds it.
    for (QWidget* w : dialog->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(dialog)) continue;
        QString text;
        if (auto* l = qobject_cast<QLabel*>(w))
            text = l->text();
        else if (auto* b = qobject_cast<QPushButton*>(w))
            text = b->text();
        else
            continue;
        // The middle of the widget decides, so a label lower than the button still counts. If OK
        // spans 200 to 224, a label centred at 212 is in the row and one centred at 190 is not.
        const QRect r = PlaceIn(w, dialog);
        if (r.center().y() >= band.top() && r.center().y() <= band.bottom())
            row.push_back({r.left(), text});
    }
    // Child order need not be screen order, so the pairs are sorted by their left edge, with the
    // text deciding between equal ones.
    std::sort(row.begin(), row.end());
    QStringList texts;
    for (const auto& [x, text] : row) texts << text;
    return texts.join(" | ").toStdString();
}

// The table holds the exact texts, down to the differing spellings of the help note, so a change
// to a dialog's foot needs a change here.
TEST(WizardButtonRow, EachWizardKeepsItsNoteItsButtonsAndItsDefault) {
    const struct {
        const char* dialog;
        const char* row;
        // False means that no button at all is the default, since the loop at the end rules out
        // the others as well.
        bool enterPressesOk;
    } wizards[] = {
        {"TableWiz", "Press F1 for help. | OK | Cancel", true},
        {"FormWiz", "Press F1 for help | OK | Cancel", false},
        {"FormInputWiz", "Press F1 for help. | OK | Cancel", false},
        {"FormList", "Press F1 for Help | OK | Cancel", false},
        {"FormTextAreaWiz", "Press F1 for help. | OK | Cancel", false},
        {"ImageWiz", "Press F1 for help | OK | Cancel", true},
        {"ClientAreaMapfrm", "Press F1 for help. | OK | Cancel", false},
        {"FigWiz", "OK | Cancel | Help", false},
        {"DynaImageFrm", "Press F1 for help. | OK | Cancel", false},
        {"FrameSetOnlyWiz", "Press F1 for help | OK | Cancel", false},
        {"FrameSourceWiz", "Press F1 for help | OK | Cancel", false},
        {"DocTypefrm", "OK | Cancel", false},
        {"headwizfrm", "Press F1 for help. | OK | Cancel", true},
        {"BHeadingsfrm", "OK | Cancel", false},
        {"FontWizfrm", "Press F1 for help | OK | Cancel", true},
        {"BaseFontWiz", "OK | Cancel", false},
        {"BodyAttribWizard", "OK | Cancel | Help", false},
        {"HyperLinkTxtfrm", "Press F1 for help. | OK | Cancel", true},
        {"HyperAnchorfrm", "Press F1 for help. | OK | Cancel", false},
        {"RangeWiz", "OK | Cancel | Help", false},
        {"TabTofrm", "OK | Cancel", false},
        {"Tabsetfrm", "OK | Cancel", false},
        {"MarqueeForm", "Press F1 for help | OK | Cancel", true},
        {"BackSoundfrm", "Press F1 for Help | OK | Cancel", true},
        {"Appletfrm", "Press F1 For Help | OK | Cancel", true},
        {"Scriptfrm1", "OK | Cancel | Help", false},
        {"PageSkeletonWiz", "Press F1 for help | OK | Cancel", true},
        {"MediaWiz", "Press F1 for help | OK | Cancel", true},
        {"ResponsiveImageWiz", "Press F1 for help | OK | Cancel", true},
        {"NamedCharsfrm", "Press F1 for help | &Insert | Close", true},
    };
    for (const auto& c : wizards) {
        // Names the dialog in each failure message. A failed ASSERT ends the whole test, so the
        // wizards after it in the table are then not checked.
        SCOPED_TRACE(c.dialog);
        // A fresh harness for each round, so no dialog or document from an earlier wizard affects
        // this one.
        AppHarness h;
        ASSERT_TRUE(app::RunCommand(c.dialog, h.active()));
        AppHarness::Settle();
        app::WizardForm* w = Wizard(c.dialog);
        ASSERT_NE(w, nullptr);
        // Found by object name and not by its text: in NamedCharsfrm the button named OK reads
        // "&Insert".
        QPushButton* ok = w->findChild<QPushButton*>("OK");
        ASSERT_NE(ok, nullptr);
        EXPECT_EQ(RowOf(w, ok), c.row);
        EXPECT_EQ(ok->isDefault(), c.enterPressesOk);
        for (QPushButton* b : w->findChildren<QPushButton*>()) {
            if (b == ok) continue;
            EXPECT_FALSE(b->isDefault()) << b->objectName().toStdString();
        }
    }
}

}  // namespace
}  // namespace tessary
