#pragma once
// What every dialog owes its user, checked on a shown dialog: it fits a 1280 x 800 screen, Tab
// goes through it in visual order and every control has a name for assistive tools.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QTest>
#include <QWidget>
#include <vector>

namespace tessary::test {

// The controls Tab reaches, in the order it reaches them, starting from the first one.
inline std::vector<QWidget*> TabChain(QWidget* dialog) {
    QApplication::setActiveWindow(dialog);
    EXPECT_TRUE(QTest::qWaitForWindowActive(dialog));
    QWidget* first = dialog;
    do {
        first = first->nextInFocusChain();
    } while (first != dialog && !(first->isVisibleTo(dialog) && first->isEnabled() &&
                                  (first->focusPolicy() & Qt::TabFocus)));
    first->setFocus(Qt::TabFocusReason);
    std::vector<QWidget*> chain;
    QWidget* start = QApplication::focusWidget();
    if (!start) return chain;
    QWidget* at = start;
    do {
        chain.push_back(at);
        QTest::keyClick(at, Qt::Key_Tab);
        at = QApplication::focusWidget();
    } while (at && at != start && chain.size() < 200);
    return chain;
}

// Top to bottom; controls whose tops are within half a line of each other stand on one line and
// go left to right.
inline bool VisuallyBefore(QWidget* dialog, QWidget* a, QWidget* b) {
    const QPoint pa = a->mapTo(dialog, QPoint(0, 0)), pb = b->mapTo(dialog, QPoint(0, 0));
    const int line = std::min(a->height(), b->height()) / 2;
    if (std::abs(pa.y() - pb.y()) > line) return pa.y() < pb.y();
    return pa.x() <= pb.x();
}

inline QString AccessibleName(QWidget* w) {
    // An editable combo box's text field is named by its box.
    if (auto* combo = qobject_cast<QComboBox*>(w->parentWidget())) w = combo;
    QAccessibleInterface* i = QAccessible::queryAccessibleInterface(w);
    return i ? i->text(QAccessible::Name) : QString();
}

inline void ExpectUsableDialog(QWidget* dialog) {
    ASSERT_TRUE(dialog->isVisible());
    EXPECT_LE(dialog->frameGeometry().width(), 1280) << dialog->objectName().toStdString();
    EXPECT_LE(dialog->frameGeometry().height(), 800) << dialog->objectName().toStdString();
    const std::vector<QWidget*> chain = TabChain(dialog);
    ASSERT_GT(chain.size(), 1u);
    for (std::size_t i = 1; i < chain.size(); ++i)
        EXPECT_TRUE(VisuallyBefore(dialog, chain[i - 1], chain[i]))
            << dialog->objectName().toStdString() << ": Tab goes from "
            << AccessibleName(chain[i - 1]).toStdString() << " to "
            << AccessibleName(chain[i]).toStdString();
    for (QWidget* w : chain)
        EXPECT_FALSE(AccessibleName(w).isEmpty())
            << dialog->objectName().toStdString() << ": " << w->metaObject()->className() << " "
            << w->objectName().toStdString() << " has no accessible name";
}

}  // namespace tessary::test
