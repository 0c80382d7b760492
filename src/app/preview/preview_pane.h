#pragma once
// The preview pane: a dock of the main window showing the active document as a browser engine
// renders it, saved or not, following the typing and the caret both ways. The decisions (what
// the page is given and when, where a place in the page is in the source, what may be fetched,
// where a link leads) are the core's, in core/preview; this is the dock, the engine's page and
// the bars above it.
#include <QDockWidget>
#include <QElapsedTimer>
#include <QFutureWatcher>
#include <QPointer>
#include <QTimer>
#include <memory>

#include "core/documents/document.h"
#include "core/preview/preview_choices.h"
#include "core/preview/preview_edits.h"
#include "core/preview/preview_pacing.h"
#include "core/preview/preview_policy.h"
#include "core/preview/preview_source.h"

class QCheckBox;
class QLabel;
class QPushButton;
class QSpinBox;
class QStackedWidget;
class QWebEngineView;
class frmNotePad;

namespace tessary::app {

class App;
class PreviewPage;

class PreviewPane : public QDockWidget, private DocumentListener {
    Q_OBJECT
public:
    // The one pane, made on first use as a dock of the main window.
    static PreviewPane& Instance(App& app);
    static PreviewPane* Existing();
    ~PreviewPane() override;

    // Run › Preview Pane: shows or hides the pane, and remembers which.
    void Toggle();

    // --- what it shows
    // nullptr where the engine cannot run (the pane then says why).
    QWebEngineView* view() const { return view_; }
    PreviewPage* page() const { return page_; }
    QString notice() const;
    QString blockedNotice() const;
    QPushButton* noticeButton() const { return noticeButton_; }
    QPushButton* allowNetworkButton() const { return allowNetwork_; }
    QCheckBox* scriptsBox() const { return scripts_; }
    QSpinBox* liveLimitBox() const { return limit_; }
    // The text the page was last given, with its numbered elements.
    const preview::AnnotatedSource& shown() const { return *shown_; }
    // The element last outlined for the caret; -1 for none.
    int caretElement() const { return caretElement_; }

signals:
    // A render is on screen.
    void pictureShown();
    void stopped();

protected:
    void closeEvent(QCloseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    // A render worked out away from the editor's thread: numbering a megabyte and comparing it
    // with the page's text takes longer than a key may wait.
    struct Prepared {
        quint64 Serial = 0;
        std::shared_ptr<const preview::AnnotatedSource> Source;
        bool Load = false;  // the page loads Bytes afresh
        QByteArray Bytes;   // Load
        QString Script;     // otherwise: what the page runs; empty when nothing changed
    };

    explicit PreviewPane(App& app);
    void buildControls();
    void savePane();
    void follow(frmNotePad* window);
    void detach();
    void act(preview::PaneAction action);
    void render();
    void prepared();
    void load(QByteArray bytes);
    void said(const QString& line);
    void shownNow();
    void followCaret(bool scroll);
    void clicked(int element);
    void linkFollowed(const QUrl& url);
    void blocked(const QUrl& url);
    void showNotice(const QString& text, const QString& button);
    void renderProcessEnded(int status, int exitCode);
    void noAnswer();
    void documentChoicesChanged();
    Pos length() const;
    // --- DocumentListener
    void PathChanged(const Document& document) override;

    App& app_;
    preview::PreviewChoices choices_;
    preview::RenderPacer pacer_;
    preview::EditTrail trail_;
    preview::EditTrail sincePrepared_;  // the edits made while a render is worked out
    preview::BlockedRequests blocked_;
    std::shared_ptr<const preview::AnnotatedSource> shown_;
    QFutureWatcher<Prepared> preparing_;
    QPointer<frmNotePad> window_;
    Document* document_ = nullptr;
    QList<QMetaObject::Connection> windowConnections_;

    QStackedWidget* stack_ = nullptr;
    QLabel* unavailable_ = nullptr;
    QWebEngineView* view_ = nullptr;
    PreviewPage* page_ = nullptr;
    QWidget* noticeBar_ = nullptr;
    QLabel* noticeText_ = nullptr;
    QPushButton* noticeButton_ = nullptr;
    QWidget* blockedBar_ = nullptr;
    QLabel* blockedText_ = nullptr;
    QPushButton* allowNetwork_ = nullptr;
    QCheckBox* scripts_ = nullptr;
    QCheckBox* network_ = nullptr;
    QSpinBox* limit_ = nullptr;

    QTimer pause_, answer_, caret_, sizeSave_, blockedShow_;
    QElapsedTimer clock_;        // the typing's rhythm
    quint64 serial_ = 0;         // the render in flight or last shown
    quint64 wanted_ = 0;         // the render being worked out whose result is still wanted
    bool pageReady_ = false;     // the page holds a render of this document that can be updated
    bool killedByUs_ = false;    // the renderer ended because it did not answer
    bool scrollWanted_ = false;  // the caret moved in the editor: its element comes into view
    QPointF scrollAfterLoad_;
    int caretElement_ = -1;
    QString sentCaret_;
};

}  // namespace tessary::app
