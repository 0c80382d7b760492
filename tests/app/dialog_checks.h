#pragma once
// Checks any dialog test can run on a shown dialog: where Tab goes, whether the dialog fits the
// screen, whether its combo boxes keep what is typed.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QStringList>
#include <QTest>
#include <QWidget>
#include <vector>

namespace tessary::test {

inline QRect PlaceIn(const QWidget* w, const QWidget* window) {
    return QRect(w->mapTo(window, QPoint(0, 0)), w->size());
}

// Whether b stands after a in reading order: lower down, or beside it and to its right.
inline bool ComesAfter(const QRect& a, const QRect& b) {
    if (b.center().y() > a.bottom()) return true;
    const bool sideBySide = (b.center().y() >= a.top() && b.center().y() <= a.bottom()) ||
                            (a.center().y() >= b.top() && a.center().y() <= b.bottom());
    return sideBySide && b.left() > a.left();
}

inline bool OnlyStop(QWidget* dialog, QWidget* stop) {
    for (QWidget* w = dialog->nextInFocusChain(); w != dialog; w = w->nextInFocusChain())
        if (w != stop && (w->focusPolicy() & Qt::TabFocus) && w->isVisible() && w->isEnabled() &&
            w->focusProxy() == nullptr)
            return false;
    return true;
}

// The widgets Tab visits, pressing Tab from the widget that has the focus until the focus comes
// back: one round, starting where the round goes back up to the top.
inline std::vector<QWidget*> TabRound(QWidget* dialog) {
    QApplication::setActiveWindow(dialog);
    EXPECT_TRUE(QTest::qWaitForWindowActive(dialog));
    if (!QApplication::focusWidget() || QApplication::focusWidget()->window() != dialog) {
        for (QWidget* w = dialog->nextInFocusChain(); w != dialog; w = w->nextInFocusChain()) {
            if ((w->focusPolicy() & Qt::TabFocus) && w->isVisible() && w->isEnabled()) {
                w->setFocus(Qt::TabFocusReason);
                break;
            }
        }
    }
    std::vector<QWidget*> round;
    QWidget* start = QApplication::focusWidget();
    if (!start) return round;
    QWidget* at = start;
    do {
        round.push_back(at);
        QWidget* from = at;
        QTest::keyClick(from, Qt::Key_Tab);
        at = QApplication::focusWidget();
        // A text box that takes Tab as text is left with Ctrl+Tab.
        if (at == from) {
            QTest::keyClick(from, Qt::Key_Tab, Qt::ControlModifier);
            at = QApplication::focusWidget();
        }
        if (at == from && OnlyStop(dialog, from)) break;
        EXPECT_NE(at, from) << "neither Tab nor Ctrl+Tab leaves "
                            << from->objectName().toStdString();
    } while (at && at != start && at != round.back() && round.size() < 200);
    // Start the round after its step back up (the wrap from the last control to the first).
    for (std::size_t i = 0; i < round.size(); ++i) {
        const std::size_t next = (i + 1) % round.size();
        if (!ComesAfter(PlaceIn(round[i], dialog), PlaceIn(round[next], dialog))) {
            std::rotate(round.begin(), round.begin() + long(next), round.end());
            break;
        }
    }
    return round;
}

inline QString Describe(const QWidget* w) {
    return w->objectName().isEmpty() ? QString(w->metaObject()->className()) : w->objectName();
}

inline QStringList TabNames(QWidget* dialog) {
    QStringList out;
    for (QWidget* w : TabRound(dialog)) out << Describe(w);
    return out;
}

// Tab goes top to bottom and left to right through the whole dialog, OK before Cancel.
inline void ExpectTabFollowsTheLayout(QWidget* dialog) {
    const std::vector<QWidget*> round = TabRound(dialog);
    ASSERT_FALSE(round.empty()) << Describe(dialog).toStdString() << ": nothing takes the focus";
    for (std::size_t i = 1; i < round.size(); ++i)
        EXPECT_TRUE(ComesAfter(PlaceIn(round[i - 1], dialog), PlaceIn(round[i], dialog)))
            << Describe(dialog).toStdString() << ": Tab goes from "
            << Describe(round[i - 1]).toStdString() << " back to "
            << Describe(round[i]).toStdString();
    int ok = -1, cancel = -1;
    for (std::size_t i = 0; i < round.size(); ++i) {
        if (round[i]->objectName() == "OK") ok = int(i);
        if (round[i]->objectName() == "Cancel") cancel = int(i);
    }
    if (ok >= 0 && cancel >= 0) {
        EXPECT_LT(ok, cancel) << Describe(dialog).toStdString() << ": Cancel comes before OK";
    }
}

}  // namespace tessary::test

// Failures show texts as text.
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}
inline void PrintTo(const QStringList& l, std::ostream* os) {
    *os << '{';
    for (qsizetype i = 0; i < l.size(); ++i)
        *os << (i ? ", \"" : "\"") << l[i].toStdString() << '"';
    *os << '}';
}

namespace tessary::test {

// Every control Tab reaches has a name for assistive tools: a button or box its caption, a field
// its label.
inline void ExpectNamedControls(QWidget* dialog) {
    for (QWidget* w : TabRound(dialog)) {
        QWidget* named = w;
        // An editable combo box's text field is named by its box.
        if (auto* combo = qobject_cast<QComboBox*>(w->parentWidget())) named = combo;
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(named);
        EXPECT_TRUE(a && !a->text(QAccessible::Name).isEmpty())
            << Describe(dialog).toStdString() << ": " << Describe(w).toStdString()
            << " has no accessible name";
    }
}

}  // namespace tessary::test
