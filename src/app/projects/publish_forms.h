#pragma once
// The windows of Publish: the publish settings of the project ("Publish Settings"), the password
// question, and the publish itself with its progress and its report ("Publish").
#include <QDialog>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/publish/publish_setup.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QThread;
class QTimer;
class QTreeWidget;

namespace tessary::app {
class App;
}

// The target of the project's publish, as its settings file beside the project holds it.
class PublishSettingsFrm : public QDialog {
    Q_OBJECT
public:
    PublishSettingsFrm(tessary::app::App& app, std::string settingsPath,
                       const tessary::publish::PublishTarget& target, QWidget* parent);

    // The dialog of the current project (one at a time); `saved` runs after OK has written the
    // settings. False when the project has no file yet (the user was told).
    static bool ShowFor(tessary::app::App& app, QWidget* parent, std::function<void()> saved = {});
    static PublishSettingsFrm* Shown();

    tessary::publish::PublishTarget target() const;
    void ok();
    void browse();

protected:
    void showEvent(QShowEvent* e) override;

private:
    void loginChanged();

    tessary::app::App& app_;
    std::string path_;
    tessary::publish::PublishTarget loaded_;
    QLineEdit* host_ = nullptr;
    QSpinBox* port_ = nullptr;
    QLineEdit* user_ = nullptr;
    QLineEdit* folder_ = nullptr;
    QComboBox* login_ = nullptr;
    QLineEdit* keyFile_ = nullptr;
    QPushButton* browse_ = nullptr;
    QCheckBox* keep_ = nullptr;
    QSpinBox* timeout_ = nullptr;
};

// The password (or a key's passphrase) for one publish, shown as dots.
class PublishPasswordFrm : public QDialog {
    Q_OBJECT
public:
    PublishPasswordFrm(const tessary::publish::SecretQuestion& question, QWidget* parent);
    QLineEdit* field() const { return field_; }
    QCheckBox* keepBox() const { return keep_; }

protected:
    void showEvent(QShowEvent* e) override;

private:
    QLineEdit* field_ = nullptr;
    QCheckBox* keep_ = nullptr;
};

class QtSecretPrompt : public tessary::publish::SecretPrompt {
public:
    std::optional<std::string> AskSecret(tessary::publish::SecretQuestion& question) override;
};

// A publish under way and its report: progress of the file and of the whole, a row for every
// file, Cancel at any time; the work runs on a thread of its own.
class PublishFrm : public QWidget {
    Q_OBJECT
public:
    explicit PublishFrm(tessary::app::App& app, QWidget* parent);
    ~PublishFrm() override;

    // The one window, loaded on first use.
    static PublishFrm& Load(tessary::app::App& app);
    static PublishFrm* Loaded();

    // Publishes the entries of the current project: asks what it needs first (the settings when
    // there are none, a password) and shows the window. One publish at a time.
    static void PublishEntries(tessary::app::App& app, const std::vector<std::string>& entries);

    void Start(tessary::publish::PreparedPublish prepared);
    void Cancel();
    bool Running() const { return job_ != nullptr; }

    QTreeWidget* rows() const { return rows_; }
    QLabel* summary() const { return summary_; }
    QPushButton* button() const { return button_; }
    QProgressBar* fileBar() const { return fileBar_; }
    QProgressBar* totalBar() const { return totalBar_; }
    const tessary::publish::PublishSummary& lastSummary() const { return last_; }

signals:
    void publishFinished();

protected:
    void closeEvent(QCloseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    struct Job;
    void poll();
    void finished(const std::shared_ptr<Job>& job);
    void addRow(const tessary::publish::FileReport& report);

    tessary::app::App& app_;
    QLabel* target_ = nullptr;
    QLabel* stage_ = nullptr;
    QProgressBar* fileBar_ = nullptr;
    QProgressBar* totalBar_ = nullptr;
    QTreeWidget* rows_ = nullptr;
    QLabel* summary_ = nullptr;
    QPushButton* button_ = nullptr;
    QTimer* poll_ = nullptr;
    std::shared_ptr<Job> job_;
    QPointer<QThread> thread_;
    QPointer<QWidget> cameFrom_;
    tessary::publish::PublishSummary last_;
};
