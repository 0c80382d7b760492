// The " Create HyperLink" and "Hyper Anchor" dialogs as the user sees them, offscreen.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QTest>
#include <fstream>

#include "app/wizards/hyperlink_wizard.h"
#include "app/wizards/wizard_test_util.h"

namespace tessary {
namespace {

using namespace test;
// Checks what the link and anchor dialogs insert and what they remember. OK hides a form with its
// texts and lists intact, while Cancel makes the next showing start from the initial contents. In
// the link dialog the URL box feeds a relative path box, and its combo lists grow as boxes lose
// the focus or a file is browsed. SavedDocument is used where a path has to be made relative, and
// an untitled document where that must be refused.
constexpr const char* kLink = "HyperLinkTxtfrm";
constexpr const char* kAnchor = "HyperAnchorfrm";

// Loads the dialog or shows the one already loaded. The pointer holds through OK and hide, but
// after Cancel it must be fetched again.
app::HyperLinkTxtfrm* ShowLink(AppHarness& h) {
    app::RunCommand("Hyperlinkmnu", h.active());
    return Wizard<app::HyperLinkTxtfrm>(kLink);
}

QComboBox* Box(const char* name) {
    return Control<QComboBox>(kLink, name);
}
QComboBox* UrlBox(app::HyperLinkTxtfrm* w) {
    return w->url()->pathCombo();
}

TEST(HyperLinkForm, FreshDialogShowsItsDefaultsAndOkWrapsInAnEmptyHref) {
    AppHarness h;
    DocumentWith(h, "a here b", "here");
    app::HyperLinkTxtfrm* w = ShowLink(h);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), " Create HyperLink");
    EXPECT_EQ(UrlBox(w)->currentText(), "http://www.example.com/");
    // The default address is only text in the edit field, not an entry of the list.
    EXPECT_EQ(UrlBox(w)->count(), 0);
    // Empty although the URL box holds an address: the URL text has not changed yet.
    EXPECT_EQ(w->url()->relativeEdit()->text(), "");
    EXPECT_TRUE(w->url()->useRelativeBox()->isChecked());
    EXPECT_EQ(Items(Box("Target")), QStringList({"", "_blank", "_self", "_parent", "_top"}));
    EXPECT_EQ(Box("Target")->currentText(), "");
    EXPECT_EQ(Items(Box("Rel")), QStringList());
    Click(kLink, "OK");
    // The relative path box is in use and empty, so the href is empty too. One of the two blanks
    // before the tag is the document's own and the other comes with the tag.
    EXPECT_EQ(Text(h), "a  <A HREF=\"\">here</A> b");
    EXPECT_EQ(app::StateOf(kLink), app::WizardState::Hidden);
}

TEST(HyperLinkForm, TypedFieldsComposeWithTheirBlanks) {
    AppHarness h;
    DocumentWith(h, "here", "here");
    app::HyperLinkTxtfrm* w = ShowLink(h);
    UrlBox(w)->setEditText("a.htm");
    EXPECT_EQ(w->url()->relativeEdit()->text(), "a.htm");
    // From here on the href is taken from the URL box itself.
    w->url()->useRelativeBox()->setChecked(false);
    Type(kLink, "Title", "T");
    Box("Target")->setEditText("_top");
    Click(kLink, "OK");
    // Title and target bring blanks of their own, so the tag is compared blank for blank,
    // including the two before its closing bracket.
    EXPECT_EQ(Text(h), " <A HREF=\"a.htm\" title=\"T\"   target=\"_top\"  >here</A>");
}

