#pragma once
// The check results window: Check HTML and Check Links run off the user-interface thread on a
// copy of the document's text; their rows lead to each place, which indicators also mark.
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/analysis/check_report.h"
#include "core/site/site_check.h"

class QCheckBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QThread;
class QTimer;
class QTreeWidget;
class QTreeWidgetItem;
class frmNotePad;

namespace tessary::app {
class App;
}

class frmCheck : public QWidget {
    Q_OBJECT
public:
    enum class Kind { Html, Links, Site, Search };
    // A job over many files: it runs off the user-interface thread and gives rows by file.
    using SiteJob = std::function<tessary::site::SiteReport(tessary::analysis::CheckProgress&)>;

    explicit frmCheck(tessary::app::App& app);
    ~frmCheck() override;

    // The one window, loaded on first showing.
    static frmCheck& Show(tessary::app::App& app);
    static frmCheck* Loaded();

    // Checks the document's text as it is now; a check still running is cancelled.
    void Start(Kind kind, frmNotePad* document);
    // Runs a job over the site's files (Check Site, Find in Files); its rows are grouped by file
    // and lead to their files, which open in document windows when they are not open.
    void StartSite(Kind kind, SiteJob job);
    void Cancel();
    bool Running() const { return job_ != nullptr; }
    // Selects the row's place in its document and activates the document's window.
    void Choose(QTreeWidgetItem* item);

    QTreeWidget* results() const { return list_; }
    QLabel* summary() const { return summary_; }
    QCheckBox* styleWarnings() const { return style_; }
    QPushButton* cancelButton() const { return cancel_; }
    QProgressBar* progress() const { return progress_; }
    const std::vector<tessary::analysis::CheckRow>& rows() const { return rows_; }
    bool OutOfDate() const { return outOfDate_; }
    // A site job's rows, by file.
    const std::vector<tessary::site::SiteFileRows>& siteFiles() const { return siteFiles_; }

    // The indicators that mark the rows in a document's editing control.
    static constexpr int kErrorIndicator = 16;
    static constexpr int kWarningIndicator = 17;
    static constexpr int kInfoIndicator = 18;

signals:
    void checkFinished();

protected:
    // Closing stops a running check and gives the focus back to the checked document.
    void closeEvent(QCloseEvent* e) override;

private:
    struct Job;
    void finished(const std::shared_ptr<Job>& job);
    void showProgress();
    void watch(frmNotePad* document);
    void documentEdited(long position, long length);
    void clearIndicators();
    void updateSummary();
    void beginJob(const std::shared_ptr<Job>& job, const char* running);
    void showSiteRows();
    void chooseSiteRow(QTreeWidgetItem* item);

    tessary::app::App& app_;
    QCheckBox* style_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QProgressBar* progress_ = nullptr;
    QTreeWidget* list_ = nullptr;
    QLabel* summary_ = nullptr;
    QTimer* poll_ = nullptr;

    std::shared_ptr<Job> job_;                // the running check, if any
    std::vector<QPointer<QThread>> threads_;  // every worker not yet finished
    QPointer<frmNotePad> document_;           // the checked document
    QMetaObject::Connection editWatch_;
    Kind kind_ = Kind::Html;
    std::vector<tessary::analysis::CheckRow> rows_;
    std::vector<tessary::site::SiteFileRows> siteFiles_;
    std::string reportSummary_;
    bool outOfDate_ = false;
    bool documentClosed_ = false;
    bool editedDuringCheck_ = false;
};
