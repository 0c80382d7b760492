#pragma once
// Reaching a shown wizard's controls, offscreen.
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/app_harness.h"
#include "app/insertion/wizard_frame.h"
#include "app/shell/commands.h"

namespace tessary::test {

template <class T = app::WizardForm>
T* Wizard(const char* name) {
    return dynamic_cast<T*>(app::FindWizard(name));
}

template <class C>
C* Control(const char* wizard, const char* name) {
    app::WizardForm* w = app::FindWizard(wizard);
    return w ? w->findChild<C*>(name) : nullptr;
}

inline void Click(const char* wizard, const char* button) {
    QPushButton* b = Control<QPushButton>(wizard, button);
    ASSERT_NE(b, nullptr) << wizard << " has no " << button;
    b->click();
    AppHarness::Settle();
}

inline void Type(const char* wizard, const char* field, const QString& text) {
    QLineEdit* e = Control<QLineEdit>(wizard, field);
    ASSERT_NE(e, nullptr) << wizard << " has no " << field;
    e->setText(text);
}

inline QStringList Items(const QComboBox* c) {
    QStringList out;
    for (int i = 0; i < c->count(); ++i) out << c->itemText(i);
    return out;
}

// The active document holding `text` with `selected` (a part of it) selected.
inline void DocumentWith(AppHarness& h, const std::string& text, const std::string& selected = "") {
    TextTarget& t = h.active()->target();
    t.SetText(text);
    const std::size_t at = selected.empty() ? text.size() : text.find(selected);
    t.SetSelection(Pos(at), Pos(selected.size()));
}

// An empty document saved as site/index.htm in the harness folder and opened, so that paths are
// relative to its folder.
inline void SavedDocument(AppHarness& h) {
    std::filesystem::create_directories(h.Path("site"));
    const std::string path = h.Path("site/index.htm");
    std::ofstream(path) << "";
    h.editor().OpenDocumentFile(path);
    ASSERT_EQ(h.active()->Caption(), path);
}

// The same document, then holding `text` with `selected` selected.
inline void SavedDocument(AppHarness& h, const std::string& text, const std::string& selected) {
    SavedDocument(h);
    DocumentWith(h, text, selected);
}

inline std::string Text(AppHarness& h) {
    return std::string(h.active()->target().Text());
}

}  // namespace tessary::test
