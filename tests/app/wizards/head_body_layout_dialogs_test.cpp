// The head, body and HTML 3 layout dialogs: each fits a 1280 x 800 screen, Tab walks it in
// reading order, and every field that takes the focus has a name.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QScreen>
#include <QTest>

#include "app/wizards/wizard_test_util.h"

namespace tessary {
namespace {

using namespace test;

// The widgets Tab reaches in the dialog, in the order it reaches them, from the first one.
std::vector<QWidget*> TabChain(QWidget* dialog) {
    std::vector<QWidget*> out;
    QWidget* w = dialog;
    for (int guard = 0; guard < 500; ++guard) {
        w = w->nextInFocusChain();
        if (w == dialog) break;
        if (w->isVisibleTo(dialog) && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus) &&
            !w->focusProxy())
            out.push_back(w);
    }
    return out;
}

QRect InDialog(QWidget* w, QWidget* dialog) {
    return QRect(w->mapTo(dialog, QPoint(0, 0)), w->size());
}

TEST(HeadBodyLayoutDialogs, FitTheScreenAndTabInReadingOrder) {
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
        EXPECT_LE(w->frameGeometry().width(), 1280) << d.dialog;
        EXPECT_LE(w->frameGeometry().height(), 800) << d.dialog;

        const std::vector<QWidget*> chain = TabChain(w);
        ASSERT_GE(chain.size(), 3u) << d.dialog;
        for (std::size_t i = 1; i < chain.size(); ++i) {
            const QRect a = InDialog(chain[i - 1], w), b = InDialog(chain[i], w);
            const bool sameLine = b.top() < a.bottom() && a.top() < b.bottom();
            const bool below = b.top() >= a.center().y();
            EXPECT_TRUE(below || (sameLine && b.left() >= a.right()))
                << d.dialog << ": " << chain[i - 1]->objectName().toStdString() << " then "
                << chain[i]->objectName().toStdString();
        }
        // The dialog ends with OK, then Cancel (then Help where there is one).
        auto caption = [](QWidget* x) {
            auto* b = qobject_cast<QAbstractButton*>(x);
            return b ? b->text() : QString();
        };
        const bool help = caption(chain.back()) == "Help";
        const std::size_t n = chain.size() - (help ? 1 : 0);
        EXPECT_EQ(caption(chain[n - 2]), "OK") << d.dialog;
        EXPECT_EQ(caption(chain[n - 1]), "Cancel") << d.dialog;

        for (QWidget* x : chain) {
            if (!qobject_cast<QAbstractButton*>(x)) {
                EXPECT_FALSE(x->accessibleName().isEmpty())
                    << d.dialog << ": " << x->objectName().toStdString();
            }
        }
    }
}

}  // namespace
}  // namespace tessary
