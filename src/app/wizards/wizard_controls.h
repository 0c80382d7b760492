#pragma once
// Small helpers the wizard forms share: the look of grey fields and grounds, and lists of texts
// between the fields structs and the controls.
#include <QColor>
#include <QComboBox>
#include <QPalette>
#include <QStringList>
#include <QWidget>
#include <string>
#include <vector>

#include "app/shell/dialog_rules.h"
#include "app/shell/qt_seams.h"

namespace tessary::app {

// The light grey of the relative boxes and of some dialogs' grounds.
inline const QColor kWizardGrey{0xC0, 0xC0, 0xC0};

// A field's or a dialog's ground in a colour of the program's own takes a text colour that reads on
// it: the desktop's text colour is meant for the desktop's ground, which may be dark.
inline void PaintBase(QWidget* w, const QColor& c) {
    QPalette p = w->palette();
    p.setColor(QPalette::Base, c);
    p.setColor(QPalette::Text, TextColourOn(c));
    w->setPalette(p);
}

inline void PaintGround(QWidget* w, const QColor& c) {
    QPalette p = w->palette();
    p.setColor(QPalette::Window, c);
    p.setColor(QPalette::WindowText, TextColourOn(c));
    w->setPalette(p);
    w->setAutoFillBackground(true);
}

template <class Items>
QStringList QStrings(const Items& items) {
    QStringList out;
    for (const auto& s : items) out << Q(s);
    return out;
}

inline std::vector<std::string> ComboItems(const QComboBox* c) {
    std::vector<std::string> out;
    for (int i = 0; i < c->count(); ++i) out.push_back(S(c->itemText(i)));
    return out;
}

}  // namespace tessary::app
