/*
 * Builds four dialogs that write a marquee, a background sound, an applet or a script, and
 * registers the commands that open them. Each constructor creates the controls, ties every input
 * to a member of the dialog's fields struct through bind or bindAt, and ends with the button row.
 * compose then takes the filled struct, adds the editor's current selection and leaves the text
 * itself to a Compose function. The dialogs share no state; two of them keep a pointer to their
 * path control so that callers can reach it.
 */
#include "app/wizards/multimedia_wizard.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "app/shell/commands.h"
#include "app/wizards/field_label.h"
#include "app/wizards/wizard_controls.h"
#include "core/insertion/insertion.h"

namespace tessary::app {
namespace {

// The parent deletes the field, as Qt does for child widgets, so callers here never free it. The
// object name is what findChild looks for; it is not shown to the user.
QLineEdit* Edit(QWidget* parent, const char* name) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    return e;
}

// The box starts empty; its entries come with the later bind call, which takes the item list.
QComboBox* List(QWidget* parent, const char* name) {
    auto* c = new QComboBox(parent);
    c->setObjectName(name);
    return c;
}

}  // namespace

MarqueeForm::MarqueeForm() : Wizard("MarqueeForm") {
    using F = MarqueeFields;
    auto* v = new QVBoxLayout(this);
    QLineEdit* text = Edit(this, "Text");
    text->setAccessibleName("Scrolling text");
    v->addWidget(bind(text, &F::Text));

    auto* lists = new QGridLayout;
    // Pointers to members let one loop create and bind all the lists, so another list needs only a
    // row here with its items and a string member in MarqueeFields.
    const struct {
        const char* label;
        const char* name;
        std::string F::*member;
        QStringList items;
    } rows[] = {{"Alignment", "Alignment", &F::Alignment, QStrings(kMarqueeAlignments)},
                {"Background Color", "BgColor", &F::BgColor, QStrings(kMarqueeColours)},
                {"Behavior", "Behavior", &F::Behavior, QStrings(kMarqueeBehaviors)},
                {"Direction", "Direction", &F::Direction, QStrings(kMarqueeDirections)}};
    int at = 0;
    for (const auto& r : rows) {
        QComboBox* c = List(this, r.name);
        // Two pairs of label and list share a grid row: at = 3 gives row 3 / 2 = 1, the label in
        // column (3 % 2) * 2 = 2 and the list in column 3.
        lists->addWidget(FieldLabel(r.label, c), at / 2, (at % 2) * 2);
        lists->addWidget(bind(c, r.member, r.items), at / 2, (at % 2) * 2 + 1);
        ++at;
    }
    v->addLayout(lists);

    // Two labelled texts side by side in a titled box.
    const auto pair = [this, v](const char* title, const char* l1, const char* n1,
                                std::string F::*m1, const char* l2, const char* n2,
                                std::string F::*m2) {
        auto* box = new QGroupBox(title, this);
        auto* h = new QHBoxLayout(box);
        // The fields are children of the box, not directly of the dialog. Each is created before
        // its label, because FieldLabel takes the control it belongs to.
        QLineEdit* a = Edit(box, n1);
        h->addWidget(FieldLabel(l1, a));
        h->addWidget(bind(a, m1));
        QLineEdit* b = Edit(box, n2);
        h->addWidget(FieldLabel(l2, b));
        h->addWidget(bind(b, m2));
        v->addWidget(box);
    };
    pair("Size", "Height", "Height", &F::Height, "Width", "Width", &F::Width);
    pair("Margins", "Left/Right", "LeftRight", &F::LeftRight, "Top/Bottom", "TopBottom",
         &F::TopBottom);

    auto* timing = new QHBoxLayout;
    const struct {
        const char* label;
        const char* name;
        std::string F::*member;
    } texts[] = {{"Loop (Infinite=-1)", "Loop", &F::Loop},
                 {"Scroll Amt", "ScrollAmount", &F::ScrollAmount},
                 {"Scroll Delay", "ScrollDelay", &F::ScrollDelay}};
    for (const auto& t : texts) {
        QLineEdit* e = Edit(this, t.name);
        timing->addWidget(FieldLabel(t.label, e));
        timing->addWidget(bind(e, t.member));
    }
    v->addLayout(timing);

    v->addLayout(buttonRow("Press F1 for help", EnterPressesOk));
}

// The selection is read when compose runs, not when the dialog is built, so it is the one the
// editor has at that moment.
std::string MarqueeForm::compose(const MarqueeFields& f) {
    return ComposeMarquee(f, CurrentSelection(editor()));
}

