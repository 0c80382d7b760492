// A menu entry or a wizard whose command name is misspelt would only show when a user chooses it:
// every one must find exactly one command under its name.
#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QMenuBar>

#include "app/app_harness.h"
#include "app/documents/frm_menus.h"
#include "app/shell/commands.h"
#include "app/shell/qt_seams.h"
#include "core/insertion/wizard.h"

namespace tessary {
namespace {

using test::AppHarness;

void CollectEntries(const QList<QAction*>& actions, std::vector<QAction*>& out) {
    for (QAction* a : actions) {
        if (a->menu())
            CollectEntries(a->menu()->actions(), out);
        else if (!a->isSeparator())
            out.push_back(a);
    }
}

TEST(MenuCommands, EveryEntryAndEveryWizardHasExactlyOneCommand) {
    AppHarness h;
    std::vector<QAction*> entries;
    CollectEntries(h.active()->menuBar()->actions(), entries);
    CollectEntries(frmMenus::Instance(*h.app).contextMenu()->actions(), entries);
    std::size_t named = 0;
    for (QAction* a : entries) {
        const QString command = a->property(app::kCommandProperty).toString();
        if (command.isEmpty()) continue;  // wired to its window directly
        ++named;
        EXPECT_EQ(app::CommandHandlers(app::S(command)), 1u)
            << a->objectName().toStdString() << " runs " << command.toStdString();
    }
    // The document window's menus run well over a hundred commands by name.
    EXPECT_GE(named, 100u) << "of " << entries.size() << " entries";

    for (const WizardRow& r : WizardRows())
        EXPECT_EQ(app::CommandHandlers(std::string(r.Name)), 1u) << r.Name;
}

}  // namespace
}  // namespace tessary
