#pragma once
// The directory picker PatDir: path box, drive list (the mounted volumes), directory tree, OK and
// Cancel, over the state it shares with PathBrowser.
#include <QDialog>
#include <QPointer>

#include "server/core/quorlin32.h"

class QComboBox;
class QFileSystemModel;
class QLineEdit;
class QPushButton;
class QTimer;
class QTreeView;

class PatDir : public QDialog {
    Q_OBJECT
public:
    explicit PatDir(quorlin::PathBrowserState& state);

    QLineEdit* Text1 = nullptr;
    QComboBox* Drive1 = nullptr;
    QTreeView* Dir1 = nullptr;
    QPushButton* OK = nullptr;
    QPushButton* Cancel = nullptr;

    // The directory the directory list shows: no final "/" except the root's.
    QString dirPath() const { return dirPath_; }

signals:
    void closedWithState();

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void reject() override;

private:
    void moveToStartingDirectory();
    bool selectDrive(const QString& root);
    void openDirectory(const QString& path);
    void driveChosen(int index);
    void finish(bool ok);

    quorlin::PathBrowserState& state_;
    QFileSystemModel* model_ = nullptr;
    QString dirPath_;
    int driveIndex_ = -1;
    bool finished_ = false;
    QTimer* follow_ = nullptr;  // scrolls the shown folder into view once the tree has changed
    bool following_ = true;     // until the user scrolls the tree
};

namespace quorlin {

// The title of a picker called with an empty caption: the program's name.
inline constexpr char kPatDirUntitled[] = "Quorlin32";

// The picker as PathBrowser drives it: one window at a time, loaded anew for every call.
class PatDirPicker : public QObject, public DirectoryPicker {
    Q_OBJECT
public:
    void SetTitle(std::string_view caption) override;
    void Show(PathBrowserState& state) override;
    void WaitUntilDone(const PathBrowserState& state) override;

    PatDir* window() const { return window_; }

signals:
    void closed();

private:
    void Load(PathBrowserState& state);
    QPointer<PatDir> window_;
    QString title_;
};

}  // namespace quorlin
