// Where the browser engine cannot draw (here: offscreen), the pane still opens, says why, and the
// editor goes on.
#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QMenu>

#include "app/app_harness.h"
#include "app/preview/preview_pane.h"

namespace tessary {
namespace {

TEST(PreviewPane, WithoutADisplayForTheEngineSaysWhy) {
    test::AppHarness h;
    QAction* entry = h.active()->action("previewpanemnu");
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->text(), "Preview &Pane");
    EXPECT_EQ(entry->shortcut(), QKeySequence(Qt::Key_F11));
    // After the Run menu's own entries.
    const QList<QAction*> run = h.active()->menu("usrmnu")->actions();
    EXPECT_EQ(run.last(), entry);
    EXPECT_EQ(run[run.size() - 2]->objectName(), "StartUsrPromnu");

    entry->trigger();
    app::PreviewPane* pane = app::PreviewPane::Existing();
    ASSERT_TRUE(pane);
    EXPECT_TRUE(pane->isVisible());
    EXPECT_EQ(pane->view(), nullptr);
    EXPECT_NE(pane->notice().indexOf("\"offscreen\""), -1) << pane->notice().toStdString();
    EXPECT_EQ(h.settings.values["Preview"]["Shown"], "1");
    h.active()->target().ReplaceSelection("<p>still editing</p>");
    EXPECT_EQ(h.active()->target().Text(), "<p>still editing</p>");
    entry->trigger();
    EXPECT_FALSE(pane->isVisible());
    EXPECT_EQ(h.settings.values["Preview"]["Shown"], "0");
}

}  // namespace
}  // namespace tessary
