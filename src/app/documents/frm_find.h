#pragma once
// The modeless Find dialog. One instance, loaded on first use and discarded by Cancel or its
// close box; meanwhile it stays loaded, also while hidden behind other windows.
#include <QDialog>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace tessary::app {
class App;
}

class frmFind : public QDialog {
    Q_OBJECT
public:
    // The loaded dialog, or nullptr.
    static frmFind* Loaded();
    // The Find command: loads the dialog when needed, fills it and shows it.
    static void FindCommand(tessary::app::App& app);
    // Brings a shown dialog to the front of the window order without activating it.
    static void BringToFront();

    ~frmFind() override;

    QLineEdit* findWhat() const { return text_; }
    QCheckBox* matchCase() const { return matchCase_; }
    QRadioButton* optUp() const { return up_; }
    QRadioButton* optDown() const { return down_; }
    QPushButton* findButton() const { return find_; }
    QPushButton* cancelButton() const { return cancel_; }

protected:
    void keyPressEvent(QKeyEvent* e) override;
    // The close box: the dialog goes without taking over its fields.
    void reject() override;

private:
    explicit frmFind(tessary::app::App& app);
    void discard();

    tessary::app::App& app_;
    QLabel* label_ = nullptr;
    QLineEdit* text_ = nullptr;
    QCheckBox* matchCase_ = nullptr;
    QGroupBox* direction_ = nullptr;
    QRadioButton* up_ = nullptr;
    QRadioButton* down_ = nullptr;
    QPushButton* find_ = nullptr;
    QPushButton* cancel_ = nullptr;
};
