#include "app/shell/help_viewer.h"

#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

#include "core/documents/file_io.h"

namespace tessary::app {
namespace {

// A help page or picture of this size is beyond anything the viewer can lay out.
constexpr std::uint64_t kHelpFileLimit = std::uint64_t(64) << 20;

// Local pages and pictures are read as every user-named file is: without waiting on a FIFO or
// a device and without reading more than the file held when it was opened.
class HelpBrowser : public QTextBrowser {
public:
    using QTextBrowser::QTextBrowser;

protected:
    QVariant loadResource(int type, const QUrl& name) override {
        QUrl url = name;
        if (url.isRelative())
            url = (source().isEmpty() ? document()->baseUrl() : source()).resolved(name);
        // Other schemes (qrc:) are the viewer's own; a name still relative is a local file.
        if (!url.isLocalFile() && !url.scheme().isEmpty())
            return QTextBrowser::loadResource(type, name);
        const QString local = url.isLocalFile() ? url.toLocalFile() : url.path();
        const std::string path = QFile::encodeName(local).toStdString();
        ReadResult r = ReadWholeFile(path, kHelpFileLimit);
        if (r.ok) return QByteArray(r.bytes.data(), qsizetype(r.bytes.size()));
        // Not an empty QVariant: the document would then read the file itself.
        if (type != QTextDocument::HtmlResource) return QVariant(QByteArray());
        // A page that cannot be read says why in its place.
        return QString("<p>%1</p>")
            .arg(QString::fromStdString(OpenFailureMessage(path, r)).toHtmlEscaped());
    }
};

}  // namespace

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
    browser_ = new HelpBrowser(this);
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
