#include "app/shell/qt_seams.h"

#include <QApplication>
#include <QColorDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QGridLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QSettings>
#include <QSortFilterProxyModel>

namespace tessary::app {

FocusReturn::FocusReturn()
    : window_(QApplication::activeWindow()), focus_(QApplication::focusWidget()) {}

FocusReturn::~FocusReturn() {
    if (!window_ || !window_->isVisible()) return;
    window_->activateWindow();
    QApplication::setActiveWindow(window_);
    if (focus_ && focus_->window() == window_) focus_->setFocus(Qt::ActiveWindowFocusReason);
}

namespace {

// Folders and the files that can be run.
class ProgramsAndFolders : public QSortFilterProxyModel {
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;

protected:
    bool filterAcceptsRow(int row, const QModelIndex& parent) const override {
        auto* files = qobject_cast<QFileSystemModel*>(sourceModel());
        if (!files) return true;
        const QFileInfo fi(files->filePath(files->index(row, 0, parent)));
        return fi.isDir() || fi.isExecutable();
    }
};

}  // namespace

QString Q(std::string_view s) {
    return QString::fromUtf8(s.data(), qsizetype(s.size()));
}
std::string S(const QString& s) {
    return s.toUtf8().toStdString();
}

QColor QtColour(ColourRef c) {
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

ColourRef ColourRefOf(const QColor& c) {
    return ColourRef(c.red()) | (ColourRef(c.green()) << 8) | (ColourRef(c.blue()) << 16);
}

QStringList QtFilters(const std::string& filter) {
    QStringList parts = Q(filter).split('|');
    QStringList out;
    for (int i = 0; i < parts.size(); i += 2) {
        const QString desc = parts[i];
        const QString pattern = i + 1 < parts.size() ? parts[i + 1] : QString();
        // Patterns match either letter case ("*.htm" finds INDEX.HTM), as they did where files
        // came from; the dialog shows only the entry's own text.
        QString glob;
        const QString patterns = QString(pattern).replace(';', ' ');
        for (QChar c : patterns)
            glob += c.isLetter() && c.toLower() != c.toUpper()
                        ? QString("[%1%2]").arg(c.toLower()).arg(c.toUpper())
                        : QString(c);
        out << (pattern.isEmpty() ? desc : desc + " (" + glob + ")");
    }
    return out;
}

MsgAnswer QtPrompts::Message(std::string_view text, std::string_view title, MsgIcon icon,
                             MsgButtons buttons) {
    FocusReturn back;
    QMessageBox box(back.window());
    box.setWindowTitle(Q(title));
    box.setText(Q(text));
    switch (icon) {
        case MsgIcon::None:
            box.setIcon(QMessageBox::NoIcon);
            break;
        case MsgIcon::Information:
            box.setIcon(QMessageBox::Information);
            break;
        case MsgIcon::Exclamation:
            box.setIcon(QMessageBox::Warning);
            break;
        case MsgIcon::Critical:
            box.setIcon(QMessageBox::Critical);
            break;
        case MsgIcon::Question:
            box.setIcon(QMessageBox::Question);
            break;
    }
    switch (buttons) {
        case MsgButtons::Ok:
            box.setStandardButtons(QMessageBox::Ok);
            break;
        case MsgButtons::OkCancel:
            box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
            break;
        case MsgButtons::YesNo:
            box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
            break;
        case MsgButtons::YesNoCancel:
            box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
            break;
    }
    // A question must not hide behind a window kept on top, such as the floating project manager.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w != &box && w->isVisible() && w->windowFlags().testFlag(Qt::WindowStaysOnTopHint)) {
            box.setWindowFlag(Qt::WindowStaysOnTopHint, true);
            break;
        }
    switch (box.exec()) {
        case QMessageBox::Yes:
            return MsgAnswer::Yes;
        case QMessageBox::No:
            return MsgAnswer::No;
        case QMessageBox::Cancel:
            return MsgAnswer::Cancel;
        case QMessageBox::Ok:
            return MsgAnswer::Ok;
        default:
            return buttons == MsgButtons::Ok ? MsgAnswer::Ok : MsgAnswer::Cancel;
    }
}

namespace {

// A sentence above the folder and the files.
void AddNote(QFileDialog& dlg, const QString& text) {
    dlg.setOption(QFileDialog::DontUseNativeDialog);
    auto* grid = qobject_cast<QGridLayout*>(dlg.layout());
    if (!grid) return;
    // The note goes first, above the folder: everything else moves one row down.
    struct Placed {
        QLayoutItem* item;
        int row, column, rows, columns;
    };
    std::vector<Placed> placed;
    while (grid->count() > 0) {
        Placed p{};
        grid->getItemPosition(0, &p.row, &p.column, &p.rows, &p.columns);
        p.item = grid->takeAt(0);
        placed.push_back(p);
    }
    for (const Placed& p : placed) grid->addItem(p.item, p.row + 1, p.column, p.rows, p.columns);
    auto* note = new QLabel(text, &dlg);
    note->setObjectName("fileDialogNote");
    note->setTextFormat(Qt::PlainText);
    note->setWordWrap(true);
    grid->addWidget(note, 0, 0, 1, -1);
}

}  // namespace

void ConfigureFileDialog(QFileDialog& dlg, FileDialogKind kind, const FileDialogState& state) {
    dlg.setWindowTitle(Q(state.Title));
    dlg.setAcceptMode(kind == FileDialogKind::Open ? QFileDialog::AcceptOpen
                                                   : QFileDialog::AcceptSave);
    dlg.setFileMode(kind == FileDialogKind::Open ? QFileDialog::ExistingFile
                                                 : QFileDialog::AnyFile);
    const QStringList filters = QtFilters(state.Filter);
    dlg.setOption(QFileDialog::HideNameFilterDetails);
    dlg.setNameFilters(filters);
    if (state.ExecutablesOnly) {
        // Programs have no extension to filter by: list what can be run, and the folders. The
        // model's own Executable filter asks before it has read the entries and hides them all.
        dlg.setOption(QFileDialog::DontUseNativeDialog);
        dlg.setFilter(QDir::AllDirs | QDir::Files | QDir::NoDotAndDotDot);
        dlg.setProxyModel(new ProgramsAndFolders(&dlg));
    }
    if (state.FilterIndex >= 1 && state.FilterIndex <= filters.size())
        dlg.selectNameFilter(filters[state.FilterIndex - 1]);
    const QFileInfo fi(Q(state.FileName));
    if (!state.FileName.empty() && fi.isAbsolute())
        dlg.setDirectory(fi.absolutePath());
    else if (!state.StartFolder.empty())
        dlg.setDirectory(Q(state.StartFolder));
    if (!state.FileName.empty()) dlg.selectFile(fi.fileName());
    if (!state.Note.empty()) AddNote(dlg, Q(state.Note));
}

bool QtPrompts::ShowFileDialog(FileDialogKind kind, FileDialogState& state) {
    FocusReturn back;
    QFileDialog dlg(back.window());
    ConfigureFileDialog(dlg, kind, state);
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return false;
    state.FileName = S(dlg.selectedFiles().front());
    const int idx = QtFilters(state.Filter).indexOf(dlg.selectedNameFilter());
    if (idx >= 0) state.FilterIndex = idx + 1;
    return true;
}

std::optional<ColourRef> QtPrompts::ChooseColour(ColourRef initial) {
    FocusReturn back;
    QColor c = QColorDialog::getColor(QtColour(initial), back.window());
    if (!c.isValid()) return std::nullopt;
    return ColourRefOf(c);
}

// A value edited by hand as "a, b" reads back as a list: show it as the file holds it.
static std::string SettingText(const QVariant& v) {
    if (v.typeId() == QMetaType::QStringList) return S(v.toStringList().join(", "));
    return S(v.toString());
}

static QSettings& Store() {
    static QSettings s("32tesv2", "32tesv2");
    return s;
}

std::optional<std::string> QtSettings::Get(std::string_view section, std::string_view key) const {
    QSettings& s = Store();
    s.sync();  // another running copy may have written
    const QString k = Q(section) + "/" + Q(key);
    if (!s.contains(k)) return std::nullopt;
    return SettingText(s.value(k));
}

void QtSettings::Set(std::string_view section, std::string_view key, std::string_view value) {
    QSettings& s = Store();
    s.setValue(Q(section) + "/" + Q(key), Q(value));
    s.sync();
}

std::vector<std::pair<std::string, std::string>> QtSettings::All(std::string_view section) const {
    QSettings& s = Store();
    s.sync();
    s.beginGroup(Q(section));
    std::vector<std::pair<std::string, std::string>> out;
    for (const QString& k : s.childKeys()) out.emplace_back(S(k), SettingText(s.value(k)));
    s.endGroup();
    return out;
}

bool QtLauncher::Start(const std::string& program, const std::optional<std::string>& argument) {
    // execve would cut a name or argument at a zero byte and run something else than asked.
    if (program.empty() || program.find('\0') != std::string::npos) return false;
    if (argument && argument->find('\0') != std::string::npos) return false;
    QStringList args;
    if (argument) args << Q(*argument);
    return QProcess::startDetached(Q(program), args);
}

}  // namespace tessary::app
