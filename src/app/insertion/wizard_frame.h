#pragma once
// The frame every wizard dialog is built on.
//
// How to write a wizard
// ---------------------
// 1. Core (src/core/wizards/...): a plain struct of its fields whose initialisers are the dialog's
//    defaults, and one composition function from it to the text to insert. A file reference is a
//    PathChoice (core/insertion/wizard.h); the composition writes its Value().
// 2. Its row of the closing table is already in WizardRows() (core/insertion/wizard.h): the
//    form passes its dialog name. A dialog not in that table passes a WizardRow of its own.
// 3. A thin form: derive from Wizard<Fields>, lay out controls made with bind(...) (which sets
//    them to the defaults and reads them back on OK), end with the frame's buttonRow(note,
//    options), fill lists in the constructor (it is the load step, so lists are filled once per
//    loading) and return the composition from compose().
// 4. Register the menu entry: TESSARY_COMMAND(tablewizmnu) { ShowWizard<TableWiz>(); }
//
//   // core
//   struct BaseFontFields { std::string Size = "3"; };
//   std::string ComposeBaseFont(const BaseFontFields& f) { return "<BASEFONT SIZE=" + f.Size + ">";
//   }
//
//   // app
//   class BaseFontWiz : public tessary::app::Wizard<BaseFontFields> {
//   public:
//       BaseFontWiz() : Wizard("BaseFontWiz") {
//           auto* g = new QVBoxLayout(this);
//           g->addWidget(bind(new QComboBox, &BaseFontFields::Size, {"1", "2", "3", "4"}));
//           g->addLayout(buttonRow("Press F1 for help."));
//       }
//   protected:
//       std::string compose(const BaseFontFields& f) override { return ComposeBaseFont(f); }
//   };
//   TESSARY_COMMAND(basefontmnu) { ShowWizard<BaseFontWiz>(); }
//
// OK reads the fields, inserts compose()'s text at the active document's selection (nothing when
// no document is open) and then hides, unloads or keeps the dialog open as its row says; Cancel
// hides or unloads it. An unloaded dialog starts from its defaults at the next showing; a hidden
// one keeps its entries. F1 opens the help file; the Help button opens the dialog's help page.
//
// As it shows, the frame makes every editable combo box keep the text as typed (no completion, no
// case-blind matching: KeepTypedText) and orders Tab by the controls' places on the screen, top to
// bottom and left to right (OrderTabChainByPosition), so a form needs no code of its own for
// either; add controls to the layout in any order. A form that shows controls while it is open
// calls OrderTabChainByPosition(this) after showing them. Dialog tests check a shown dialog with
// tests/app/dialog_checks.h (ExpectTabFollowsTheLayout, TabNames); every wizard registered
// under its dialog name is walked by tests/app/shell/every_dialog_test.cpp.
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "app/shell/dialog_rules.h"
#include "app/shell/qt_seams.h"
#include "core/insertion/insertion.h"
#include "core/insertion/wizard.h"
#include "core/shell/editor.h"

class QHBoxLayout;
class QLabel;

namespace tessary::app {

// Sets the main window enabled; wizards call it as they load and from their buttons.
void EnableMainWindow();

enum class WizardState { NotLoaded, Shown, Hidden };

class WizardForm;
// The loaded dialog of that name, or nullptr.
WizardForm* FindWizard(std::string_view name);
WizardState StateOf(std::string_view name);

// A path field, the grey field with its form relative to the active document, a Find or Browse
// button and the "Use Relative" box. Children: "path", "relative", "browse", "useRelative".
class PathTriple : public QWidget {
    Q_OBJECT
public:
    // With combo true the path field is an editable combo box.
    PathTriple(Editor& editor, const QString& label, const QString& button = "Find",
               const QString& check = "Use Relative", bool combo = false,
               QWidget* parent = nullptr);

