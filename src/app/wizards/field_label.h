#pragma once
// A field's caption, which also names the field to assistive tools and moves the focus to it by
// its access key.
#include <QLabel>
#include <QString>
#include <QWidget>

#include "app/insertion/wizard_frame.h"

namespace tessary::app {

inline QLabel* FieldLabel(const QString& text, QWidget* field) {
    auto* label = new QLabel(text, field->parentWidget());
    label->setBuddy(field);
    field->setAccessibleName(text);
    return label;
}

// The path field carries the triple's label; the grey field beside it says it is the relative form.
inline void NameTriple(PathTriple* triple, const QString& label) {
    QWidget* path =
        triple->pathCombo() ? static_cast<QWidget*>(triple->pathCombo()) : triple->pathEdit();
    path->setAccessibleName(label);
    triple->relativeEdit()->setAccessibleName(label + " (relative)");
}

}  // namespace tessary::app
