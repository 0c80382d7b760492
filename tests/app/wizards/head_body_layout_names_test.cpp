// The head, body and HTML 3 layout dialogs name every field Tab reaches by its label.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>

#include "app/dialog_checks.h"
#include "app/wizards/wizard_test_util.h"

namespace tessary {
namespace {

using namespace test;

// Opens six dialogs in turn through their menu actions on one harness, walks the Tab round of each
// and checks that what Tab reaches carries an accessible name, leaving buttons out. The loop
// proves only that names are present, so the checks after it compare six of them with their exact
// text. Those read forms that the loop has already shown and hidden.
TEST(HeadBodyLayoutDialogs, EveryFieldHasItsLabelAsName) {
    AppHarness h;
    const struct {
        const char* item;
        const char* dialog;
    } dialogs[] = {{"wizardmnu", "headwizfrm"},       {"headingsmnu", "BHeadingsfrm"},
                   {"attribmnu", "BodyAttribWizard"}, {"rangemnu", "RangeWiz"},
                   {"tabtomnu", "TabTofrm"},          {"tabsetmnu", "Tabsetfrm"}};
    for (const auto& d : dialogs) {
        h.active()->action(d.item)->trigger();
        app::WizardForm* w = Wizard(d.dialog);
        ASSERT_NE(w, nullptr) << d.dialog;
        AppHarness::Settle();
        const std::vector<QWidget*> round = TabRound(w);
        // The floor of three keeps the naming loop below from passing on an empty or nearly empty
        // round.
        EXPECT_GE(round.size(), 3u) << d.dialog;
        for (QWidget* x : round) {
            // A button or check box is named by its caption.
            if (qobject_cast<QAbstractButton*>(x)) continue;
            EXPECT_FALSE(x->accessibleName().isEmpty())
                << d.dialog << ": " << Describe(x).toStdString();
        }
        // Hiding leaves the form loaded, so the lookups after the loop still find its controls.
        w->hide();
    }
    EXPECT_EQ(Control<QLineEdit>("headwizfrm", "Keywords")->accessibleName(), "keywords");
    EXPECT_EQ(Control<QLineEdit>("BHeadingsfrm", "Level2")->accessibleName(), "Level 2");
    EXPECT_EQ(Control<QLineEdit>("BodyAttribWizard", "path")->accessibleName(), "Image Path");
    EXPECT_EQ(Control<QLineEdit>("BodyAttribWizard", "LeftMargin")->accessibleName(), "From Left");
    EXPECT_EQ(Control<QComboBox>("TabTofrm", "Align")->accessibleName(), "Align");
    EXPECT_EQ(Control<QLineEdit>("Tabsetfrm", "Name3")->accessibleName(), "Preset position named");
}

}  // namespace
}  // namespace tessary
