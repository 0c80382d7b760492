#include "app/preview/preview_page.h"

#include <unistd.h>

#include <QAuthenticator>
#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLibraryInfo>
#include <QQuickWindow>
#include <QRandomGenerator>
#include <QWebEngineDownloadRequest>
#include <QWebEngineFileSystemAccessRequest>
#include <QWebEngineFullScreenRequest>
#include <QWebEngineNewWindowRequest>
#include <QWebEngineProfile>
#include <QWebEngineQuotaRequest>
#include <QWebEngineRegisterProtocolHandlerRequest>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>

#include "app/shell/qt_seams.h"
#include "core/preview/preview_engine.h"
#include "core/preview/preview_policy.h"

namespace tessary::app {
namespace {

bool g_prepared = false;
bool g_sandboxOff = false;

QString HelperPath() {
    const QByteArray own = qgetenv("QTWEBENGINEPROCESS_PATH");
    if (!own.isEmpty()) return QString::fromLocal8Bit(own);
    return QLibraryInfo::path(QLibraryInfo::LibraryExecutablesPath) + "/QtWebEngineProcess";
}

// Before the engine's first class: it reads both when it starts.
void Prepare() {
    if (g_prepared) return;
    g_prepared = true;
    if (::geteuid() == 0) {
        // The engine refuses to start sandboxed as root; this is the switch Qt documents for it.
        if (!qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"))
            qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
        g_sandboxOff = true;
    }
    // The view draws through Qt Quick, by default with OpenGL, which makes the whole main window
    // one OpenGL surface composed again at every repaint of the editor: 5 ms a key with a
    // software rasteriser, 12 ms while pages come in. Quick's raster renderer leaves the main
    // window as it is without the pane.
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    QWebEngineUrlScheme scheme(preview::kScheme);
    scheme.setSyntax(QWebEngineUrlScheme::Syntax::Path);
    // Allowed to show the document's own files; not a "local" scheme, which would have the engine
    // drop network requests unseen where the pane must tell the user what it blocked.
    scheme.setFlags(QWebEngineUrlScheme::LocalAccessAllowed);
    QWebEngineUrlScheme::registerScheme(scheme);
}

}  // namespace

QString PreviewProfile::UnavailableReason() {
    const QString helper = HelperPath();
    const std::string why = preview::EngineUnavailableMessage(
        S(QGuiApplication::platformName()), QFileInfo(helper).isExecutable(), S(helper));
    if (why.empty()) Prepare();
    return Q(why);
}

bool PreviewProfile::TellSandboxOff() {
    static bool told = false;
    if (!g_sandboxOff || told) return false;
    told = true;
    return true;
}

PreviewProfile& PreviewProfile::Instance() {
    static PreviewProfile* p = new PreviewProfile;  // lives as long as the engine does
    return *p;
}

PreviewProfile::PreviewProfile() {
    Prepare();
    profile_ = new QWebEngineProfile(qApp);  // no name: off the record, nothing on disk
    profile_->setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
    profile_->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
    profile_->setSpellCheckEnabled(false);
    profile_->installUrlSchemeHandler(preview::kScheme, this);
    profile_->setUrlRequestInterceptor(this);
    QObject::connect(profile_, &QWebEngineProfile::downloadRequested, profile_,
                     [](QWebEngineDownloadRequest* d) { d->cancel(); });
}

void PreviewProfile::requestStarted(QWebEngineUrlRequestJob* job) {
    // Every address under the scheme is the document: the pane gives each render its own.
    auto* body = new QBuffer(job);
    body->setData(served_);
    body->open(QIODevice::ReadOnly);
    job->reply("text/html", body);
}

void PreviewProfile::interceptRequest(QWebEngineUrlRequestInfo& info) {
    if (Allow && !Allow(info.requestUrl())) info.block(true);
}

PreviewPage::PreviewPage(QObject* parent)
    : QWebEnginePage(PreviewProfile::Instance().profile(), parent) {
    token_ = QString::number(QRandomGenerator::system()->generate64(), 36) +
             QString::number(QRandomGenerator::system()->generate64(), 36);
    QWebEngineSettings* s = settings();
    s->setAttribute(QWebEngineSettings::JavascriptEnabled, false);
    s->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
    s->setAttribute(QWebEngineSettings::JavascriptCanAccessClipboard, false);
    s->setAttribute(QWebEngineSettings::JavascriptCanPaste, false);
    s->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
    s->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, true);
    s->setAttribute(QWebEngineSettings::PluginsEnabled, false);
    s->setAttribute(QWebEngineSettings::DnsPrefetchEnabled, false);
    s->setAttribute(QWebEngineSettings::HyperlinkAuditingEnabled, false);
    s->setAttribute(QWebEngineSettings::FullScreenSupportEnabled, false);
    s->setAttribute(QWebEngineSettings::ScreenCaptureEnabled, false);
    s->setAttribute(QWebEngineSettings::WebRTCPublicInterfacesOnly, true);
    s->setAttribute(QWebEngineSettings::PdfViewerEnabled, false);
    s->setAttribute(QWebEngineSettings::NavigateOnDropEnabled, false);
    s->setAttribute(QWebEngineSettings::FocusOnNavigationEnabled, false);
    s->setAttribute(QWebEngineSettings::AutoLoadIconsForPage, false);
    s->setAttribute(QWebEngineSettings::PlaybackRequiresUserGesture, true);
    s->setAttribute(QWebEngineSettings::AllowWindowActivationFromJavaScript, false);

