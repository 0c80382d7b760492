/*
 * Builds a search form whose list is refilled whenever the search text changes, and inserts the
 * character of the current row. Each row carries its entry's index in the NamedCharacters table,
 * so onOk gets back to the entry without reading the displayed text. The choice between reference
 * and character is loaded from the settings when the form is built and saved whenever it is
 * switched.
 */
#include "app/insertion/named_chars_frm.h"

#include <QFont>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QVBoxLayout>

#include "app/shell/app.h"
#include "app/shell/commands.h"
#include "app/wizards/field_label.h"
#include "core/insertion/named_characters.h"

namespace tessary::app {

NamedCharsfrm::NamedCharsfrm() : WizardForm("NamedCharsfrm") {
    auto* v = new QVBoxLayout(this);
    auto* searchRow = new QHBoxLayout;
    search_ = new QLineEdit(this);
    search_->setObjectName("Search");
    search_->setPlaceholderText("a name (not, eacute), a character (\u00E9) or U+00E9");
    search_->setClearButtonEnabled(true);
    searchRow->addWidget(FieldLabel("&Search", search_));
    searchRow->addWidget(search_);
    v->addLayout(searchRow);

    results_ = new QTreeWidget(this);
    results_->setObjectName("Results");
    results_->setAccessibleName("Named characters");
    results_->setRootIsDecorated(false);
    results_->setUniformRowHeights(true);
    results_->setHeaderLabels({"Character", "Reference", "Code points"});
    results_->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    results_->setMinimumSize(460, 320);
    v->addWidget(results_);

    auto* form = new QGroupBox("Insert", this);
    auto* formColumn = new QVBoxLayout(form);
    // The doubled ampersand shows as one, so the label reads &not; instead of underlining the n.
    reference_ = new QRadioButton("The named reference, such as &&not;", form);
    reference_->setObjectName("AsReference");
    character_ =
        new QRadioButton("The character itself, where the document's encoding holds it", form);
    character_->setObjectName("AsCharacter");
    formColumn->addWidget(reference_);
    formColumn->addWidget(character_);
    v->addWidget(form);
    // The choice is the user's for every later run too.
    const bool bare =
        RememberedCharacterForm(App::Instance().settings()) == CharacterForm::Character;
    (bare ? character_ : reference_)->setChecked(true);
    // Connected after the stored choice is set, so restoring it does not write it back. The two
    // buttons exclude each other, so this one's toggled signal reports a switch either way.
    connect(character_, &QRadioButton::toggled, this, [](bool on) {
        RememberCharacterForm(App::Instance().settings(),
                              on ? CharacterForm::Character : CharacterForm::Reference);
    });

    // Enter in the search inserts the first character found.
    v->addLayout(buttonRow("Press F1 for help", EnterPressesOk, "&Insert", "Close"));

    connect(search_, &QLineEdit::textChanged, this, &NamedCharsfrm::find);
    // Not itemActivated: Enter on a row activates it and goes on to press Insert, which would
    // insert the character twice; Enter is Insert's alone.
    connect(results_, &QTreeWidget::itemDoubleClicked, this, [this] { ok(); });
    // The first search is run by hand, since textChanged comes only with a change.
    find({});
}

void NamedCharsfrm::find(const QString& query) {
    results_->clear();
    QList<QTreeWidgetItem*> items;
    const auto all = NamedCharacters();
    // The characters large enough to tell apart by their look.
    QFont glyph = results_->font();
    // A font sized in pixels reports a point size of -1. Both branches enlarge by 1.6: 10 points
    // become 16, and 15 pixels become 15 * 8 / 5 = 24. Multiplying first matters, as 8 / 5 alone
    // is 1 in integers.
    if (glyph.pointSizeF() > 0)
        glyph.setPointSizeF(glyph.pointSizeF() * 1.6);
    else
        glyph.setPixelSize(glyph.pixelSize() * 8 / 5);
    for (const NamedCharacter* c : SearchNamedCharacters(S(query))) {
        auto* item = new QTreeWidgetItem(
            {Q(std::string(c->Characters)), Q(NamedReference(*c)), Q(CodePoints(*c))});
        // The distance from the table's start, 2 for the third entry. It holds only while the
        // search returns pointers into that same table.
        item->setData(0, Qt::UserRole, qlonglong(c - all.data()));
        item->setFont(0, glyph);
        items << item;
    }
    results_->addTopLevelItems(items);
    // Makes the first match current, so Insert works without a row being picked.
    if (!items.isEmpty()) results_->setCurrentItem(items.first());
}

bool NamedCharsfrm::onOk() {
    QTreeWidgetItem* item = results_->currentItem();
    // A search without matches leaves no current row, and nothing is inserted.
    if (!item) return false;
    const NamedCharacter& c =
        NamedCharacters()[std::size_t(item->data(0, Qt::UserRole).toLongLong())];
    InsertNamedCharacter(
        editor(), c, character_->isChecked() ? CharacterForm::Character : CharacterForm::Reference);
    return true;
}

}  // namespace tessary::app

TESSARY_COMMAND(NamedCharsfrm) {
    tessary::app::ShowWizard<tessary::app::NamedCharsfrm>();
}
// The HTML5 menu's item name, opening the same form as the command above.
TESSARY_COMMAND(namedcharsmnu) {
    tessary::app::ShowWizard<tessary::app::NamedCharsfrm>();
}
