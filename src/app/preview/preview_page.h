#pragma once
// The engine's side of the pane: one private, off-the-record profile that serves the document
// under its own scheme and filters every request, and the page that shows it, refusing pop-ups,
// downloads, permissions, dialogs and every navigation the pane did not start itself.
#include <QByteArray>
#include <QWebEnginePage>
#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineUrlSchemeHandler>
#include <functional>

class QWebEngineProfile;

namespace tessary::app {

class PreviewProfile : public QWebEngineUrlSchemeHandler, public QWebEngineUrlRequestInterceptor {
public:
    // Empty when the engine can run in this session; otherwise what the pane says instead. The
    // first call prepares the engine (its sandbox as root, the document's scheme).
    static QString UnavailableReason();
    // True once, the first time it is asked, when the engine runs without its sandbox.
    static bool TellSandboxOff();
    static PreviewProfile& Instance();

    QWebEngineProfile* profile() const { return profile_; }
    // What the document's address serves from now on.
    void Serve(QByteArray html) { served_ = std::move(html); }
    // Asked for every request the page makes; false blocks it.
    std::function<bool(const QUrl&)> Allow;

private:
    PreviewProfile();
    void requestStarted(QWebEngineUrlRequestJob* job) override;
    void interceptRequest(QWebEngineUrlRequestInfo& info) override;

    QWebEngineProfile* profile_ = nullptr;
    QByteArray served_;
};

class PreviewPage : public QWebEnginePage {
    Q_OBJECT
public:
    explicit PreviewPage(QObject* parent);

    // The pane's own loads of the document pass; nothing else navigates the main frame.
    void ExpectLoad(const QUrl& url) { expected_ = url; }
    // A line the pane's script wrote (without its token).
    std::function<void(const QString&)> ScriptSaid;
    // A link the user followed.
    std::function<void(const QUrl&)> LinkFollowed;
    // The token the pane's script starts its lines with.
    const QString& Token() const { return token_; }

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;
    QWebEnginePage* createWindow(WebWindowType type) override;
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString& message,
                                  int line, const QString& source) override;
    void javaScriptAlert(const QUrl& origin, const QString& msg) override;
    bool javaScriptConfirm(const QUrl& origin, const QString& msg) override;
    bool javaScriptPrompt(const QUrl& origin, const QString& msg, const QString& defaultValue,
                          QString* result) override;
    QStringList chooseFiles(FileSelectionMode mode, const QStringList& oldFiles,
                            const QStringList& acceptedMimeTypes) override;

private:
    QUrl expected_;
    QString token_;
};

}  // namespace tessary::app
