#pragma once
// The editor's own help viewer: a small window that shows the help file "Tessary.hlp" (HTML).
#include <QWidget>

class QTextBrowser;

namespace tessary::app {

class HelpViewer : public QWidget {
    Q_OBJECT
public:
    explicit HelpViewer(QWidget* owner);
    // Shows the file at its contents (its top) and brings the window to the front.
    void showFile(const QString& path);
    QTextBrowser* browser() const { return browser_; }
    QString file() const { return file_; }

private:
    QTextBrowser* browser_ = nullptr;
    QString file_;
};

// The one viewer of the main window, made on first use; nullptr before.
HelpViewer* FindHelpViewer(QWidget* mainWindow);
HelpViewer& TheHelpViewer(QWidget* mainWindow);

}  // namespace tessary::app
