#pragma once
// Small helpers of the form, image and figure dialogs: fields named by their captions, short
// lists, many-line texts.
#include <QBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QString>
#include <QWidget>
#include <string>

#include "app/shell/qt_seams.h"
#include "app/wizards/field_label.h"

namespace tessary::app {

template <class T>
T* Named(T* w, const char* name) {
    w->setObjectName(name);
    return w;
}

// A caption and its field side by side, in a row of several.
inline void AddLabelled(QBoxLayout* row, const QString& caption, QWidget* field) {
    row->addWidget(FieldLabel(caption, field, field->parentWidget()));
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
