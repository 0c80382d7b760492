#pragma once
// The Go To Line dialog (Edit › Go To Line..., Ctrl+G): a line, or line:column. One instance; OK
// moves the caret of the active document and closes it, a place it cannot read keeps it open.
#include <QDialog>
#include <memory>

class QLineEdit;
class QPushButton;

namespace tessary::app {
class App;
class FocusReturn;
}  // namespace tessary::app

class frmGoToLine : public QDialog {
    Q_OBJECT
public:
    static frmGoToLine* Loaded();
    static void GoToLineCommand(tessary::app::App& app);
    ~frmGoToLine() override;

    QLineEdit* place() const { return place_; }
    QPushButton* okButton() const { return ok_; }
    QPushButton* cancelButton() const { return cancel_; }

protected:
    void reject() override;

private:
    explicit frmGoToLine(tessary::app::App& app);
    void Go();
    void Discard();

    tessary::app::App& app_;
    QLineEdit* place_ = nullptr;
    QPushButton* ok_ = nullptr;
    QPushButton* cancel_ = nullptr;
    std::unique_ptr<tessary::app::FocusReturn> back_;
};
