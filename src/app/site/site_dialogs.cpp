/*
 * Builds the site dialogs on a shared modal base that supplies the buttons, the fixed size and the
 * Ask loop. A derived constructor fills body() from a struct or a plan, Ask then sizes the dialog
 * to that content, shows it and waits, and after a true result the caller reads the input back
 * with Fields() where the dialog has one. The widgets are the only state, so Fields() reports
 * whatever they hold at the time of the call. The change list is the exception: it only displays a
 * plan, and its answer is the result of Ask.
 */
#include "app/site/site_dialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "app/shell/dialog_rules.h"
#include "app/shell/qt_seams.h"

namespace tessary::app {
namespace {

// Puts a caption in column 0 and its edit box in column 1 of the given row. The buddy link makes
// the caption's & key move the focus to the box, and the object name is the handle by which the
// box can be found from outside.
QLineEdit* Field(QWidget* parent, QGridLayout* grid, int row, const QString& caption,
                 const char* name, const std::string& text) {
    auto* label = new QLabel(caption, parent);
    auto* edit = new QLineEdit(Q(text), parent);
    edit->setObjectName(name);
    edit->setMinimumWidth(320);
    label->setBuddy(edit);
    grid->addWidget(label, row, 0);
    grid->addWidget(edit, row, 1);
    return edit;
}

// The two ways of choosing a site's files, in a group of their own.
QGroupBox* ScopeGroup(QWidget* parent, QRadioButton*& project, QRadioButton*& folder,
                      const QString& folderCaption, site::SiteScope scope) {
    // The two buttons share this group as parent, which is what makes them exclude each other.
    // They come back through the reference parameters, straight into the calling dialog's members.
    auto* group = new QGroupBox("Files", parent);
    group->setObjectName("fraFiles");
    project = new QRadioButton("The pro&ject's files", group);
    project->setObjectName("optProjectFiles");
    folder = new QRadioButton(folderCaption, group);
    folder->setObjectName("optFolderFiles");
    auto* v = new QVBoxLayout(group);
    v->addWidget(project);
    v->addWidget(folder);
    (scope == site::SiteScope::Folder ? folder : project)->setChecked(true);
    return group;
}

}  // namespace

// Runs before the derived constructor, so body_ is still empty here and the final size can't be
// known yet; Ask settles it. body_ has the stretch, which keeps the button row at the bottom.
SiteDialog::SiteDialog(QWidget* parent, const QString& title, const QString& okCaption)
    : QDialog(parent, OneSizeDialogFlags()) {
    setWindowTitle(title);
    setModal(true);
    auto* v = new QVBoxLayout(this);
    body_ = new QWidget(this);
    v->addWidget(body_, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    ok_ = new QPushButton(okCaption, this);
    ok_->setObjectName("OK");
    ok_->setDefault(true);
    cancel_ = new QPushButton("Cancel", this);
    cancel_->setObjectName("Cancel");
    // Without this, Cancel would become the default button on getting the focus; now Enter keeps
    // meaning OK.
    cancel_->setAutoDefault(false);
    buttons->addWidget(ok_);
    buttons->addWidget(cancel_);
    v->addLayout(buttons);
    // One size, the one its fields need.
    KeepOneSize(this);
    connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
}

// Call it once the fields are in place. Cancel, Escape and the close box all give false, and the
// dialog object outlives the call, so its fields can still be read.
bool SiteDialog::Ask() {
    FocusReturn back;
    KeepTypedTextIn(this);
    // Fixed before it shows, so that no placement takes it for a window that may shrink.
    layout()->activate();
    // The layout has just been activated, so the hint counts the controls that the derived
    // constructor added.
    setFixedSize(sizeHint());
    // Shown before the Tab order is set, because that order follows positions on the screen; exec
    // then goes on with the dialog already visible.
    show();
    OrderTabChainByPosition(this);
    return exec() == QDialog::Accepted;
}

frmCheckSite::frmCheckSite(QWidget* parent, const CheckSiteFields& fields,
                           const std::vector<std::string>& pages)
    : SiteDialog(parent, "Check Site", "OK") {
    setObjectName("frmCheckSite");
    auto* grid = new QGridLayout(body());
    grid->setContentsMargins(0, 0, 0, 0);
    grid->addWidget(ScopeGroup(body(), project_, folder_,
                               "Every &HTML file under the project's folder", fields.Scope),
                    0, 0, 1, 2);
    structure_ = new QCheckBox("Check the HTML &structure too", body());
    structure_->setObjectName("chkStructure");
    structure_->setChecked(fields.Structure);
    grid->addWidget(structure_, 1, 0, 1, 2);
    auto* label = new QLabel("S&tart page:", body());
    start_ = new QComboBox(body());
    start_->setObjectName("cboStartPage");
    start_->setEditable(true);
    start_->setMinimumWidth(320);
    for (const std::string& p : pages) start_->addItem(Q(p));
    // Has to follow the addItem calls: the first item added to an empty combo box becomes current
    // and would replace this text. The text need not be one of the listed pages.
    start_->setEditText(Q(fields.StartPage));
    label->setBuddy(start_);
    grid->addWidget(label, 2, 0);
    grid->addWidget(start_, 2, 1);
    auto* note =
        new QLabel("Besides the project's first entry, the page no link needs to reach.", body());
    note->setWordWrap(true);
    grid->addWidget(note, 3, 0, 1, 2);
}

// The start page is the text in the box, typed or picked, and is not matched against the list.
CheckSiteFields frmCheckSite::Fields() const {
    CheckSiteFields f;
    f.Scope = folder_->isChecked() ? site::SiteScope::Folder : site::SiteScope::ProjectFiles;
    f.Structure = structure_->isChecked();
    f.StartPage = S(start_->currentText());
    return f;
}

// Serves both dialogs. For a plain search with_ stays null, so code that uses replaceWith() must
// allow for that.
frmFindInFiles::frmFindInFiles(QWidget* parent, bool replace, const FindInFilesFields& fields)
    : SiteDialog(parent, replace ? "Replace in Files" : "Find in Files",
                 replace ? "&Replace..." : "&Find") {
    setObjectName(replace ? "frmReplaceInFiles" : "frmFindInFiles");
    auto* grid = new QGridLayout(body());
    grid->setContentsMargins(0, 0, 0, 0);
    // Counts up as rows are added, since the replacement row is optional: the options land in row
    // 1 for a search and in row 2 for a replacement.
    int row = 0;
    what_ = Field(body(), grid, row++, "Fi&nd what:", "txtFindWhat", fields.Search.What);
    if (replace)
        with_ = Field(body(), grid, row++, "Re&place with:", "txtReplaceWith", fields.ReplaceWith);
    auto* options = new QHBoxLayout;
    case_ = new QCheckBox("Match &case", body());
    case_->setObjectName("chkMatchCase");
    case_->setChecked(fields.Search.MatchCase);
    word_ = new QCheckBox("&Whole word", body());
    word_->setObjectName("chkWholeWord");
    word_->setChecked(fields.Search.WholeWord);
    regex_ = new QCheckBox("Regular e&xpressions", body());
    regex_->setObjectName("chkRegularExpressions");
    regex_->setChecked(fields.Search.RegularExpression);
    options->addWidget(case_);
    options->addWidget(word_);
    options->addWidget(regex_);
    options->addStretch(1);
    grid->addLayout(options, row++, 0, 1, 2);
    grid->addWidget(ScopeGroup(body(), project_, folder_, "Every file under the project's fo&lder",
                               fields.Scope),
                    row++, 0, 1, 2);
    include_ = Field(body(), grid, row++, "&Include:", "txtInclude", fields.Patterns.Include);
    include_->setPlaceholderText("*.htm; *.html (the pages when empty)");
    exclude_ = Field(body(), grid, row++, "&Exclude:", "txtExclude", fields.Patterns.Exclude);
    exclude_->setPlaceholderText("drafts/*");
    // The patterns choose among the folder's files.
    auto patterns = [this] {
        include_->setEnabled(folder_->isChecked());
        exclude_->setEnabled(folder_->isChecked());
    };
    // toggled fires when the button is checked and when it is unchecked, so watching one of the
    // pair covers both directions.
    connect(folder_, &QRadioButton::toggled, this, patterns);
    // The starting choice was made before the connection existed, so the first state is applied by
    // hand.
    patterns();
    what_->setFocus();
    // The previous search text stays available, but the first key typed replaces it.
    what_->selectAll();
    connect(what_, &QLineEdit::textChanged, this,
            [this](const QString& t) { okButton()->setEnabled(!t.isEmpty()); });
    // textChanged reports later edits only, so the text given at the start is tested here. While
    // OK is disabled, Enter does nothing. A single space counts as text.
    okButton()->setEnabled(!what_->text().isEmpty());
}

FindInFilesFields frmFindInFiles::Fields() const {
    FindInFilesFields f;
    f.Search.What = S(what_->text());
    f.Search.MatchCase = case_->isChecked();
    f.Search.WholeWord = word_->isChecked();
    f.Search.RegularExpression = regex_->isChecked();
    // In a plain search there is no such box and ReplaceWith keeps its empty default.
    if (with_) f.ReplaceWith = S(with_->text());
    f.Scope = folder_->isChecked() ? site::SiteScope::Folder : site::SiteScope::ProjectFiles;
    // Both patterns are read even while their boxes are disabled, so a caller must look at Scope
    // before applying them.
    f.Patterns.Include = S(include_->text());
    f.Patterns.Exclude = S(exclude_->text());
    return f;
}

frmRenameFile::frmRenameFile(QWidget* parent, const RenameFields& fields)
    : SiteDialog(parent, "Rename or Move", "OK") {
    setObjectName("frmRenameFile");
    auto* grid = new QGridLayout(body());
    grid->setContentsMargins(0, 0, 0, 0);
    from_ = Field(body(), grid, 0, "&File or folder:", "txtFrom", fields.From);
    to_ = Field(body(), grid, 1, "&New name:", "txtTo", fields.To);
    // Overrides the 320 set by Field. Both boxes share the grid column, so the second one widens
    // along with it.
    from_->setMinimumWidth(420);
    auto* note = new QLabel(
        "Every reference to it in the project's pages follows; the changes are listed first.",
        body());
    note->setWordWrap(true);
    grid->addWidget(note, 2, 0, 1, 2);
    // The new name is what is typed: its file name is selected, ready to be replaced.
    to_->setFocus();
    // Start of the file name: one past the last slash, or 0 when there is none, because
    // lastIndexOf then gives -1.
    const int slash = int(to_->text().lastIndexOf('/')) + 1;
    const int dot = int(to_->text().lastIndexOf('.'));
    // For "pages/old.html" slash is 6 and dot is 9, so 3 characters, "old", are selected and the
    // extension survives typing. A dot that is not past the name's first character doesn't count:
    // "a.b/readme" has slash 4 and dot 1, and ".profile" has both at 0, so the whole name is
    // selected.
    to_->setSelection(slash, (dot > slash ? dot : int(to_->text().size())) - slash);
}

RenameFields frmRenameFile::Fields() const {
    // Filled by position, so the order must match the members of RenameFields.
    return {S(from_->text()), S(to_->text())};
}

// Lists the moves first, then the changed files with their rows, then the project's own entries.
// It only reads the plan; carrying it out is left to the caller.
frmSiteChanges::frmSiteChanges(QWidget* parent, const site::RewritePlan& plan)
    : SiteDialog(parent, "Changes", "&Make the Changes") {
    setObjectName("frmSiteChanges");
    auto* v = new QVBoxLayout(body());
    v->setContentsMargins(0, 0, 0, 0);
    auto* summary = new QLabel(Q(plan.Summary), body());
    summary->setObjectName("lblSummary");
    summary->setWordWrap(true);
    v->addWidget(summary);
    list_ = new QTreeWidget(body());
    list_->setObjectName("lstChanges");
    list_->setAccessibleName("Changes");
    list_->setHeaderLabels({"Line", "Column", "Before", "After"});
    list_->setUniformRowHeights(true);
    // A fixed size keeps a long plan from growing the dialog; the list scrolls instead. The first
    // three columns take 370 of the 640 pixels, and the last one stretches over the rest.
    list_->setFixedSize(640, 280);
    list_->setColumnWidth(0, 60);
    list_->setColumnWidth(1, 60);
    list_->setColumnWidth(2, 250);
    v->addWidget(list_);
    const std::string folder = site::FolderOf(plan.ProjectFile);
    // Collects the top-level items so that they are added in one call, after which the tree owns
    // them.
    QList<QTreeWidgetItem*> files;
    for (const site::MoveStep& m : plan.Moves) {
        auto* item = new QTreeWidgetItem(QStringList{Q((m.Folder ? "Move the folder " : "Rename ") +
                                                       site::RelativeTo(m.From, folder) + " to " +
                                                       site::RelativeTo(m.To, folder))});
        files << item;
    }
    for (const site::FileChange& c : plan.Changes) {
        // The count is filled into its own piece of text, so a "%1" in a file name stays as it is.
        // Three rows in index.html give "index.html (3)".
        QString caption = Q(c.Display) + QString(" (%1)").arg(c.Rows.size());
        if (c.Open) caption += " - in its window, one step for Undo";
        auto* top = new QTreeWidgetItem(QStringList{caption});
        for (const site::ChangeRow& r : c.Rows)
            top->addChild(new QTreeWidgetItem(QStringList{
                QString::number(r.Line), QString::number(r.Column), Q(r.Before), Q(r.After)}));
        files << top;
    }
    if (plan.EntriesChange) {
        auto* top = new QTreeWidgetItem(QStringList{Q(site::RelativeTo(plan.ProjectFile, folder)) +
                                                    " (the project's entries)"});
        top->setFirstColumnSpanned(true);
        for (const auto& [before, after] : plan.EntryRows)
            top->addChild(new QTreeWidgetItem(QStringList{"", "", Q(before), Q(after)}));
        files << top;
    }
    list_->addTopLevelItems(files);
    // Spanning is a setting of the view, so it takes effect only for items already in the tree.
    for (QTreeWidgetItem* top : files) top->setFirstColumnSpanned(true);
    list_->expandAll();
    // With an empty plan the dialog can only be cancelled.
    okButton()->setEnabled(!plan.Empty());
}

}  // namespace tessary::app
