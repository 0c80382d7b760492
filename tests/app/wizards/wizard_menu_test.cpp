// The document window's menu entries and the context menu's names reach the wizards.
#include <gtest/gtest.h>

#include <QAction>

#include "app/wizards/wizard_test_util.h"

namespace tessary {
namespace {

using namespace test;

TEST(WizardMenus, EachEntryShowsItsDialog) {
    const struct {
        const char* item;
        const char* dialog;
    } entries[] = {
        {"Hyperlinkmnu", "HyperLinkTxtfrm"}, {"hyperanchormnu", "HyperAnchorfrm"},
        {"tablewizmnu", "TableWiz"},         {"insmintagsmnu1", "Quest1frm"},
        {"doctypemnu", "DocTypefrm"},        {"fontcolormnu", "FontWizfrm"},
        {"basefontmnu", "BaseFontWiz"},
    };
    AppHarness h;
    for (const auto& e : entries) {
        QAction* a = h.active()->action(e.item);
        ASSERT_NE(a, nullptr) << e.item;
        a->trigger();
        EXPECT_EQ(app::StateOf(e.dialog), app::WizardState::Shown) << e.item;
    }
    // The context menu runs the dialogs by their own names.
    for (const char* dialog : {"FontWizfrm", "HyperLinkTxtfrm"}) {
        app::FindWizard(dialog)->hide();
        app::RunCommand(dialog, h.active());
        EXPECT_EQ(app::StateOf(dialog), app::WizardState::Shown) << dialog;
    }
}

}  // namespace
}  // namespace tessary
