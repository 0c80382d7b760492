/*
 * Builds two dialogs, one for a head section and one for a set of body headings. The head dialog
 * binds its text boxes through a local helper, fills in the date once and composes without looking
 * at the selection. The headings dialog reads a row of three controls per heading through custom
 * bindings, and its compose() does use the selection. Its level boxes are also watched for loss of
 * focus, so that a bad level is put right and reported before the user reaches OK.
 */
#include "app/wizards/head_wizard.h"

#include <QFocusEvent>
#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "app/shell/commands.h"
#include "app/wizards/field_label.h"
#include "app/wizards/wizard_controls.h"
#include "core/insertion/insertion.h"
#include "core/seams/clock.h"
#include "core/shell/editor.h"

namespace tessary::app {

headwizfrm::headwizfrm() : Wizard("headwizfrm") {
    auto* v = new QVBoxLayout(this);
    auto* g = new QGridLayout;
    int line = 0;
    // Adds one labelled text box and moves on to the next grid line. It captures line by
    // reference, and the check box and the META caption below advance the same counter, so the
    // order of the calls is the order on screen.
    auto text = [&](const char* caption, const char* name, std::string HeadWizardFields::*m) {
        auto* e = new QLineEdit(this);
        e->setObjectName(name);
        e->setMinimumWidth(320);
        g->addWidget(FieldLabel(caption, e, this), line, 0);
        g->addWidget(bind(e, m), line++, 1);
    };
    text("TITLE", "Title", &HeadWizardFields::Title);
    auto* isIndex = new QCheckBox("IsIndex", this);
    isIndex->setObjectName("IsIndex");
    g->addWidget(bind(isIndex, &HeadWizardFields::IsIndex), line++, 1);
    g->addWidget(new QLabel("META ", this), line++, 0);
    text("keywords", "Keywords", &HeadWizardFields::Keywords);
    text("description", "Description", &HeadWizardFields::Description);
    text("Creation-Date", "CreationDate", &HeadWizardFields::CreationDate);
    text("BASE URL", "BaseUrl", &HeadWizardFields::BaseUrl);
    text("TARGET (NetScape)", "Target", &HeadWizardFields::Target);
    v->addLayout(g);

    v->addLayout(buttonRow("Press F1 for help.", EnterPressesOk));

    // The date of loading; a hidden dialog shown again keeps whatever the box holds.
    static const SystemClock clock;
    // The box is looked up by its object name, so this must come after the text() call that names
    // it CreationDate, and the two names must stay the same. Setting the text after binding gives
    // the date the last word over a default.
    findChild<QLineEdit*>("CreationDate")->setText(Q(ShortDate(clock.Now(), clock.Locale())));
}

std::string headwizfrm::compose(const HeadWizardFields& f) {
    // No selection is passed on: the text depends on the fields alone.
    return ComposeHead(f);
}

BHeadingsfrm::BHeadingsfrm() : Wizard("BHeadingsfrm") {
    auto* v = new QVBoxLayout(this);
    v->addWidget(
        new QLabel("Click on each heading to add. Leave text blank to add tags only.", this));
    auto* g = new QGridLayout;
    g->addWidget(new QLabel("Level", this), 0, 1);
    // Names and grid rows count from 1 while the fields count from 0: i = 2 gives Row3, Level3 and
    // Text3 in grid row 3, bound to f.Rows[2]. Starting values are set by hand, since a custom
    // binding only reads the widgets.
    for (int i = 0; i < HeadingsFields::kRows; ++i) {
        const QString n = QString::number(i + 1);
        auto* on = new QCheckBox(n, this);
        on->setObjectName("Row" + n);
        on->setChecked(defaults_.Rows[i].On);
        bindCustom([on, i](HeadingsFields& f) { f.Rows[i].On = on->isChecked(); });
        g->addWidget(on, i + 1, 0);

        auto* level = new QLineEdit(this);
        level->setObjectName("Level" + n);
        level->setAccessibleName("Level " + n);
        level->setFixedWidth(40);
        level->setText(Q(defaults_.Rows[i].Level));
        level->installEventFilter(this);
        bindCustom([level, i](HeadingsFields& f) { f.Rows[i].Level = S(level->text()); });
        // Kept so that eventFilter() can tell from the widget which row lost the focus.
        levels_[i] = level;
        g->addWidget(level, i + 1, 1);

        auto* heading = new QLineEdit(this);
        heading->setObjectName("Text" + n);
        heading->setAccessibleName("Heading " + n);
        heading->setMinimumWidth(320);
        heading->setText(Q(defaults_.Rows[i].Text));
        bindCustom([heading, i](HeadingsFields& f) { f.Rows[i].Text = S(heading->text()); });
        g->addWidget(heading, i + 1, 2);
    }
    v->addLayout(g);
    v->addLayout(buttonRow());
}

bool BHeadingsfrm::eventFilter(QObject* watched, QEvent* e) {
    if (e->type() == QEvent::FocusOut) {
        // Leaving the dialog for another window is no move to another field: the box is checked
        // when the user moves on inside the dialog.
        const Qt::FocusReason why = static_cast<QFocusEvent*>(e)->reason();
        if (why != Qt::ActiveWindowFocusReason && why != Qt::PopupFocusReason)
            for (int i = 0; i < HeadingsFields::kRows; ++i)
                if (watched == levels_[i]) checkLevel(i + 1);
    }
    // The event is only observed. The line edit must still receive it to finish its own loss of
    // focus.
    return Wizard::eventFilter(watched, e);
}

// CheckHeadingLevel() returns nothing when the level can stand, and otherwise the text to put
// back: a 9 in row 3 becomes 3. The box is corrected before the message appears, so it already
// holds a valid level while the user reads it.
void BHeadingsfrm::checkLevel(int row) {
    QLineEdit* level = levels_[row - 1];
    const auto back = CheckHeadingLevel(S(level->text()), row);
    if (!back) return;
    level->setText(Q(*back));
    editor().prompts().Message(kHeadingLevelMessage);
}

std::string BHeadingsfrm::compose(const HeadingsFields& f) {
    return ComposeHeadings(f, CurrentSelection(editor()));
}

}  // namespace tessary::app

using tessary::app::BHeadingsfrm;
using tessary::app::headwizfrm;
using tessary::app::ShowWizard;

TESSARY_COMMAND(headwizfrm) {
    ShowWizard<headwizfrm>();
}
TESSARY_COMMAND(wizardmnu) {
    ShowWizard<headwizfrm>();
}
TESSARY_COMMAND(BHeadingsfrm) {
    ShowWizard<BHeadingsfrm>();
}
TESSARY_COMMAND(headingsmnu) {
    ShowWizard<BHeadingsfrm>();
}