// Each box that Tab leaves adds its text to its list, with no test for duplicates or for empty
// text.
TEST(HyperLinkForm, EveryLossOfFocusAppendsTheTextToItsList) {
    AppHarness h;
    app::HyperLinkTxtfrm* w = ShowLink(h);
    QApplication::setActiveWindow(w);
    // Without an active window Tab would move no focus and nothing would be appended.
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    Box("Rel")->setEditText("next");
    // Tab through the whole dialog twice.
    UrlBox(w)->setFocus(Qt::OtherFocusReason);
    for (int round = 0; round < 2; ++round) {
        QWidget* start = QApplication::focusWidget();
        // A Tab is sent before the first comparison, because the round begins on the very widget
        // that ends it.
        do {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        } while (QApplication::focusWidget() != start);
    }
    // Two rounds give two equal entries. Rev was empty and gains two empty ones, and Target keeps
    // its five choices ahead of the two added.
    EXPECT_EQ(Items(UrlBox(w)),
              QStringList({"http://www.example.com/", "http://www.example.com/"}));
    EXPECT_EQ(Items(Box("Rel")), QStringList({"next", "next"}));
    EXPECT_EQ(Items(Box("Rev")), QStringList({"", ""}));
    EXPECT_EQ(Items(Box("Target")),
              QStringList({"", "_blank", "_self", "_parent", "_top", "", ""}));
}

TEST(HyperLinkForm, BrowseFillsTheUrlAndItsRelativeFormAndRemembersIt) {
    AppHarness h;
    SavedDocument(h);
    DocumentWith(h, "x", "x");
    app::HyperLinkTxtfrm* w = ShowLink(h);
    h.prompts.files = {h.Path("site/img/a.gif")};
    w->url()->browseButton()->click();
    EXPECT_EQ(UrlBox(w)->currentText().toStdString(), h.Path("site/img/a.gif"));
    EXPECT_EQ(w->url()->relativeEdit()->text(), "img/a.gif");
    EXPECT_EQ(h.prompts.dialogs.back().state.Title, "Browse");
    // A click made from code does not move the focus, so this entry comes from browsing and not
    // from the box being left.
    EXPECT_EQ(Items(UrlBox(w)).back().toStdString(), h.Path("site/img/a.gif"));
    Click(kLink, "OK");
    EXPECT_EQ(Text(h), " <A HREF=\"img/a.gif\">x</A>");
}

// A choice from the list has to do the same as browsing: append the path and refresh the relative
// box.
TEST(HyperLinkForm, ChoosingFromTheUrlListRemembersItAgainAndFollowsItsRelativeForm) {
    AppHarness h;
    SavedDocument(h);
    app::HyperLinkTxtfrm* w = ShowLink(h);
    QComboBox* url = UrlBox(w);
    url->addItems({h.Path("site/a.htm").c_str(), h.Path("site/pages/b.htm").c_str()});
    url->setEditText(h.Path("site/a.htm").c_str());
    EXPECT_EQ(w->url()->relativeEdit()->text(), "a.htm");
    QApplication::setActiveWindow(w);
    url->setFocus();
    // Starts on the first entry so that Down chooses the second. The key is used because Qt
    // reports a choice by the user, which a call to setCurrentIndex does not.
    url->setCurrentIndex(0);
    QTest::keyClick(url, Qt::Key_Down);
    EXPECT_EQ(url->currentText().toStdString(), h.Path("site/pages/b.htm"));
    // The chosen path was already in the list and is appended all the same, so two entries become
    // three.
    EXPECT_EQ(url->count(), 3);
    EXPECT_EQ(url->itemText(2).toStdString(), h.Path("site/pages/b.htm"));
    // The box beside it names the chosen file, so OK links to what the URL box shows.
    EXPECT_EQ(w->url()->relativeEdit()->text(), "pages/b.htm");
}

// An untitled document has no folder to relate a path to, so browsing stops with a message before
// any file dialog opens. It still clears the default address and adds an empty entry.
TEST(HyperLinkForm, BrowseOnAnUntitledDocumentRefusesAndEmptiesTheUrl) {
    AppHarness h;
    app::HyperLinkTxtfrm* w = ShowLink(h);
    w->url()->browseButton()->click();
    EXPECT_EQ(h.prompts.LastMessage(), "Save File Before Browsing");
    EXPECT_TRUE(h.prompts.dialogs.empty());
    EXPECT_EQ(UrlBox(w)->currentText(), "");
    EXPECT_EQ(Items(UrlBox(w)), QStringList({""}));
}

