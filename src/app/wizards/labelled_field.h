#pragma once
// A field with its caption: the label is the field's buddy and its accessible name, so that a
// screen reader announces the field by the text the user sees beside it.
#include <QBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QString>
#include <QWidget>
#include <string>

#include "app/shell/qt_seams.h"

namespace tessary::app {

inline QLabel* LabelFor(const QString& caption, QWidget* field) {
    auto* l = new QLabel(caption, field->parentWidget());
    l->setBuddy(field);
    field->setAccessibleName(caption);
    return l;
}

template <class T>
T* Named(T* w, const char* name) {
    w->setObjectName(name);
    return w;
}

// A caption and its field side by side, in a row of several.
inline void AddLabelled(QBoxLayout* row, const QString& caption, QWidget* field) {
    row->addWidget(LabelFor(caption, field));
    row->addWidget(field);
}

// A list just tall enough for `rows` items, so that short lists need no scrolling.
inline QListWidget* FitRows(QListWidget* l, int rows) {
    const int row = l->fontMetrics().height() + 4;
    l->setFixedHeight(row * rows + 2 * l->frameWidth());
    return l;
}

// A many-line field's text with its line breaks as CR LF, the document's own.
inline std::string CrLfText(const QPlainTextEdit* e) {
    std::string out;
    for (char c : S(e->toPlainText())) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

}  // namespace tessary::app
