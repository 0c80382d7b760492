// The wizard frame through a small wizard: states, closing rows, path triple, help.
#include "app/insertion/wizard_frame.h"

#include <Qsci/qsciscintilla.h>
#include <gtest/gtest.h>

#include <QBoxLayout>
#include <QGridLayout>
#include <QTest>

#include "app/app_harness.h"
#include "app/dialog_checks.h"
#include "app/shell/commands.h"
#include "common/relative_path.h"
#include "core/shell/external_programs.h"
#include "core/shell/program_paths.h"

namespace tessary {
namespace {

using app::S;
using app::WizardState;
using test::AppHarness;

// Tests the wizard base class through two small wizards. Field defaults fill the bound controls,
// OK reads the controls back into the fields, compose turns those into text, and the text goes
// into the active document. What OK, Cancel and the close box do comes from the row handed over at
// construction, so a test sets nextRow before it loads TestWiz. ShowWizard brings back a hidden
// wizard with its entries and builds a new one after an unload; pointers to an unloaded wizard
// must not be used again.
struct TestFields {
    std::string Name = "Ann";
    bool Border = true;
    std::string Colour;  // a list, nothing chosen by default
    std::string Size = "3";
    PathChoice Image;
};

// Colour and Image are left out when empty, while Name and Size are written regardless. The
// defaults around an empty selection give "<T NAME=Ann BORDER SIZE=3></T>", the text that several
// tests expect.
std::string ComposeTest(const TestFields& f, const std::string& selection) {
    std::string s = "<T NAME=" + f.Name;
    if (f.Border) s += " BORDER";
    if (!f.Colour.empty()) s += " COLOR=" + f.Colour;
    s += " SIZE=" + f.Size;
    if (!f.Image.Value().empty()) s += " SRC=\"" + f.Image.Value() + "\"";
    return s + ">" + selection + "</T>";
}

// The row the next loading takes; each test sets the one it exercises.
WizardRow nextRow = {"TestWiz", "Test Wizard", AfterOk::Hide, AfterCancel::Unload, false};

// bind ties a control to a member of TestFields and hands the control back, so the tests can keep
// typed pointers to it. Adding the controls to the layout makes the wizard their parent, which
// then deletes them.
class TestWiz : public app::Wizard<TestFields> {
public:
    TestWiz() : Wizard(nextRow) {
        auto* v = new QVBoxLayout(this);
        name = bind(new QLineEdit, &TestFields::Name);
        border = bind(new QCheckBox("Border"), &TestFields::Border);
        // The choices are given once, at construction; the item counts checked after a second
        // showing rely on that.
        colours = bind(new QListWidget, &TestFields::Colour, {"Red", "Green", "Blue"});
        size = bind(new QComboBox, &TestFields::Size, {"1", "2", "3"});
        image = bind(pathTriple("Image Path", "Find", "Use Relative Path"), &TestFields::Image);
        // The element type is spelled out because the pointers have different types and none could
        // be deduced from the braces.
        for (QWidget* c : std::initializer_list<QWidget*>{name, border, colours, size, image})
            v->addWidget(c);
        v->addWidget(okButton());
        v->addWidget(cancelButton());
        v->addWidget(helpButton());
    }
    QLineEdit* name;
    QCheckBox* border;
    QListWidget* colours;
    QComboBox* size;
    app::PathTriple* image;

protected:
    std::string compose(const TestFields& f) override {
        // The selection is read while composing, so the tag encloses the text that is selected
        // when OK is pressed, not when the wizard was opened.
        return ComposeTest(f, CurrentSelection(editor()));
    }
};

// This counter is not reset between tests, so a check has to compare it with its value before the
// key press.
int helpFileRuns = 0;
TESSARY_COMMAND(HelpFile) {
    ++helpFileRuns;
}

std::string Text(frmNotePad* w) {
    return S(w->text1()->text());
}

class WizardFrame : public ::testing::Test {
protected:
    void SetUp() override {
        // nextRow is a global and keeps what the last test put there, so it is set back before
        // each test.
        nextRow = {"TestWiz", "Test Wizard", AfterOk::Hide, AfterCancel::Unload, false};
    }
    AppHarness h;
};

TEST_F(WizardFrame, OkKeepsTheEntriesAndTheListsAreFilledOnce) {
    EXPECT_EQ(app::StateOf("TestWiz"), WizardState::NotLoaded);
    TestWiz& wiz = app::ShowWizard<TestWiz>();
    EXPECT_EQ(app::StateOf("TestWiz"), WizardState::Shown);
    EXPECT_EQ(wiz.windowTitle(), "Test Wizard");
    EXPECT_FALSE(wiz.windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(wiz.isModal());
    EXPECT_EQ(S(wiz.name->text()), "Ann");
    // The default colour is empty, which has to show as no current row, not as the first one.
    EXPECT_EQ(wiz.colours->currentItem(), nullptr);
    EXPECT_TRUE(wiz.image->useRelativeBox()->isChecked());

    h.active()->target().SetText("xyz");
    h.active()->target().SetSelection(1, 1);
    wiz.name->setText("Bob");
    wiz.colours->setCurrentRow(2);
    wiz.size->setCurrentIndex(0);
    wiz.ok();
    // Row 2 of the list is "Blue" and index 0 of the combo box is "1". The selected "y" moves
    // inside the tag, and "x" and "z" stay around it.
    EXPECT_EQ(Text(h.active()), "x<T NAME=Bob BORDER COLOR=Blue SIZE=1>y</T>z");
    EXPECT_EQ(app::StateOf("TestWiz"), WizardState::Hidden);

    TestWiz& again = app::ShowWizard<TestWiz>();
    // OK only hid the wizard, so the same object comes back with its entries.
    EXPECT_EQ(&again, &wiz);
    EXPECT_EQ(app::StateOf("TestWiz"), WizardState::Shown);
    EXPECT_EQ(S(again.name->text()), "Bob");
    // Filling the list again at the second showing would make this 6.
    EXPECT_EQ(again.colours->count(), 3);
    EXPECT_EQ(again.size->count(), 3);
    EXPECT_EQ(again.fields().Colour, "Blue");
}

TEST_F(WizardFrame, CancelUnloadsAndTheNextShowingHasTheDefaults) {
    // The main window is disabled by hand so that the next check shows that loading the wizard
    // enables it; the same is done before cancel.
    h.main().setEnabled(false);
    TestWiz* wiz = &app::ShowWizard<TestWiz>();
    EXPECT_TRUE(h.main().isEnabled());
    wiz->name->setText("Bob");
    wiz->border->setChecked(false);
    h.main().setEnabled(false);
    wiz->cancel();
    EXPECT_TRUE(h.main().isEnabled());
    EXPECT_EQ(app::StateOf("TestWiz"), WizardState::NotLoaded);
    EXPECT_EQ(Text(h.active()), "");
    // Pending deletion gets its turn before the next showing, and the pointer is then taken anew
    // because Cancel unloaded the old wizard.
    AppHarness::Settle();
    wiz = &app::ShowWizard<TestWiz>();
    EXPECT_EQ(S(wiz->name->text()), "Ann");
    EXPECT_TRUE(wiz->border->isChecked());
    EXPECT_EQ(wiz->colours->count(), 3);
}

TEST_F(WizardFrame, TheRowDecidesWhatOkCancelAndTheCloseBoxDo) {
    // Hidden after Cancel: the entries stay.
    nextRow = {"TestWiz", "Heading Wizard", AfterOk::Hide, AfterCancel::Hide, false};
    TestWiz* wiz = &app::ShowWizard<TestWiz>();
    wiz->name->setText("Bob");
    wiz->cancel();
    EXPECT_EQ(app::StateOf("TestWiz"), WizardState::Hidden);
    EXPECT_EQ(S(app::ShowWizard<TestWiz>().name->text()), "Bob");
    // With this row Cancel just hides, so the wizard is unloaded by hand; a loaded one would come
    // back with the old row and ignore the next.
    wiz->unload();
    AppHarness::Settle();

    // Unloaded after OK, with a close box that unloads and inserts nothing.
    nextRow = {"TestWiz", "DocType", AfterOk::Unload, AfterCancel::Unload, true};
    wiz = &app::ShowWizard<TestWiz>();
    EXPECT_TRUE(wiz->windowFlags() & Qt::WindowCloseButtonHint);
    wiz->ok();
    EXPECT_EQ(app::StateOf("TestWiz"), WizardState::NotLoaded);
    EXPECT_EQ(Text(h.active()), "<T NAME=Ann BORDER SIZE=3></T>");
    AppHarness::Settle();
    wiz = &app::ShowWizard<TestWiz>();
    wiz->name->setText("Bob");
    // The name was changed to "Bob" first, so an insertion on closing would show up in the text.
    wiz->close();
    EXPECT_EQ(app::StateOf("TestWiz"), WizardState::NotLoaded);
    EXPECT_EQ(Text(h.active()), "<T NAME=Ann BORDER SIZE=3></T>");
    AppHarness::Settle();

    // Stays open after OK; no Cancel, so Escape leaves it as it is.
    nextRow = {"TestWiz", "VB Toolbox", AfterOk::StayOpen, AfterCancel::NoCancel, true};
    wiz = &app::ShowWizard<TestWiz>();
    wiz->ok();
    // Pressed twice, since the second OK works only if the first left the wizard open.
    wiz->ok();
    EXPECT_EQ(app::StateOf("TestWiz"), WizardState::Shown);
    QTest::keyClick(wiz, Qt::Key_Escape);
    EXPECT_EQ(app::StateOf("TestWiz"), WizardState::Shown);
}

TEST_F(WizardFrame, BrowseRefusesAnUnsavedDocumentAndEmptiesThePath) {
    TestWiz& wiz = app::ShowWizard<TestWiz>();
    QLineEdit* path = wiz.image->pathEdit();
    path->setText("/w/old.gif");
    // An answer is queued although no dialog may open, so the empty dialog list below shows that
    // the refusal comes first.
    h.prompts.files = {std::string("/w/site/a.gif")};
    QTest::mouseClick(wiz.image->browseButton(), Qt::LeftButton);
    EXPECT_EQ(h.prompts.LastMessage(), "Save File Before Browsing");
    EXPECT_TRUE(h.prompts.dialogs.empty());
    EXPECT_EQ(path->text(), "");
    EXPECT_EQ(wiz.image->relativeEdit()->text(), "");
}

TEST_F(WizardFrame, PathTripleFollowsEveryChangeAndOkWritesTheCheckedForm) {
    frmNotePad* doc = h.active();
    // The document's own path is the base for relative paths, so it is set before anything is
    // typed.
    doc->document().SetPath("/w/site/index.htm");
    TestWiz& wiz = app::ShowWizard<TestWiz>();
    QLineEdit* path = wiz.image->pathEdit();
    QLineEdit* rel = wiz.image->relativeEdit();
    // Typed character by character, the relative form is there after every one.
    const std::string typed = "/w/site/img/a.gif";
    // i is the number of characters typed so far, and substr(0, i) is that part of the path.
    // Half-typed paths must agree with RelativePath too, not just the finished one.
    for (std::size_t i = 1; i <= typed.size(); ++i) {
        QTest::keyClick(path, typed[i - 1]);
        EXPECT_EQ(S(rel->text()), RelativePath(typed.substr(0, i), "/w/site/index.htm")) << i;
    }
    EXPECT_EQ(S(rel->text()), "img/a.gif");
    EXPECT_NE(rel->palette().color(QPalette::Base), path->palette().color(QPalette::Base));
    // The grey field always holds the relative form: keys typed into it change nothing.
    rel->setFocus();
    QTest::keyClicks(rel, "k4");
    EXPECT_EQ(S(rel->text()), "img/a.gif");

    // Browse fills the path from the shared dialog.
    h.prompts.files = {std::string("/w/site/pics/b.gif"), std::nullopt};
    QTest::mouseClick(wiz.image->browseButton(), Qt::LeftButton);
    ASSERT_EQ(h.prompts.dialogs.size(), 1u);
    EXPECT_EQ(h.prompts.dialogs[0].state.Title, "Browse");
    EXPECT_EQ(S(path->text()), "/w/site/pics/b.gif");
    EXPECT_EQ(S(rel->text()), "pics/b.gif");
    wiz.ok();
    EXPECT_EQ(Text(doc), "<T NAME=Ann BORDER SIZE=3 SRC=\"pics/b.gif\"></T>");

    // Cleared "Use Relative": the path as typed, backslashes included.
    app::ShowWizard<TestWiz>();
    // path and rel are still valid, because OK hides this wizard and does not destroy it.
    path->setText("C:\\web\\b.gif");
    wiz.image->useRelativeBox()->setChecked(false);
    doc->target().SetText("");
    wiz.ok();
    EXPECT_EQ(Text(doc), "<T NAME=Ann BORDER SIZE=3 SRC=\"C:\\web\\b.gif\"></T>");

    // A cancelled dialog empties the path field too.
    app::ShowWizard<TestWiz>();
    QTest::mouseClick(wiz.image->browseButton(), Qt::LeftButton);
    EXPECT_EQ(path->text(), "");
    EXPECT_EQ(rel->text(), "");
}

TEST_F(WizardFrame, OkInsertsIntoTheDocumentActiveAtThatMomentOrNowhere) {
    TestWiz& wiz = app::ShowWizard<TestWiz>();
    frmNotePad* first = h.active();
    h.main().action("mnuFNew")->trigger();
    frmNotePad* second = h.active();
    ASSERT_NE(first, second);
    // The second document became active after the wizard was shown, and the text goes there: the
    // target is looked up when OK is pressed.
    wiz.ok();
    EXPECT_EQ(Text(first), "");
    EXPECT_EQ(Text(second), "<T NAME=Ann BORDER SIZE=3></T>");

    for (frmNotePad* w : h.windows()) w->Discard();
    AppHarness::Settle();
    ASSERT_EQ(h.active(), nullptr);
    app::ShowWizard<TestWiz>();
    wiz.image->pathEdit()->setText("/w/a.gif");
    // With no document there is no base, so the relative field repeats the full path.
    EXPECT_EQ(S(wiz.image->relativeEdit()->text()), "/w/a.gif");
    wiz.ok();
    // OK with no document open inserts nothing but still follows the row and hides the wizard.
    EXPECT_EQ(app::StateOf("TestWiz"), WizardState::Hidden);
}

TEST_F(WizardFrame, HelpButtonOpensItsPageAndF1TheHelpFile) {
    // The row's name is what StateOf looks up, and this one is expected to lead to the page
    // Script.html.
    nextRow = {"Scriptfrm1", "Script Lang", AfterOk::Hide, AfterCancel::Unload, true};
    TestWiz& wiz = app::ShowWizard<TestWiz>();
    // The browser is set before the click, as the recorded launch must carry this program.
    h.editor().Programs().BrowserPath = "/usr/bin/browser";
    QTest::mouseClick(wiz.findChild<QPushButton*>("Help"), Qt::LeftButton);
    // back() on an empty list is undefined, so the test stops here if nothing was launched.
    ASSERT_FALSE(h.launcher.launches.empty());
    EXPECT_EQ(h.launcher.launches.back().program, "/usr/bin/browser");
    EXPECT_EQ(h.launcher.launches.back().argument,
              HelpPageAddress(h.editor().paths(), "Script.html"));
    EXPECT_EQ(app::StateOf("Scriptfrm1"), WizardState::Shown);

    const int before = helpFileRuns;
    // The key goes to a field inside the wizard, so F1 has to work wherever the focus is and must
    // leave the wizard open.
    QTest::keyClick(wiz.name, Qt::Key_F1);
    EXPECT_EQ(helpFileRuns, before + 1);
    EXPECT_EQ(app::StateOf("Scriptfrm1"), WizardState::Shown);
}

// With this single member as the whole output, the inserted text is exactly what the bound combo
// box held.
struct ComboFields {
    std::string Bound;
};

// A wizard laid out in one order and built in another, with one combo box through bind() and one
// made editable by the form itself.
class ScrambledWiz : public app::Wizard<ComboFields> {
public:
    ScrambledWiz()
        : Wizard(
              WizardRow{"ScrambledWiz", "Scrambled", AfterOk::Hide, AfterCancel::Unload, false}) {
        auto* g = new QGridLayout(this);
        // Qt's Tab order follows creation unless it is set. The controls are made as Cancel, OK,
        // Plain, Bound, Last, First, nearly the reverse of the grid, so the expected order cannot
        // come about by itself.
        QPushButton* cancel = cancelButton();
        QPushButton* ok = okButton();
        ok->setDefault(false);  // Enter in a field presses nothing here
        ok->setAutoDefault(false);
        plain = new QComboBox(this);
        plain->setObjectName("Plain");
        // This box is not passed to bind, so whatever keeps typed text unchanged has to reach it
        // in some other way.
        plain->setEditable(true);
        bound = new QComboBox(this);
        bound->setObjectName("Bound");
        bound->setEditable(true);
        bind(bound, &ComboFields::Bound);
        auto* last = new QLineEdit(this);
        last->setObjectName("Last");
        auto* first = new QLineEdit(this);
        first->setObjectName("First");
        g->addWidget(first, 0, 0);
        g->addWidget(last, 0, 1);
        g->addWidget(bound, 1, 0);
        g->addWidget(plain, 1, 1);
        g->addWidget(ok, 2, 0);
        g->addWidget(cancel, 2, 1);
    }
    QComboBox* plain;
    QComboBox* bound;

protected:
    std::string compose(const ComboFields& f) override { return f.Bound; }
};

TEST_F(WizardFrame, TabFollowsTheLayoutWhateverTheOrderTheControlsWereMadeIn) {
    ScrambledWiz& wiz = app::ShowWizard<ScrambledWiz>();
    const QStringList names = test::TabNames(&wiz);
    // Row by row and left to right through the grid, whatever the order of creation.
    EXPECT_EQ(names, QStringList({"First", "Last", "Bound", "Plain", "OK", "Cancel"}))
        << names.join(' ').toStdString();
    test::ExpectTabFollowsTheLayout(&wiz);
}

TEST_F(WizardFrame, ComboBoxesKeepTheTextAsTypedThroughFocusLossAndEnter) {
    const struct {
        QStringList items;
        QString typed;
    } cases[] = {
        {{"", "NetScape", "Microsoft"}, "netscape"},  // no case-blind match
        {{"a.htm"}, "a.ht"},                          // no completion of a prefix
        {{"C:\\web\\a.gif"}, "C:"},
        {{"", "_blank", "_top"}, "_TOP"},
        {{"_top", "x"}, "_top"},  // equal to an entry: still not chosen from the list
    };
    ScrambledWiz& wiz = app::ShowWizard<ScrambledWiz>();
    // Losing the focus is part of what is tested, and focus moves need an active window.
    QApplication::setActiveWindow(&wiz);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&wiz));
    for (QComboBox* box : {wiz.bound, wiz.plain}) {
        for (const auto& c : cases) {
            box->clear();
            box->addItems(c.items);
            // The last entry is made current and then its text cleared, so the box has a current
            // entry it could wrongly fall back to when the focus leaves.
            box->setCurrentIndex(c.items.size() - 1);
            box->clearEditText();
            int chosen = 0;
            // textActivated is sent when the user picks an entry, so the count must stay 0 even
            // for "_top", which equals one. The connection is cut at the end of the pass because
            // the lambda refers to that pass's chosen.
            auto counting =
                QObject::connect(box, &QComboBox::textActivated, [&chosen] { ++chosen; });
            box->setFocus(Qt::TabFocusReason);
            QTest::keyClicks(box, c.typed);
            EXPECT_EQ(box->currentText().toStdString(), c.typed.toStdString())
                << box->objectName().toStdString();
            // An editable combo box in Qt may by default add the typed text as an item on Return;
            // the count check below catches that.
            QTest::keyClick(box, Qt::Key_Return);
            EXPECT_EQ(box->currentText().toStdString(), c.typed.toStdString())
                << box->objectName().toStdString();
            QTest::keyClick(box, Qt::Key_Tab);
            // Without this check a Tab that stayed in the box would let the focus-loss test pass
            // unnoticed.
            EXPECT_NE(QApplication::focusWidget(), box);
            EXPECT_EQ(box->currentText().toStdString(), c.typed.toStdString())
                << box->objectName().toStdString();
            EXPECT_EQ(box->count(), c.items.size());
            EXPECT_EQ(chosen, 0) << c.typed.toStdString();
            QObject::disconnect(counting);
        }
    }
    // Choosing from the list still fills the text.
    wiz.bound->setFocus();
    // The box still holds the last case's entries, "_top" and "x", so Down from index 0 arrives at
    // "x".
    wiz.bound->setCurrentIndex(0);
    QTest::keyClick(wiz.bound, Qt::Key_Down);
    EXPECT_EQ(wiz.bound->currentText(), "x");
    // The text differs from an entry just in case, and OK must insert it as written, not as the
    // entry "_top".
    wiz.bound->setEditText("_TOP");
    wiz.ok();
    EXPECT_EQ(Text(h.active()), "_TOP");
}

}  // namespace
}  // namespace tessary