// Follows one form through OK, which must keep everything, and then through Cancel, which must
// bring back the first contents, lists included.
TEST(HyperLinkForm, OkKeepsTextsAndListsAndCancelRestoresTheInitialContents) {
    AppHarness h;
    DocumentWith(h, "");
    app::HyperLinkTxtfrm* w = ShowLink(h);
    UrlBox(w)->setEditText("b.htm");
    // Entries are added directly and not by moving the focus, so the exact contents of each list
    // are known.
    UrlBox(w)->addItem("b.htm");
    Type(kLink, "Name", "n");
    Box("Rev")->setEditText("made");
    Box("Rev")->addItem("made");
    Box("Target")->addItem("_top");
    Click(kLink, "OK");

    app::HyperLinkTxtfrm* again = ShowLink(h);
    EXPECT_EQ(again, w);
    EXPECT_EQ(UrlBox(w)->currentText(), "b.htm");
    EXPECT_EQ(w->url()->relativeEdit()->text(), "b.htm");
    EXPECT_EQ(Items(UrlBox(w)), QStringList({"b.htm"}));
    EXPECT_EQ(Control<QLineEdit>(kLink, "Name")->text(), "n");
    EXPECT_EQ(Box("Rev")->currentText(), "made");
    EXPECT_EQ(Items(Box("Rev")), QStringList({"made"}));
    // The five initial targets and the added _top make six; the duplicate is kept.
    EXPECT_EQ(Box("Target")->count(), 6);

    Click(kLink, "Cancel");
    EXPECT_EQ(app::StateOf(kLink), app::WizardState::NotLoaded);
    // The old pointer belongs to the form that Cancel unloaded, so the new one has to be taken
    // before its controls are read.
    w = ShowLink(h);
    EXPECT_EQ(UrlBox(w)->currentText(), "http://www.example.com/");
    EXPECT_EQ(w->url()->relativeEdit()->text(), "");
    EXPECT_EQ(UrlBox(w)->count(), 0);
    EXPECT_EQ(Control<QLineEdit>(kLink, "Name")->text(), "");
    EXPECT_EQ(Box("Rev")->currentText(), "");
    EXPECT_EQ(Box("Rev")->count(), 0);
    EXPECT_EQ(Items(Box("Target")), QStringList({"", "_blank", "_self", "_parent", "_top"}));
}

// Hiding leaves the form loaded, so the second command name must bring back the same object and
// not build another.
TEST(HyperLinkForm, ContextMenuNameShowsTheSameDialog) {
    AppHarness h;
    app::HyperLinkTxtfrm* w = ShowLink(h);
    w->hide();
    app::RunCommand("HyperLinkTxtfrm", h.active());
    EXPECT_EQ(Wizard(kLink), w);
    EXPECT_TRUE(w->isVisible());
}

TEST(HyperAnchorForm, WrapsTheSelectionKeepsTheNameAfterOkAndForgetsItAfterCancel) {
    AppHarness h;
    DocumentWith(h, "x", "x");
    app::RunCommand("hyperanchormnu", h.active());
    ASSERT_NE(Wizard(kAnchor), nullptr);
    EXPECT_EQ(Wizard(kAnchor)->windowTitle(), "Hyper Anchor");
    EXPECT_FALSE(Control<QPushButton>(kAnchor, "OK")->isDefault());
    Click(kAnchor, "OK");
    // An empty name still writes the attribute, and the selected text ends up inside the anchor.
    EXPECT_EQ(Text(h), "<A name=\"\">x</A>");

    app::RunCommand("HyperAnchorfrm", h.active());
    Type(kAnchor, "Name", "top");
    Click(kAnchor, "OK");
    // Nothing is selected after the first insertion, so the second anchor is empty and follows the
    // first.
    EXPECT_EQ(Text(h), "<A name=\"\">x</A><A name=\"top\"></A>");
    app::RunCommand("hyperanchormnu", h.active());
    EXPECT_EQ(Control<QLineEdit>(kAnchor, "Name")->text(), "top");
    Click(kAnchor, "Cancel");
    app::RunCommand("hyperanchormnu", h.active());
    // Unlike OK, Cancel drops the name, even though it had been kept from an earlier showing.
    EXPECT_EQ(Control<QLineEdit>(kAnchor, "Name")->text(), "");
}

}  // namespace
}  // namespace tessary