    QFile file(":/preview/preview.js");
    file.open(QIODevice::ReadOnly);
    QWebEngineScript script;
    script.setName("tessary-preview");
    script.setWorldId(QWebEngineScript::ApplicationWorld);
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    script.setRunsOnSubFrames(false);
    script.setSourceCode(QString::fromUtf8(file.readAll()).replace("@TOKEN@", token_));
    scripts().insert(script);

    connect(this, &QWebEnginePage::featurePermissionRequested, this,
            [this](const QUrl& origin, Feature feature) {
                setFeaturePermission(origin, feature, PermissionDeniedByUser);
            });
    connect(this, &QWebEnginePage::fullScreenRequested, this,
            [](QWebEngineFullScreenRequest r) { r.reject(); });
    connect(this, &QWebEnginePage::quotaRequested, this,
            [](QWebEngineQuotaRequest r) { r.reject(); });
    connect(this, &QWebEnginePage::registerProtocolHandlerRequested, this,
            [](QWebEngineRegisterProtocolHandlerRequest r) { r.reject(); });
    connect(this, &QWebEnginePage::fileSystemAccessRequested, this,
            [](QWebEngineFileSystemAccessRequest r) { r.reject(); });
    connect(this, &QWebEnginePage::authenticationRequired, this,
            [](const QUrl&, QAuthenticator* a) { *a = QAuthenticator(); });
    connect(this, &QWebEnginePage::proxyAuthenticationRequired, this,
            [](const QUrl&, QAuthenticator* a, const QString&) { *a = QAuthenticator(); });
    // A link that asks for a window of its own is followed as any link; a script's pop-up is not.
    connect(this, &QWebEnginePage::newWindowRequested, this, [this](QWebEngineNewWindowRequest& r) {
        if (r.isUserInitiated() && LinkFollowed) LinkFollowed(r.requestedUrl());
    });
}

bool PreviewPage::acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) {
    if (!isMainFrame) return true;  // frames load as images do, through the request filter
    if (type != NavigationTypeLinkClicked && url == expected_) return true;
    if (type == NavigationTypeLinkClicked && LinkFollowed) LinkFollowed(url);
    return false;
}

QWebEnginePage* PreviewPage::createWindow(WebWindowType) {
    return nullptr;
}

void PreviewPage::javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString& message,
                                           int, const QString&) {
    if (message.startsWith(token_ + ' ') && ScriptSaid) ScriptSaid(message.mid(token_.size() + 1));
}

// The page's own dialogs would stop the editor in a modal loop: none is shown.
void PreviewPage::javaScriptAlert(const QUrl&, const QString&) {}
bool PreviewPage::javaScriptConfirm(const QUrl&, const QString&) {
    return false;
}
bool PreviewPage::javaScriptPrompt(const QUrl&, const QString&, const QString&, QString*) {
    return false;
}
QStringList PreviewPage::chooseFiles(FileSelectionMode, const QStringList&, const QStringList&) {
    return {};
}

}  // namespace tessary::app
