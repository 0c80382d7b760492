#pragma once
// The project manager's site dialogs: Check Site, Find in Files and Replace in Files, Rename or
// Move, and the list of changes a rename or a replacement will make. Each reads its fields into a
// struct for the command that showed it.
#include <QDialog>
#include <optional>
#include <string>
#include <vector>

#include "core/site/files_matcher.h"
#include "core/site/site.h"
#include "core/site/site_rewrite.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTreeWidget;

namespace tessary::app {

struct CheckSiteFields {
    site::SiteScope Scope = site::SiteScope::ProjectFiles;
    bool Structure = true;
    std::string StartPage;
};

struct FindInFilesFields {
    site::SearchOptions Search;
    std::string ReplaceWith;
    site::SiteScope Scope = site::SiteScope::ProjectFiles;
    site::FilePatterns Patterns;
};

struct RenameFields {
    std::string From, To;
};

// The OK and Cancel row every one of these dialogs ends with; OK is the default button.
class SiteDialog : public QDialog {
    Q_OBJECT
public:
    SiteDialog(QWidget* parent, const QString& title, const QString& okCaption);
    QPushButton* okButton() const { return ok_; }
    QPushButton* cancelButton() const { return cancel_; }
    // Shows the dialog modally, Tab in the order of its controls on the screen; true on OK.
    bool Ask();

protected:
    // The fields' place, above the buttons.
    QWidget* body() const { return body_; }

private:
    QWidget* body_ = nullptr;
    QPushButton* ok_ = nullptr;
    QPushButton* cancel_ = nullptr;
};

class frmCheckSite : public SiteDialog {
    Q_OBJECT
public:
    frmCheckSite(QWidget* parent, const CheckSiteFields& fields,
                 const std::vector<std::string>& pages);
    CheckSiteFields Fields() const;

    QRadioButton* projectFiles() const { return project_; }
    QRadioButton* folderFiles() const { return folder_; }
    QCheckBox* structure() const { return structure_; }
    QComboBox* startPage() const { return start_; }

private:
    QRadioButton* project_ = nullptr;
    QRadioButton* folder_ = nullptr;
    QCheckBox* structure_ = nullptr;
    QComboBox* start_ = nullptr;
};

class frmFindInFiles : public SiteDialog {
    Q_OBJECT
public:
    frmFindInFiles(QWidget* parent, bool replace, const FindInFilesFields& fields);
    FindInFilesFields Fields() const;

    QLineEdit* findWhat() const { return what_; }
    QLineEdit* replaceWith() const { return with_; }
    QCheckBox* matchCase() const { return case_; }
    QCheckBox* wholeWord() const { return word_; }
    QCheckBox* regularExpressions() const { return regex_; }
    QRadioButton* folderFiles() const { return folder_; }
    QLineEdit* include() const { return include_; }
    QLineEdit* exclude() const { return exclude_; }

private:
    QLineEdit* what_ = nullptr;
    QLineEdit* with_ = nullptr;
    QCheckBox* case_ = nullptr;
    QCheckBox* word_ = nullptr;
    QCheckBox* regex_ = nullptr;
    QRadioButton* project_ = nullptr;
    QRadioButton* folder_ = nullptr;
    QLineEdit* include_ = nullptr;
    QLineEdit* exclude_ = nullptr;
};

class frmRenameFile : public SiteDialog {
    Q_OBJECT
public:
    frmRenameFile(QWidget* parent, const RenameFields& fields);
    RenameFields Fields() const;
    QLineEdit* from() const { return from_; }
    QLineEdit* to() const { return to_; }

private:
    QLineEdit* from_ = nullptr;
    QLineEdit* to_ = nullptr;
};

// Every change a plan will make, by file; OK makes them.
class frmSiteChanges : public SiteDialog {
    Q_OBJECT
public:
    frmSiteChanges(QWidget* parent, const site::RewritePlan& plan);
    QTreeWidget* changes() const { return list_; }

private:
    QTreeWidget* list_ = nullptr;
};

}  // namespace tessary::app
