#pragma once
// The hidden window that holds the document text's context menu; it is never shown itself.
#include <QWidget>

class QMenu;

namespace tessary::app {
class App;
}

class frmMenus : public QWidget {
    Q_OBJECT
public:
    // The one instance, made on first use; it lives as long as the main window.
    static frmMenus& Instance(tessary::app::App& app);
    // The menu "HtmLs" (mnuBar(1)).
    QMenu* contextMenu() const { return htmls_; }
    // Shows the context menu with its top-left corner at the given screen position.
    void ShowEditContextMenu(const QPoint& globalPos);

private:
    explicit frmMenus(tessary::app::App& app);
    tessary::app::App& app_;
    QMenu* htmls_ = nullptr;
};
