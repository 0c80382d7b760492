#pragma once
// A field's caption as a label beside it: the label is the field's buddy and its text the field's
// accessible name, so a screen reader names the field as the user sees it.
#include <QLabel>
#include <QString>
#include <QWidget>

namespace tessary::app {

inline QLabel* FieldLabel(const QString& caption, QWidget* field, QWidget* parent) {
    auto* label = new QLabel(caption, parent);
    label->setBuddy(field);
    QString name = caption.trimmed();
    name.remove('&');
    field->setAccessibleName(name);
    return label;
}

}  // namespace tessary::app
