#include "app/shell/dialog_rules.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLayout>
#include <QLineEdit>
#include <QRect>
#include <QVariant>
#include <QWidget>
#include <algorithm>
#include <vector>

#include "app/shell/qt_seams.h"
#include "core/documents/text_colours.h"

namespace tessary::app {

void KeepTypedText(QComboBox* combo) {
    if (!combo || !combo->isEditable() || !combo->lineEdit()) return;
    const char* kDone = "tessaryKeepsTypedText";
    // A later setEditable/setLineEdit brings a new line edit: mark the one handled.
    if (combo->lineEdit()->property(kDone).toBool()) return;
    combo->lineEdit()->setProperty(kDone, true);
    // The default completer completes a typed prefix inline, ignoring case.
    combo->setCompleter(nullptr);
    // Enter would add the text to the list (or choose the entry equal to it); the lists hold
    // what the forms put there, and Enter belongs to the dialog's buttons.
    combo->setInsertPolicy(QComboBox::NoInsert);
    // When its line edit finishes editing (focus out, Enter), the combo box makes current the
    // entry equal to the text, by the completer's letter case, and reports it as chosen: the text
    // then is no longer the text typed, and a form that remembers chosen entries remembers it.
    // Forms that listen to the line edit do so with themselves as receiver.
    QObject::disconnect(combo->lineEdit(), &QLineEdit::editingFinished, combo, nullptr);
}

void KeepTypedTextIn(QWidget* window) {
    if (!window) return;
    for (QComboBox* c : window->findChildren<QComboBox*>()) KeepTypedText(c);
}

Qt::WindowFlags OneSizeDialogFlags(bool closeBox) {
    Qt::WindowFlags f = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                        Qt::MSWindowsFixedSizeDialogHint;
    if (closeBox) f |= Qt::WindowCloseButtonHint;
    return f;
}

void KeepOneSize(QWidget* window) {
    if (!window) return;
    Qt::WindowFlags f = window->windowFlags();
    if (!(f & Qt::CustomizeWindowHint)) {
        // The boxes Qt gives unasked, named, so that the maximise box can be left out.
        f |= Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
             Qt::WindowCloseButtonHint;
        if (window->windowType() == Qt::Window) f |= Qt::WindowMinimizeButtonHint;
    }
    f |= Qt::MSWindowsFixedSizeDialogHint;
    f &= ~Qt::WindowMaximizeButtonHint;
    if (f != window->windowFlags()) window->setWindowFlags(f);
    if (window->minimumSize() == window->maximumSize()) return;
    if (QLayout* l = window->layout())
        l->setSizeConstraint(QLayout::SetFixedSize);
    else
        window->setFixedSize(window->size());
}

QColor TextColourOn(const QColor& ground) {
    const ColourRef g = ColourRefOf(ground);
    return ContrastRatio(kBlack, g) >= ContrastRatio(0xFFFFFF, g) ? QColor(Qt::black)
                                                                  : QColor(Qt::white);
}

void ShowNothingChosenOnFocus(QAbstractItemView* view) {
    if (!view || view->currentIndex().isValid()) return;
    // The view picks a current entry on focus only while none was ever set; setting none counts.
    view->setCurrentIndex(QModelIndex());
}

void OrderTabChainByPosition(QWidget* window) {
    if (!window) return;
    struct Stop {
        QWidget* w;
        QRect r;
    };
    std::vector<Stop> stops;
    const QList<QWidget*> all = window->findChildren<QWidget*>();
    auto isStop = [window](QWidget* w) {
        return (w->focusPolicy() & Qt::TabFocus) && !w->focusProxy() && w->window() == window &&
               w->isVisibleTo(window);
    };
    for (QWidget* w : all) {
        if (!isStop(w)) continue;
        // A control inside another (a combo box's line edit, a spin box's field) moves with it.
        bool nested = false;
        for (QWidget* p = w->parentWidget(); p && p != window; p = p->parentWidget())
            if (isStop(p)) nested = true;
        if (nested) continue;
        stops.push_back({w, QRect(w->mapTo(window, QPoint(0, 0)), w->size())});
    }
    if (stops.size() < 2) return;
    std::stable_sort(stops.begin(), stops.end(), [](const Stop& a, const Stop& b) {
        return a.r.top() != b.r.top() ? a.r.top() < b.r.top() : a.r.left() < b.r.left();
    });
    std::vector<Stop> ordered;
    ordered.reserve(stops.size());
    for (std::size_t i = 0; i < stops.size();) {
        int bottom = stops[i].r.bottom();
        std::size_t j = i + 1;
        while (j < stops.size() && stops[j].r.center().y() <= bottom) {
            bottom = std::max(bottom, stops[j].r.bottom());
            ++j;
        }
        std::stable_sort(
            stops.begin() + long(i), stops.begin() + long(j), [](const Stop& a, const Stop& b) {
                return a.r.left() != b.r.left() ? a.r.left() < b.r.left() : a.r.top() < b.r.top();
            });
        ordered.insert(ordered.end(), stops.begin() + long(i), stops.begin() + long(j));
        i = j;
    }
    for (std::size_t i = 1; i < ordered.size(); ++i)
        QWidget::setTabOrder(ordered[i - 1].w, ordered[i].w);
}

}  // namespace tessary::app
