#include "server/forms/pat_dir.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QEventLoop>
#include <QFileSystemModel>
#include <QGridLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStorageInfo>
#include <QTimer>
#include <QTreeView>
#include <algorithm>

namespace {

QString Q(std::string_view s) {
    return QString::fromUtf8(s.data(), qsizetype(s.size()));
}

// The mounted volumes a user would pick from, by their mount points.
QStringList MountedVolumes() {
    QStringList roots;
    for (const QStorageInfo& v : QStorageInfo::mountedVolumes())
        if (v.isValid() && v.isReady() && !v.rootPath().isEmpty()) roots << v.rootPath();
    roots.removeDuplicates();
    roots.sort();
    return roots;
}

bool Contains(const QString& root, const QString& path) {
    if (root == "/") return path.startsWith('/');
    return path == root || path.startsWith(root + '/');
}

// The volume that holds path: the longest mount point in front of it.
int VolumeOf(const QStringList& roots, const QString& path) {
    int best = -1;
    for (int i = 0; i < roots.size(); ++i)
        if (Contains(roots[i], path) && (best < 0 || roots[i].size() > roots[best].size()))
            best = i;
    return best;
}

}  // namespace

PatDir::PatDir(quorlin::PathBrowserState& state) : state_(state) {
    setObjectName("PatDir");
    // Above all windows: it answers another program's call, whose windows may float above
    // everything (the editor's project manager) and would cover it.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint);
    setFixedSize(351, 174);
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(6, 6, 6, 6);
    grid->setSpacing(4);
    Text1 = new QLineEdit(this);
    Text1->setObjectName("Text1");
    Drive1 = new QComboBox(this);
    Drive1->setObjectName("Drive1");
    Dir1 = new QTreeView(this);
    Dir1->setObjectName("Dir1");
    OK = new QPushButton("OK", this);
    OK->setObjectName("OK");
    Cancel = new QPushButton("Cancel", this);
    Cancel->setObjectName("Cancel");
    grid->addWidget(Text1, 0, 0, 1, 2);
    grid->addWidget(Drive1, 1, 0);
    grid->addWidget(Dir1, 2, 0, 2, 1);
    grid->addWidget(OK, 1, 1);
    grid->addWidget(Cancel, 2, 1, Qt::AlignTop);
    grid->setColumnStretch(0, 1);
    grid->setRowStretch(3, 1);

    model_ = new QFileSystemModel(this);
    model_->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot);
    Dir1->setModel(model_);
    Dir1->setHeaderHidden(true);
    for (int c = 1; c < model_->columnCount(); ++c) Dir1->hideColumn(c);

    // The tree fills in and sorts itself as its folders are read, which moves the rows under the
    // shown folder: it is scrolled back into view after each change until the user scrolls.
    follow_ = new QTimer(this);
    follow_->setSingleShot(true);
    follow_->setInterval(0);
    connect(follow_, &QTimer::timeout, this, [this] {
        const QModelIndex index = dirPath_.isEmpty() ? QModelIndex() : model_->index(dirPath_);
        if (index.isValid()) Dir1->scrollTo(index, QAbstractItemView::PositionAtCenter);
    });
    auto keepInView = [this] {
        if (following_) follow_->start();
    };
    connect(model_, &QFileSystemModel::directoryLoaded, this, keepInView);
    connect(model_, &QAbstractItemModel::rowsInserted, this, keepInView);
    connect(model_, &QAbstractItemModel::layoutChanged, this, keepInView);
    connect(Dir1->verticalScrollBar(), &QScrollBar::actionTriggered, this,
            [this] { following_ = false; });

    Drive1->addItems(MountedVolumes());
    // The defaults: the process's current drive and directory.
    const QString cwd = QDir::currentPath();
    selectDrive(Drive1->itemText(VolumeOf(MountedVolumes(), cwd)));
    openDirectory(cwd);
    Text1->setText(dirPath_);

    connect(Drive1, &QComboBox::activated, this, &PatDir::driveChosen);
    auto opened = [this](const QModelIndex& index) {
        openDirectory(model_->filePath(index));
        Text1->setText(dirPath_);
    };
    connect(Dir1, &QTreeView::clicked, this, opened);
    connect(Dir1, &QTreeView::activated, this, opened);
    connect(OK, &QPushButton::clicked, this, [this] { finish(true); });
    connect(Cancel, &QPushButton::clicked, this, [this] { finish(false); });
}

