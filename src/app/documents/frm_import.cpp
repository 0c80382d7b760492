/*
 * Keeps a scratch text that is read through the editor, may be edited by hand, and is then pasted
 * into the active document. Open stores the text twice, as read and as the field shows it, and
 * FieldText compares the two to decide which form PasteAll hands over. Closing deletes the dialog
 * and enables the main window.
 */
#include "app/documents/frm_import.h"

#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/shell/app.h"
#include "app/shell/dialog_rules.h"
#include "app/shell/frm_mdi.h"
#include "app/shell/qt_seams.h"
#include "core/documents/text_tools.h"
#include "core/shell/editor_commands.h"

using namespace tessary;

ImportTxtfrm::ImportTxtfrm(app::App& app, QWidget* parent)
    : QDialog(parent, app::OneSizeDialogFlags(false)), app_(app) {
    setObjectName("ImportTxtfrm");
    setWindowTitle("Import Text");
    setModal(false);
    auto* v = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    auto button = [&](const char* name, const char* caption) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(name);
        b->setAutoDefault(false);
        row->addWidget(b);
        return b;
    };
    cmdOpen = button("cmdOpen", "Open ");
    cmdPasteAll = button("cmdPasteAll", "Paste All");
    cmdClear = button("cmdClear", "Clear");
    cmdClose = button("cmdClose", "Close");
    row->addStretch(1);
    v->addLayout(row);
    Text1 = new QPlainTextEdit(this);
    Text1->setObjectName("Text1");
    Text1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Text1->setLineWrapMode(QPlainTextEdit::NoWrap);
    // Tab goes on to the next control, as in every other text box; pasted tabs stay.
    Text1->setTabChangesFocus(true);
    v->addWidget(Text1);
    setFixedSize(520, 340);
    app::KeepOneSize(this);

    connect(cmdOpen, &QPushButton::clicked, this, &ImportTxtfrm::Open);
    connect(cmdPasteAll, &QPushButton::clicked, this, &ImportTxtfrm::PasteAll);
    connect(cmdClear, &QPushButton::clicked, Text1, &QPlainTextEdit::clear);
    connect(cmdClose, &QPushButton::clicked, this, &ImportTxtfrm::CloseDialog);
}

void ImportTxtfrm::Open() {
    std::optional<std::string> text = ImportOpen(app_.editor());
    if (!text) return;
    read_ = std::move(*text);
    Text1->setPlainText(app::Q(read_));
    // Read back from the control rather than copied from the input, because the control turns CR
    // LF into a plain newline. Compared with the input itself, an untouched CR LF text would look
    // edited.
    shown_ = Text1->toPlainText();
}

std::string ImportTxtfrm::FieldText() const {
    const QString now = Text1->toPlainText();
    // A null shown_ means nothing has been read yet. For example, "a\nb" read from a file goes out
    // unchanged, but after a "c" is typed at its end it goes out as "a\r\nbc".
    if (!shown_.isNull() && now == shown_) return read_;
    // The field keeps lines, not line ends: every line ends in CR LF, as typed lines do.
    QString crlf = now;
    crlf.replace('\n', "\r\n");
    return app::S(crlf);
}

void ImportTxtfrm::PasteAll() {
    ImportPasteAll(app_.editor(), FieldText());
}

void ImportTxtfrm::CloseDialog() {
    // Unloaded with its text; the next Import Text starts with an empty field.
    hide();
    // Deferred, because this runs inside the clicked signal of a button the dialog owns.
    deleteLater();
    app_.mainWindow().setEnabled(true);
}
