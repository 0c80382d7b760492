#pragma once
// The modeless Replace dialog (Edit › Replace...). One instance, discarded by Close; while it is
// open the user goes on editing, and its buttons act on the document active at that moment.
#include <QDialog>
#include <memory>

#include "core/documents/replace.h"

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace tessary::app {
class App;
class FocusReturn;
}  // namespace tessary::app

class frmReplace : public QDialog {
    Q_OBJECT
public:
    // The loaded dialog, or nullptr.
    static frmReplace* Loaded();
    // Edit › Replace...: loads the dialog when needed, fills Find what and shows it.
    static void ReplaceCommand(tessary::app::App& app);
    static void BringToFront();

    ~frmReplace() override;

    QLineEdit* findWhat() const { return findWhat_; }
    QLineEdit* replaceWith() const { return replaceWith_; }
    QCheckBox* matchCase() const { return matchCase_; }
    QCheckBox* wholeWord() const { return wholeWord_; }
    QCheckBox* regularExpression() const { return regex_; }
    QCheckBox* inSelection() const { return inSelection_; }
    QPushButton* findNextButton() const { return findNext_; }
    QPushButton* replaceButton() const { return replace_; }
    QPushButton* replaceAllButton() const { return replaceAll_; }
    QPushButton* closeButton() const { return close_; }

    // The fields as the buttons read them.
    tessary::ReplaceFields Fields() const;

protected:
    void reject() override;

private:
    explicit frmReplace(tessary::app::App& app);
    void Show(const tessary::ReplaceFields& fields);
    void KeepOptions();
    void Discard();

    tessary::app::App& app_;
    QLineEdit* findWhat_ = nullptr;
    QLineEdit* replaceWith_ = nullptr;
    QCheckBox* matchCase_ = nullptr;
    QCheckBox* wholeWord_ = nullptr;
    QCheckBox* regex_ = nullptr;
    QCheckBox* inSelection_ = nullptr;
    QPushButton* findNext_ = nullptr;
    QPushButton* replace_ = nullptr;
    QPushButton* replaceAll_ = nullptr;
    QPushButton* close_ = nullptr;
    std::unique_ptr<tessary::app::FocusReturn> back_;
};
