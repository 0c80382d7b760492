#include "app/analysis/viewproform.h"

#include <QAction>
#include <QComboBox>
#include <QEvent>
#include <QHeaderView>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QTreeWidget>

#include "app/shell/app.h"
#include "app/shell/commands.h"
#include "app/shell/frm_mdi.h"
#include "app/shell/window_topmost.h"
#include "core/documents/document_encoding.h"
#include "core/shell/editor_commands.h"

using namespace tessary;
using tessary::analysis::PropertyButton;

namespace {

QPointer<viewproform> g_window;

constexpr int kButtonWidth = 54;
constexpr int kButtonHeight = 22;
constexpr int kGap = 2;
constexpr int kMargin = 4;  // beside and below the outline
constexpr int kOutlineTop = 2 * (kButtonHeight + kGap) + kGap;
constexpr int kEncodingHeight = 24;  // the encoding row below the outline
constexpr int kEncodingLabelWidth = 64;

struct ButtonPlace {
    const char* caption;
    PropertyButton button;
    int row, column;
};

constexpr ButtonPlace kButtons[] = {
    {"Head", PropertyButton::Head, 0, 0},       {"Body", PropertyButton::Body, 0, 1},
    {"Sources", PropertyButton::Sources, 0, 2}, {"Headers", PropertyButton::Headers, 0, 3},
    {"Links", PropertyButton::Links, 1, 0},     {"Font", PropertyButton::Font, 1, 1},
    {"Table", PropertyButton::Table, 1, 2},
};

}  // namespace

viewproform::viewproform(app::App& app) : app_(app) {
    setObjectName("viewproform");
    setWindowTitle("Document Properties");
    setAttribute(Qt::WA_DeleteOnClose);

    QMenuBar* bar = menuBar();
    bar->setNativeMenuBar(false);
    QMenu* set = bar->addMenu("Set");
    set->setObjectName("mnuSet");
    topMost_ = set->addAction("TopMost");
    topMost_->setObjectName("mnuTopMost");
    topMost_->setCheckable(true);
    // The window starts as a normal one, not topmost.
    topMost_->setChecked(false);
    // The click has inverted the check mark by the time the window follows it.
    connect(topMost_, &QAction::triggered, this, [this] { ApplyTopMost(); });

    client_ = new QWidget(this);
    setCentralWidget(client_);
    client_->installEventFilter(this);
    for (const ButtonPlace& b : kButtons) {
        auto* button = new QPushButton(b.caption, client_);
        button->setObjectName(QString("cmd") + b.caption);
        button->setGeometry(kGap + b.column * (kButtonWidth + kGap),
                            kGap + b.row * (kButtonHeight + kGap), kButtonWidth, kButtonHeight);
        connect(button, &QPushButton::clicked, this, [this, which = b.button] { Press(which); });
    }
    Outline1_ = new QTreeWidget(client_);
    Outline1_->setObjectName("Outline1");
    Outline1_->setColumnCount(1);
    Outline1_->header()->hide();
    Outline1_->setUniformRowHeights(true);
    connect(Outline1_, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem* item) { Choose(item); });

    encodingLabel_ = new QLabel("&Encoding:", client_);
    encodingLabel_->setObjectName("lblEncoding");
    encoding_ = new QComboBox(client_);
    encoding_->setObjectName("cboEncoding");
    encoding_->setEditable(false);
    for (const DocumentEncoding& e : kEncodingChoices)
        encoding_->addItem(
            QString::fromUtf8(EncodingName(e).data(), qsizetype(EncodingName(e).size())));
    encodingLabel_->setBuddy(encoding_);
    encoding_->setAccessibleName("Encoding");
    connect(encoding_, &QComboBox::activated, this, [this](int index) { ChooseEncoding(index); });
    // The row follows the active document.
    connect(app.mainWindow().mdiArea(), &QMdiArea::subWindowActivated, this,
            [this] { showEncoding(); });
    connect(&app.mainWindow(), &frmMDI::documentEncodingChanged, this, [this] { showEncoding(); });

    move(104, 82);
    resize(228, 198);
}

viewproform& viewproform::Show(app::App& app) {
    if (!g_window) {
        g_window = new viewproform(app);
        // The window searches the editor's documents, so it must not outlive the main window.
        QObject::connect(&app.mainWindow(), &QObject::destroyed, g_window.data(),
                         [w = g_window.data()] { delete w; });
    }
    g_window->show();
    g_window->raise();
    g_window->showEncoding();
    return *g_window;
}

viewproform* viewproform::Loaded() {
    return g_window.data();
}

QPushButton* viewproform::button(const QString& caption) const {
    return client_->findChild<QPushButton*>("cmd" + caption);
}