    QLineEdit* pathEdit() const { return path_; }
    QComboBox* pathCombo() const { return combo_; }  // nullptr unless made with combo
    QLineEdit* relativeEdit() const { return relative_; }
    QCheckBox* useRelativeBox() const { return useRelative_; }
    QPushButton* browseButton() const { return browse_; }

    PathChoice value() const;
    void setValue(const PathChoice& v);
    // Browse: the picked path, or empty after a refusal or a cancel, replaces the path field.
    void browse();

private:
    Editor& editor_;
    QLineEdit* path_ = nullptr;
    QComboBox* combo_ = nullptr;
    QLineEdit* relative_ = nullptr;
    QCheckBox* useRelative_ = nullptr;
    QPushButton* browse_ = nullptr;
};

class WizardForm : public QDialog {
    Q_OBJECT
public:
    // The row of the named dialog from the closing table.
    explicit WizardForm(std::string_view name);
    explicit WizardForm(const WizardRow& row);
    ~WizardForm() override;

    const WizardRow& row() const { return row_; }
    Editor& editor() const;
    bool unloading() const { return unloading_; }

    // Shows the dialog, or brings it forward when shown already.
    void showWizard();
    // The buttons' actions, as their clicks run them.
    void ok();
    void cancel();
    void help();
    void unload();

protected:
    // OK's work: false leaves the dialog as it is (a refusal the form showed).
    virtual bool onOk() = 0;

    // The row at a wizard's foot: its note (the dialog's "Press F1 for help" in its own words) on
    // the left, then OK and Cancel at the right, and the options or-ed together.
    enum ButtonRowOption : unsigned {
        HelpButton = 1,      // a Help button after Cancel
        EnterPressesOk = 2,  // OK is the default button: Enter in a field presses it
        PackedButtons = 4,   // the buttons share the whole row from its left edge
    };
    QHBoxLayout* buttonRow(const QString& note = {}, unsigned options = 0,
                           const QString& okCaption = "OK",
                           const QString& cancelCaption = "Cancel");

    // The buttons alone, for a dialog whose buttons are not the wizard row.
    QPushButton* okButton(const QString& caption = "OK");
    QPushButton* cancelButton(const QString& caption = "Cancel");
    // Opens the dialog's page of the help site (its name as WizardHelpPage gives it).
    QPushButton* helpButton(const QString& caption = "Help");
    PathTriple* pathTriple(const QString& label, const QString& button = "Find",
                           const QString& check = "Use Relative", bool combo = false);

    void reject() override;
    // Every showing keeps typed texts in its combo boxes and orders Tab by the controls' places.
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void init();
    WizardRow row_;
    bool unloading_ = false;
};

// A wizard over its fields struct: controls made with bind() start from the defaults and are
// read back into a Fields on OK.
template <class Fields>
class Wizard : public WizardForm {
public:
    explicit Wizard(std::string_view name, Fields defaults = {})
        : WizardForm(name), defaults_(std::move(defaults)) {}
    Wizard(const WizardRow& row, Fields defaults = {})
        : WizardForm(row), defaults_(std::move(defaults)) {}

    // Every bound control as it stands now.
    Fields fields() const {
        Fields f = defaults_;
        for (const auto& read : readers_) read(f);
        return f;
    }

protected:
    // The whole text OK inserts at the selection.
    virtual std::string compose(const Fields& f) = 0;
    bool onOk() override {
        InsertAtSelection(editor(), compose(fields()));
        return true;
    }