BackSoundfrm::BackSoundfrm() : Wizard("BackSoundfrm") {
    using F = BackSoundFields;
    auto* v = new QVBoxLayout(this);
    source_ = bind(pathTriple("Source", "Browse", "Use RelPath", true), &F::Source);
    // Without a completer the box leaves a typed path as it stands instead of finishing it from
    // its list.
    source_->pathCombo()->setCompleter(nullptr);
    NameTriple(source_, "Source");
    v->addWidget(source_);

    auto* loopLine = new QHBoxLayout;
    QLineEdit* loop = Edit(this, "Loop");
    loopLine->addWidget(FieldLabel("Loop (-1 = infinite)", loop));
    loopLine->addWidget(bind(loop, &F::Loop));
    loopLine->addStretch();
    v->addLayout(loopLine);

    auto* tags = new QHBoxLayout;
    auto* boxes = new QVBoxLayout;
    auto* bgsound = new QCheckBox("Microsoft BGSOUND", this);
    bgsound->setObjectName("BgSound");
    // Plain check boxes do not exclude each other, so BgSound and Embed are separate flags that
    // may both be set or both be clear.
    boxes->addWidget(bind(bgsound, &F::BgSound));
    auto* embed = new QCheckBox("NetScape EMBED ", this);
    embed->setObjectName("Embed");
    boxes->addWidget(bind(embed, &F::Embed));
    tags->addLayout(boxes);
    auto* note = new QLabel(
        "Both Boxes may be checked. The EMBED allows netscape browsers to play background "
        "sounds with a plugin.",
        this);
    // Wrapping within 300 to 360 pixels keeps the note a narrow block beside the boxes; unwrapped,
    // its sentences would stretch the dialog along one line.
    note->setWordWrap(true);
    note->setMinimumWidth(300);
    note->setMaximumWidth(360);
    tags->addWidget(note);
    v->addLayout(tags);

    v->addLayout(buttonRow("Press F1 for Help", EnterPressesOk));
}

std::string BackSoundfrm::compose(const BackSoundFields& f) {
    return ComposeBackSound(f, CurrentSelection(editor()));
}

Appletfrm::Appletfrm() : Wizard("Appletfrm") {
    using F = AppletFields;
    auto* v = new QVBoxLayout(this);
    class_ = bind(pathTriple("Applet class", "Browse", "Use Relative"), &F::Class);
    NameTriple(class_, "Applet class");
    v->addWidget(class_);

    auto* size = new QHBoxLayout;
    QLineEdit* width = Edit(this, "Width");
    size->addWidget(FieldLabel("Width", width));
    size->addWidget(bind(width, &F::Width));
    QLineEdit* height = Edit(this, "Height");
    size->addWidget(FieldLabel("Height", height));
    size->addWidget(bind(height, &F::Height));
    v->addLayout(size);

    auto* params = new QGridLayout;
    params->addWidget(new QLabel("Name", this), 0, 1);
    params->addWidget(new QLabel("Value", this), 0, 2);
    for (int i = 0; i < F::kParams; ++i) {
        // Names count from 1 and the array from 0: i = 0 makes Param1, Name1 and Value1, bound to
        // Params[0] and placed in grid row 1, below the headings in row 0.
        const QString n = QString::number(i + 1);
        auto* on = new QCheckBox("Param", this);
        on->setObjectName("Param" + n);
        on->setAccessibleName("Param " + n);
        // A member pointer cannot name an array element, so bindAt gets a function returning a
        // reference to it. It captures i by value, since the loop variable is gone once the
        // constructor ends.
        params->addWidget(bindAt(on, [i](F& f) -> bool& { return f.Params[i].On; }), i + 1, 0);
        auto* name = new QLineEdit(this);
        name->setObjectName("Name" + n);
        name->setAccessibleName("Name " + n);
        params->addWidget(bindAt(name, [i](F& f) -> std::string& { return f.Params[i].Name; }),
                          i + 1, 1);
        auto* value = new QLineEdit(this);
        value->setObjectName("Value" + n);
        value->setAccessibleName("Value " + n);
        params->addWidget(bindAt(value, [i](F& f) -> std::string& { return f.Params[i].Value; }),
                          i + 1, 2);
    }
    v->addLayout(params);

    v->addLayout(buttonRow("Press F1 For Help", EnterPressesOk));
}

std::string Appletfrm::compose(const AppletFields& f) {
    return ComposeApplet(f, CurrentSelection(editor()));
}

Scriptfrm1::Scriptfrm1() : Wizard("Scriptfrm1") {
    auto* v = new QVBoxLayout(this);
    auto* languages = new QListWidget(this);
    languages->setObjectName("Language");
    v->addWidget(FieldLabel("Script Language", languages));
    v->addWidget(bind(languages, &ScriptFields::Language, QStrings(kScriptLanguages)));
    // Has to come after bind, which is handed the items: for an empty list sizeHintForRow gives
    // -1. A row hint of 17 pixels makes the list 68 high.
    languages->setFixedHeight(languages->sizeHintForRow(0) * 4);

    v->addLayout(buttonRow({}, HelpButton | PackedButtons));
}

std::string Scriptfrm1::compose(const ScriptFields& f) {
    return ComposeScript(f, CurrentSelection(editor()));
}

}  // namespace tessary::app

using tessary::app::Appletfrm;
using tessary::app::BackSoundfrm;
using tessary::app::MarqueeForm;
using tessary::app::Scriptfrm1;
using tessary::app::ShowWizard;

// Each dialog answers to two command names, and both do the same thing.
TESSARY_COMMAND(MarqueeForm) {
    ShowWizard<MarqueeForm>();
}
TESSARY_COMMAND(marqueemnu) {
    ShowWizard<MarqueeForm>();
}
TESSARY_COMMAND(BackSoundfrm) {
    ShowWizard<BackSoundfrm>();
}
TESSARY_COMMAND(backsoundmnu) {
    ShowWizard<BackSoundfrm>();
}
TESSARY_COMMAND(Appletfrm) {
    ShowWizard<Appletfrm>();
}
TESSARY_COMMAND(appletmnu) {
    ShowWizard<Appletfrm>();
}
TESSARY_COMMAND(Scriptfrm1) {
    ShowWizard<Scriptfrm1>();
}
TESSARY_COMMAND(scriptmnu) {
    ShowWizard<Scriptfrm1>();
}
