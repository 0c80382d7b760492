#pragma once
// Whether Tab walks a dialog the way the eye reads it: top to bottom, left to right.
#include <QAbstractScrollArea>
#include <QComboBox>
#include <QWidget>
#include <string>

namespace tessary::test {

// The first step of the Tab order that goes back up or back to the left, as "A -> B"; empty
// when every step goes down or to the right on the same line.
inline std::string TabOrderFault(QWidget* dialog) {
    auto takesTab = [dialog](QWidget* w) {
        return w->window() == dialog && w->isVisibleTo(dialog) && w->isEnabled() &&
               (w->focusPolicy() & Qt::TabFocus) && !qobject_cast<QComboBox*>(w->parent());
    };
    auto place = [dialog](QWidget* w) { return QRect(w->mapTo(dialog, QPoint()), w->size()); };
    auto name = [](QWidget* w) {
        const QString n = w->objectName().isEmpty() ? w->accessibleName() : w->objectName();
        return std::string(w->metaObject()->className()) + " " + n.toStdString();
    };
    QWidget* previous = nullptr;
    for (QWidget* w = dialog->nextInFocusChain(); w && w != dialog; w = w->nextInFocusChain()) {
        if (!takesTab(w)) continue;
        if (previous) {
            const QRect a = place(previous), b = place(w);
            const bool above = b.bottom() < a.top();
            const bool sameLine = b.top() <= a.bottom() && a.top() <= b.bottom();
            if (above || (sameLine && b.center().x() < a.left()))
                return name(previous) + " -> " + name(w);
        }
        previous = w;
    }
    return {};
}

}  // namespace tessary::test
