// The form, image and figure dialogs name every field Tab reaches by its label.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>

#include "app/dialog_checks.h"
#include "app/wizards/wizard_test_util.h"

namespace tessary {
namespace {

using namespace test;

// Opens eight dialogs from their menu entries and walks the widgets that Tab reaches in each,
// requiring an accessible name wherever the widget is not a button. A few exact names are then
// compared, to show that the names come from the labels and are not just filled with something.
TEST(FormImageFigureDialogs, EveryFieldHasItsLabelAsName) {
    AppHarness h;
    const struct {
        const char* item;
        const char* dialog;
    } dialogs[] = {{"formmnuwiz", "FormWiz"},     {"generalinputmnu", "FormInputWiz"},
                   {"selectlistmnu", "FormList"}, {"textareamnu", "FormTextAreaWiz"},
                   {"Imagemnu", "ImageWiz"},      {"cliaremap", "ClientAreaMapfrm"},
                   {"figmnu", "FigWiz"},          {"avimnu", "DynaImageFrm"}};
    for (const auto& d : dialogs) {
        h.active()->action(d.item)->trigger();
        app::WizardForm* w = Wizard(d.dialog);
        ASSERT_NE(w, nullptr) << d.dialog;
        AppHarness::Settle();
        const std::vector<QWidget*> round = TabRound(w);
        // Without a minimum, a dialog with an empty Tab round would pass the loop below with
        // nothing checked.
        EXPECT_GE(round.size(), 3u) << d.dialog;
        for (QWidget* x : round) {
            // A button or check box is named by its caption.
            if (qobject_cast<QAbstractButton*>(x)) continue;
            EXPECT_FALSE(x->accessibleName().isEmpty())
                << d.dialog << ": " << Describe(x).toStdString();
        }
        // Hiding does not unload the dialog, so the lookups after the loop still find its
        // controls.
        w->hide();
    }
    EXPECT_EQ(Control<QWidget>("FormInputWiz", "Type")->accessibleName(), "Type of Input");
    // The rows share one label, so the row number is added to tell them apart for a screen reader.
    EXPECT_EQ(Control<QLineEdit>("FormList", "Value7")->accessibleName(), "Value (Optional) 7");
    // This field is searched for inside the dialog by its object name, and the first match is
    // taken.
    EXPECT_EQ(Wizard<app::WizardForm>("ImageWiz")
                  ->findChildren<QLineEdit*>("relative")
                  .first()
                  ->accessibleName(),
              "Image Path (relative)");
    EXPECT_EQ(Control<QComboBox>("DynaImageFrm", "StartOn")->accessibleName(), "Start On");
}

}  // namespace
}  // namespace tessary
