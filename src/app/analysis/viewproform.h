#pragma once
// The Document Properties window: category buttons, the outline of what they find in the active
// document, and Set › TopMost.
#include <QMainWindow>
#include <QString>

#include "core/analysis/document_properties.h"

class QAction;
class QComboBox;
class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace tessary::app {
class App;
}

class viewproform : public QMainWindow {
    Q_OBJECT
public:
    explicit viewproform(tessary::app::App& app);

    // The one window, loaded on first showing; closing it unloads it.
    static viewproform& Show(tessary::app::App& app);
    static viewproform* Loaded();

    QTreeWidget* outline1() const { return Outline1_; }
    // Buttons by caption ("Links", "Table", ...).
    QPushButton* button(const QString& caption) const;
    QAction* topMostItem() const { return topMost_; }
    // The active document's encoding, which choosing another entry switches.
    QComboBox* encodingBox() const { return encoding_; }
    // Shows the active document's encoding (nothing, disabled, without a document).
    void showEncoding();
    void ChooseEncoding(int index);
    const tessary::analysis::PropertyOutline& outline() const { return outline_; }

    void Press(tessary::analysis::PropertyButton button);
    void Choose(QTreeWidgetItem* item);
    // Makes the window topmost or normal as the TopMost check mark says, keeping place and size.
    void ApplyTopMost();

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;
    bool event(QEvent* e) override;

private:
    void fillOutline();
    // The item's index in the outline and the position list.
    std::size_t indexOf(QTreeWidgetItem* item) const;
    void layOut();

    tessary::app::App& app_;
    QWidget* client_ = nullptr;
    QTreeWidget* Outline1_ = nullptr;
    QAction* topMost_ = nullptr;
    QLabel* encodingLabel_ = nullptr;
    QComboBox* encoding_ = nullptr;
    tessary::analysis::PropertyOutline outline_;  // the hidden position list beside the outline
};
