#pragma once
// The editing comforts of a document window (colours while typing, line numbers, matching tags,
// completion lists), each following the user's switch for it, and the menus that reach them.
#include <QObject>

class QMenu;
class QMenuBar;
class frmNotePad;

namespace tessary::app {

class App;
class LineNumberMargin;
class SyntaxColours;
class TagMarks;

class DocumentComforts : public QObject {
public:
    DocumentComforts(App& app, frmNotePad& window);
    ~DocumentComforts() override;
    static DocumentComforts* Of(frmNotePad& window);

    SyntaxColours& colours() { return *colours_; }
    LineNumberMargin& lineNumbers() { return *lineNumbers_; }
    TagMarks& tagMarks() { return *tagMarks_; }

private:
    void Follow();
    App& app_;
    frmNotePad& window_;
    SyntaxColours* colours_ = nullptr;
    LineNumberMargin* lineNumbers_ = nullptr;
    TagMarks* tagMarks_ = nullptr;
    int listener_ = 0;
};

// The Edit menu's entries after the design's own, and the View menu after the design's menus.
void AddComfortMenus(frmNotePad& window, QMenuBar& bar, QMenu& edit);

}  // namespace tessary::app
