// Every dialog the menus open, as the user meets it: it fits a 1280 x 800 screen, Tab goes through
// it top to bottom and left to right, and its combo boxes keep what is typed.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QTest>
#include <fstream>
#include <functional>

#include "app/app_harness.h"
#include "app/dialog_checks.h"
#include "app/insertion/wizard_frame.h"
#include "app/projects/publish_forms.h"
#include "app/shell/commands.h"
#include "app/shell/qt_seams.h"
#include "app/shell/window_decorations.h"
#include "app/site/site_dialogs.h"
#include "core/insertion/wizard.h"

namespace tessary {
namespace {

using test::AppHarness;

// Room a window manager takes around a window: borders and a title bar.
constexpr int kFrameWidth = 16;
constexpr int kFrameHeight = 48;

struct Opening {
    std::string command;
    std::string window;                            // the object name of the window it shows
    std::function<void(AppHarness&)> before = {};  // what the command needs first
};

std::vector<Opening> DialogCommands() {
    std::vector<Opening> out;
    for (const WizardRow& r : WizardRows())
        out.push_back({std::string(r.Name), std::string(r.Name)});
    out.push_back({"mnuSFind", "frmFind"});
    out.push_back({"mnuEReplace", "frmReplace"});
    out.push_back({"mnuEGoToLine", "frmGoToLine"});
    out.push_back({"importtxtmnu", "ImportTxtfrm"});
    out.push_back({"Profrmmnu", "viewproform"});
    out.push_back({"ShowProjectManager", "ProjManFrm"});
    // The publish settings are kept beside a saved project file.
    out.push_back({"mnuPublishSettings", "PublishSettingsFrm", [](AppHarness& h) {
                       std::ofstream(h.Path("site.tsp"), std::ios::binary);
                       h.editor().Projects().OpenProjectFile(h.Path("site.tsp"));
                   }});
    return out;
}

QWidget* Shown(const std::string& name) {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->objectName() == app::Q(name)) return w;
    return nullptr;
}

QString SwapCase(const QString& s) {
    QString out;
    for (QChar c : s) out += c.isUpper() ? c.toLower() : c.toUpper();
    return out;
}

void ExpectCombosKeepTheTypedText(QWidget* dialog) {
    for (QComboBox* box : dialog->findChildren<QComboBox*>()) {
        if (!box->isEditable() || !box->isVisibleTo(dialog)) continue;
        QString entry;
        for (int i = 0; i < box->count() && entry.isEmpty(); ++i)
            if (box->itemText(i).size() > 1) entry = box->itemText(i);
        if (entry.isEmpty()) {
            box->addItem("Entry");
            entry = "Entry";
        }
        for (const QString& typed : {SwapCase(entry), entry.left(entry.size() - 1)}) {
            box->setFocus(Qt::TabFocusReason);
            box->clearEditText();
            QTest::keyClicks(box, typed);
            QTest::keyClick(box, Qt::Key_Tab);
            EXPECT_EQ(box->currentText().toStdString(), typed.toStdString())
                << test::Describe(dialog).toStdString() << " " << box->objectName().toStdString();
        }
    }
}

TEST(EveryDialog, FitsTheScreenTabsInReadingOrderAndKeepsTypedTexts) {
    const std::vector<Opening> openings = DialogCommands();
    ASSERT_GE(openings.size(), 8u);
    for (const Opening& o : openings) {
        SCOPED_TRACE(o.command);
        AppHarness h;
        if (o.before) o.before(h);
        if (!app::RunCommand(o.command, h.active())) {
            ADD_FAILURE() << "no command " << o.command << " opens " << o.window;
            continue;
        }
        AppHarness::Settle();
        QWidget* w = Shown(o.window);
        ASSERT_NE(w, nullptr) << o.command << " does not show " << o.window;
        const QSize size = w->frameGeometry().size().expandedTo(w->minimumSize());
        EXPECT_LE(size.width() + kFrameWidth, 1280) << size.width();
        EXPECT_LE(size.height() + kFrameHeight, 800) << size.height();
        test::ExpectTabFollowsTheLayout(w);
        ExpectCombosKeepTheTypedText(w);
    }
}

// A dialog that keeps one size offers neither resizing nor maximising: its size limits meet, it
// names no maximise box, and the frame hints it gives window managers (Motif's, which decide the
// buttons of many) allow neither. The windows named here are the sizable ones; every other
// window the menus open keeps one size.
void ExpectOneSizeAsItShould(QWidget* w, bool sizable) {
    const std::string name = test::Describe(w).toStdString();
    const Qt::WindowFlags f = w->windowFlags();
    if (sizable) {
        EXPECT_NE(w->minimumSize(), w->maximumSize()) << name;
        return;
    }
    EXPECT_EQ(w->minimumSize(), w->maximumSize()) << name;
    EXPECT_TRUE(f & Qt::MSWindowsFixedSizeDialogHint) << name;
    EXPECT_TRUE(f & Qt::CustomizeWindowHint) << name;
    EXPECT_FALSE(f & Qt::WindowMaximizeButtonHint) << name;
    const app::MotifHints h = app::DecorationHintsFor(f, true);
    EXPECT_EQ(h.functions & (app::MotifHints::kFuncMaximize | app::MotifHints::kFuncResize), 0u)
        << name;
    EXPECT_EQ(
        h.decorations & (app::MotifHints::kDecorMaximize | app::MotifHints::kDecorResizeHandle), 0u)
        << name;
}

TEST(EveryDialog, OneThatKeepsOneSizeOffersNeitherResizeNorMaximise) {
    const QStringList sizable = {"DocTypefrm", "viewproform", "ProjManFrm"};
    std::size_t oneSize = 0;
    for (const Opening& o : DialogCommands()) {
        SCOPED_TRACE(o.command);
        AppHarness h;
        if (o.before) o.before(h);
        ASSERT_TRUE(app::RunCommand(o.command, h.active()));
        AppHarness::Settle();
        QWidget* w = Shown(o.window);
        ASSERT_NE(w, nullptr) << o.window;
        const bool isSizable = sizable.contains(w->objectName());
        oneSize += isSizable ? 0 : 1;
        ExpectOneSizeAsItShould(w, isSizable);
    }
    EXPECT_GE(oneSize, 35u);
    // The dialogs the commands open only after questions of their own.
    AppHarness h;
    QWidget* parent = &h.main();
    app::frmCheckSite check(parent, {}, {"index.htm"});
    app::frmFindInFiles find(parent, false, {});
    app::frmRenameFile rename(parent, {"/site/a.htm", "/site/b.htm"});
    app::frmSiteChanges changes(parent, site::RewritePlan{});
    PublishPasswordFrm password(publish::SecretQuestion{"Password for alice on example.org:"},
                                parent);
    PublishFrm publish(*h.app, parent);
    for (QWidget* w :
         std::initializer_list<QWidget*>{&check, &find, &rename, &changes, &password, &publish}) {
        w->show();
        AppHarness::Settle();
        ExpectOneSizeAsItShould(w, false);
        w->hide();
    }
}

}  // namespace
}  // namespace tessary
