#include "app/shell/help_viewer.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

namespace tessary::app {

HelpViewer::HelpViewer(QWidget* owner) : QWidget(owner, Qt::Window) {
    setObjectName("HelpViewer");
    setWindowTitle("Tessary Help");
    resize(720, 560);
    auto* v = new QVBoxLayout(this);
    auto* buttons = new QHBoxLayout;
    auto* contents = new QPushButton("&Contents", this);
    contents->setObjectName("cmdContents");
    auto* back = new QPushButton("&Back", this);
    back->setObjectName("cmdBack");
    auto* close = new QPushButton("C&lose", this);
    close->setObjectName("cmdClose");
    buttons->addWidget(contents);
    buttons->addWidget(back);
    buttons->addStretch(1);
    buttons->addWidget(close);
    v->addLayout(buttons);
    browser_ = new QTextBrowser(this);
    browser_->setObjectName("helpText");
    // Pages of the help site open here too; addresses of the web go to the system's browser.
    browser_->setOpenExternalLinks(true);
    v->addWidget(browser_, 1);
    connect(contents, &QPushButton::clicked, this, [this] { showFile(file_); });
    connect(back, &QPushButton::clicked, browser_, &QTextBrowser::backward);
    connect(browser_, &QTextBrowser::backwardAvailable, back, &QPushButton::setEnabled);
    back->setEnabled(false);
    connect(close, &QPushButton::clicked, this, &QWidget::close);
}

void HelpViewer::showFile(const QString& path) {
    file_ = path;
    browser_->setSource(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()),
                        QTextDocument::HtmlResource);
    show();
    raise();
    activateWindow();
}

HelpViewer* FindHelpViewer(QWidget* mainWindow) {
    return mainWindow->findChild<HelpViewer*>("HelpViewer", Qt::FindDirectChildrenOnly);
}

HelpViewer& TheHelpViewer(QWidget* mainWindow) {
    if (HelpViewer* v = FindHelpViewer(mainWindow)) return *v;
    return *new HelpViewer(mainWindow);
}

}  // namespace tessary::app