void viewproform::Press(PropertyButton button) {
    const bool scans = analysis::CategoryOf(button) && app_.editor().ActiveTarget();
    analysis::PressPropertyButton(app_.editor(), app_.editor().prompts(), button, outline_);
    if (scans) fillOutline();
}

void viewproform::fillOutline() {
    Outline1_->setUpdatesEnabled(false);
    // The items of the last fill are taken out of the tree and given the new texts: making and
    // freeing tens of thousands of items costs far more than the scan. Out of the tree, the view
    // hears of the new outline once.
    QList<QTreeWidgetItem*> spare;
    for (int i = Outline1_->topLevelItemCount() - 1; i >= 0; --i)
        spare.push_front(Outline1_->takeTopLevelItem(i));
    QList<QTreeWidgetItem*> headings;
    QList<QTreeWidgetItem*> added;  // children beyond those the heading had
    int children = 0;
    auto finishHeading = [&] {
        if (headings.isEmpty()) return;
        QTreeWidgetItem* heading = headings.back();
        if (!added.isEmpty()) heading->addChildren(added);
        added.clear();
        while (heading->childCount() > children)
            delete heading->takeChild(heading->childCount() - 1);
    };
    for (const analysis::OutlineItem& item : outline_.items) {
        const QString text = QString::fromUtf8(item.text);
        if (item.level == 0 || headings.isEmpty()) {
            finishHeading();
            headings.push_back(spare.isEmpty() ? new QTreeWidgetItem : spare.takeFirst());
            headings.back()->setText(0, text);
            children = 0;
        } else if (children < headings.back()->childCount()) {
            headings.back()->child(children++)->setText(0, text);
        } else {
            added.push_back(new QTreeWidgetItem(QStringList(text)));
            ++children;
        }
    }
    finishHeading();
    qDeleteAll(spare);
    Outline1_->addTopLevelItems(headings);
    for (QTreeWidgetItem* heading : headings) heading->setExpanded(true);
    Outline1_->setUpdatesEnabled(true);
}

std::size_t viewproform::indexOf(QTreeWidgetItem* item) const {
    // Items stand in outline order: each heading, then its children.
    std::size_t index = 0;
    QTreeWidgetItem* heading = item->parent() ? item->parent() : item;
    for (int i = 0; i < Outline1_->topLevelItemCount(); ++i) {
        QTreeWidgetItem* top = Outline1_->topLevelItem(i);
        if (top == heading) break;
        index += 1 + std::size_t(top->childCount());
    }
    return item == heading ? index : index + 1 + std::size_t(heading->indexOfChild(item));
}

void viewproform::Choose(QTreeWidgetItem* item) {
    if (item) analysis::ChooseOutlineItem(app_.editor(), outline_, indexOf(item));
}

void viewproform::showEncoding() {
    const std::optional<DocumentEncoding> e = ActiveDocumentEncoding(app_.editor());
    int index = -1;
    for (int i = 0; e && i < int(std::size(kEncodingChoices)); ++i)
        if (kEncodingChoices[i] == *e) index = i;
    encoding_->setCurrentIndex(index);
    encoding_->setEnabled(e.has_value());
}

void viewproform::ChooseEncoding(int index) {
    if (index >= 0 && index < int(std::size(kEncodingChoices)))
        ChangeActiveDocumentEncoding(app_.editor(), kEncodingChoices[index]);
    showEncoding();  // a refused switch shows the encoding that stays
}

void viewproform::ApplyTopMost() {
    // In place, as the project manager's Keep On Top: hiding and showing the window again would
    // give the window manager a new window to place.
    app::SetWindowTopmost(this, topMost_->isChecked());
}

bool viewproform::eventFilter(QObject* watched, QEvent* e) {
    if (watched == client_ && e->type() == QEvent::Resize) layOut();
    return QMainWindow::eventFilter(watched, e);
}

bool viewproform::event(QEvent* e) {
    // A save may have changed the encoding while the window was in the background.
    if (e->type() == QEvent::WindowActivate) showEncoding();
    return QMainWindow::event(e);
}

void viewproform::layOut() {
    const int width = client_->width() - 2 * kMargin;
    const int height = client_->height() - kOutlineTop - kMargin - kEncodingHeight;
    // Too small for the outline: it keeps its last size.
    if (width <= 0 || height <= 0) return;
    Outline1_->setGeometry(kMargin, kOutlineTop, width, height);
    const int row = kOutlineTop + height + 2;
    encodingLabel_->setGeometry(kMargin, row, kEncodingLabelWidth, kEncodingHeight - 2);
    encoding_->setGeometry(kMargin + kEncodingLabelWidth, row, width - kEncodingLabelWidth,
                           kEncodingHeight - 2);
}

TESSARY_COMMAND(Profrmmnu) {
    viewproform::Show(app);
}