bool PatDir::selectDrive(const QString& root) {
    const int index = Drive1->findText(root);
    if (root.isEmpty() || index < 0) return false;
    driveIndex_ = index;
    Drive1->setCurrentIndex(index);
    model_->setRootPath(root);
    Dir1->setRootIndex(model_->index(root));
    return true;
}

void PatDir::openDirectory(const QString& path) {
    const QFileInfo info(path);
    if (path.isEmpty() || !info.isDir()) return;
    QString clean = QDir::cleanPath(info.absoluteFilePath());
    const QModelIndex index = model_->index(clean);
    if (!index.isValid()) return;
    dirPath_ = clean;
    Dir1->setCurrentIndex(index);
    Dir1->expand(index);
    Dir1->scrollTo(index);
}

void PatDir::driveChosen(int index) {
    const QString root = Drive1->itemText(index);
    // A volume that cannot be read keeps the previous drive and directory.
    if (!QStorageInfo(root).isReady() || !QFileInfo(root).isReadable()) {
        Drive1->setCurrentIndex(driveIndex_);
        return;
    }
    selectDrive(root);
    openDirectory(root);
    Text1->setText(dirPath_);
}

void PatDir::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    moveToStartingDirectory();
}

void PatDir::moveToStartingDirectory() {
    // Each step on its own: a step that fails is skipped.
    const QString start = Q(state_.StartingDirectory);
    if (!start.isEmpty()) {
        const QString absolute = QDir::cleanPath(QDir(start).absolutePath());
        selectDrive(Drive1->itemText(VolumeOf(MountedVolumes(), absolute)));
        QDir::setCurrent(start);
        openDirectory(start);
    }
    Text1->setText(dirPath_);
}

void PatDir::finish(bool ok) {
    if (finished_) return;
    finished_ = true;
    if (ok)
        quorlin::PathBrowserOk(state_, Text1->text().toStdString());
    else
        quorlin::PathBrowserCancel(state_);
    emit closedWithState();
    // Unloaded: the next call loads a fresh window.
    hide();
    deleteLater();
}

// The close box gives up, as Cancel does.
void PatDir::closeEvent(QCloseEvent* e) {
    finish(false);
    e->accept();
}

void PatDir::reject() {
    finish(false);
}

namespace quorlin {

void PatDirPicker::SetTitle(std::string_view caption) {
    // An empty title bar would leave the window nameless in the task switcher.
    title_ = caption.empty() ? QString(kPatDirUntitled) : Q(caption);
    if (window_) window_->setWindowTitle(title_);
}

void PatDirPicker::Load(PathBrowserState& state) {
    window_ = new PatDir(state);
    window_->setWindowTitle(title_);
    // The closed window is on its way out: the next call loads a new one.
    connect(window_, &PatDir::closedWithState, this, [this] {
        window_.clear();
        emit closed();
    });
}

void PatDirPicker::Show(PathBrowserState& state) {
    if (!window_) Load(state);
    window_->show();
    window_->raise();
    window_->activateWindow();
}

void PatDirPicker::WaitUntilDone(const PathBrowserState& state) {
    // Other calls are served meanwhile; a second picker call waits inside this one, and one close
    // ends both waits.
    while (!state.Done && window_) {
        QEventLoop loop;
        connect(this, &PatDirPicker::closed, &loop, &QEventLoop::quit);
        connect(window_, &QObject::destroyed, &loop, &QEventLoop::quit);
        loop.exec();
    }
}

}  // namespace quorlin
