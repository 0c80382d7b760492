#pragma once
// The import dialog: a scratch text read from a file and pasted in front of the selection.
#include <QDialog>
#include <string>

class QPlainTextEdit;
class QPushButton;

namespace tessary::app {
class App;
}

class ImportTxtfrm : public QDialog {
    Q_OBJECT
public:
    ImportTxtfrm(tessary::app::App& app, QWidget* parent);

    QPushButton* cmdOpen = nullptr;
    QPushButton* cmdPasteAll = nullptr;
    QPushButton* cmdClear = nullptr;
    QPushButton* cmdClose = nullptr;
    QPlainTextEdit* Text1 = nullptr;

    // The field's text with CR LF line ends, byte for byte as read while nobody has edited it.
    std::string FieldText() const;

protected:
    // Without a close box the dialog ends only through Close; Escape leaves it open.
    void reject() override {}

private:
    void Open();
    void PasteAll();
    void CloseDialog();

    tessary::app::App& app_;
    std::string read_;  // what Open read, and the field's text it became
    QString shown_;
};
