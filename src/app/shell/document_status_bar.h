#pragma once
// The main window's status bar for the active document: caret line and column, the selection's
// length, the encoding, the line ends and whether there are unsaved changes. Counting characters
// goes only over what moved since the last look, so a caret move in a big document stays cheap.
#include <QMetaObject>
#include <QPointer>
#include <QStatusBar>

#include "core/documents/document.h"
#include "core/documents/document_status.h"

class QLabel;
class QsciScintilla;
class frmNotePad;

namespace tessary::app {

class App;

class DocumentStatusBar : public QStatusBar, private DocumentListener {
public:
    explicit DocumentStatusBar(App& app);
    ~DocumentStatusBar() override;
    // The texts on show, in order (tests read them).
    StatusTexts Texts() const;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void Follow(frmNotePad* window);
    void Refresh();
    StatusFacts Facts();
    // The characters of [from, to) of the control's text, read without moving its gap.
    Pos Characters(Pos from, Pos to) const;
    // Told in the middle of an edit, where the control's counts are not to be read yet: the
    // bar follows once the edit is done.
    void ChangedFlagChanged(const Document&) override { RefreshSoon(); }
    void EncodingChanged(const Document&) override { RefreshSoon(); }
    void RefreshSoon();
    bool refreshDue_ = false;

    App& app_;
    QPointer<QsciScintilla> sci_;
    QPointer<frmNotePad> window_;
    Document* document_ = nullptr;
    QMetaObject::Connection updated_, modified_;
    QLabel *position_, *selection_, *encoding_, *lineEnds_, *changed_;
    int listener_ = 0;
    // What was counted last: the caret's column on its line, the selection's characters.
    struct {
        Pos line = -1, pos = 0, column = 0;
    } caret_;
    struct {
        Pos start = -1, end = -1, characters = 0;
    } selected_;
};

}  // namespace tessary::app