    QLineEdit* bind(QLineEdit* e, std::string Fields::*m) {
        e->setText(Q(defaults_.*m));
        readers_.push_back([e, m](Fields& f) { f.*m = S(e->text()); });
        return e;
    }
    QPlainTextEdit* bind(QPlainTextEdit* e, std::string Fields::*m) {
        e->setPlainText(Q(defaults_.*m));
        readers_.push_back([e, m](Fields& f) { f.*m = S(e->toPlainText()); });
        return e;
    }
    QCheckBox* bind(QCheckBox* b, bool Fields::*m) {
        b->setChecked(defaults_.*m);
        readers_.push_back([b, m](Fields& f) { f.*m = b->isChecked(); });
        return b;
    }
    QRadioButton* bind(QRadioButton* b, bool Fields::*m) {
        b->setChecked(defaults_.*m);
        readers_.push_back([b, m](Fields& f) { f.*m = b->isChecked(); });
        return b;
    }
    // The combo's text: the typed text of an editable one, else its chosen item ("" for none).
    QComboBox* bind(QComboBox* c, std::string Fields::*m, const QStringList& items = {}) {
        KeepTypedText(c);
        c->addItems(items);
        const QString d = Q(defaults_.*m);
        if (c->isEditable())
            c->setEditText(d);
        else
            c->setCurrentIndex(d.isEmpty() ? -1 : c->findText(d));
        readers_.push_back([c, m](Fields& f) { f.*m = S(c->currentText()); });
        return c;
    }
    // The list's text is its chosen item, "" when none is chosen.
    QListWidget* bind(QListWidget* l, std::string Fields::*m, const QStringList& items = {}) {
        l->addItems(items);
        const QString d = Q(defaults_.*m);
        if (!d.isEmpty()) {
            const auto found = l->findItems(d, Qt::MatchExactly);
            if (!found.isEmpty()) l->setCurrentItem(found.first());
        }
        ShowNothingChosenOnFocus(l);
        readers_.push_back([l, m](Fields& f) {
            QListWidgetItem* it = l->currentItem();
            f.*m = it && it->isSelected() ? S(it->text()) : std::string();
        });
        return l;
    }
    PathTriple* bind(PathTriple* p, PathChoice Fields::*m) {
        p->setValue(defaults_.*m);
        readers_.push_back([p, m](Fields& f) { f.*m = p->value(); });
        return p;
    }
    // Anything else: the form reads it into the fields itself.
    void bindCustom(std::function<void(Fields&)> read) { readers_.push_back(std::move(read)); }

    const Fields defaults_;

private:
    std::vector<std::function<void(Fields&)>> readers_;

protected:
    // --- Controls bound to one element of the fields that a member pointer cannot name (an
    // array entry, a member of a row): get(f) returns a reference to it.
    template <class Get>
    QLineEdit* bindAt(QLineEdit* e, Get get) {
        Fields d = defaults_;
        e->setText(Q(get(d)));
        readers_.push_back([e, get](Fields& f) { get(f) = S(e->text()); });
        return e;
    }
    template <class Get>
    QCheckBox* bindAt(QCheckBox* b, Get get) {
        Fields d = defaults_;
        b->setChecked(get(d));
        readers_.push_back([b, get](Fields& f) { get(f) = b->isChecked(); });
        return b;
    }
    template <class Get>
    PathTriple* bindAt(PathTriple* p, Get get) {
        Fields d = defaults_;
        p->setValue(get(d));
        readers_.push_back([p, get](Fields& f) { get(f) = p->value(); });
        return p;
    }
    template <class Get>
    QComboBox* bindAt(QComboBox* c, Get get, const QStringList& items = {}) {
        KeepTypedText(c);
        c->addItems(items);
        Fields d = defaults_;
        const QString v = Q(get(d));
        if (c->isEditable())
            c->setEditText(v);
        else
            c->setCurrentIndex(v.isEmpty() ? -1 : c->findText(v));
        readers_.push_back([c, get](Fields& f) { get(f) = S(c->currentText()); });
        return c;
    }
};

// Shows the one dialog of its kind, loading it first when it is not loaded.
template <class T>
T& ShowWizard() {
    static QPointer<T> instance;
    if (!instance || instance->unloading()) instance = new T();
    instance->showWizard();
    return *instance;
}

}  // namespace tessary::app
