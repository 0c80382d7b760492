#pragma once
// A field's caption as a label beside it: the label is the field's buddy (its access key moves the
// focus there) and its text the field's accessible name, so a screen reader names the field as the
// user sees it.
#include <QLabel>
#include <QString>
#include <QWidget>

#include "app/insertion/wizard_frame.h"

namespace tessary::app {

// parent nullptr: the field's own parent.
inline QLabel* FieldLabel(const QString& caption, QWidget* field, QWidget* parent = nullptr) {
    auto* label = new QLabel(caption, parent ? parent : field->parentWidget());
    label->setBuddy(field);
    QString name = caption.trimmed();
    name.remove('&');
    field->setAccessibleName(name);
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
