// The HTML5 menu's dialogs as the user meets them, offscreen: the page skeleton, video and audio,
// the responsive image and the named character picker.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QRadioButton>
#include <QTest>
#include <QTreeWidget>
#include <fstream>
#include <sstream>

#include "app/analysis/viewproform.h"
#include "app/dialog_checks.h"
#include "app/insertion/named_chars_frm.h"
#include "app/wizards/html5_wizards.h"
#include "app/wizards/wizard_test_util.h"
#include "core/insertion/named_characters.h"

namespace tessary {
namespace {

using namespace test;
constexpr const char* kSkeleton = "PageSkeletonWiz";
constexpr const char* kMedia = "MediaWiz";
constexpr const char* kImage = "ResponsiveImageWiz";
constexpr const char* kChars = "NamedCharsfrm";

// Goes through the menu action, so a missing entry fails by name, and then lets pending events
// settle. The ASSERT ends only this helper; the callers check for themselves that the form is
// there.
void Show(AppHarness& h, const char* item) {
    QAction* a = h.active()->action(item);
    ASSERT_NE(a, nullptr) << item;
    a->trigger();
    AppHarness::Settle();
}

QCheckBox* Box(const char* wizard, const char* name) {
    return Control<QCheckBox>(wizard, name);
}

// Binary mode keeps CR LF and bytes beyond ASCII as they are on disk. A file that cannot be opened
// gives an empty string.
std::string FileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The dialogs are not closed between entries, so the later ones are checked while the earlier ones
// are still showing.
TEST(Html5Forms, EachEntryShowsItsDialogWithItsTitleTabOrderAndNames) {
    const struct {
        const char* item;
        const char* dialog;
        const char* title;
    } entries[] = {
        {"pageskeletonmnu", kSkeleton, "HTML5 Page Skeleton"},
        {"mediamnu", kMedia, "Video and Audio"},
        {"responsiveimgmnu", kImage, "Responsive Image"},
        {"namedcharsmnu", kChars, "Named Characters"},
    };
    AppHarness h;
    for (const auto& e : entries) {
        Show(h, e.item);
        // Stops the test before the lines below use a form that did not appear.
        ASSERT_EQ(app::StateOf(e.dialog), app::WizardState::Shown) << e.item;
        EXPECT_EQ(Wizard(e.dialog)->windowTitle(), e.title);
        ExpectTabFollowsTheLayout(Wizard(e.dialog));
        ExpectNamedControls(Wizard(e.dialog));
    }
}

// The skeleton declares UTF-8, so a Windows-1252 document that takes it in must change its
// encoding too; otherwise the saved bytes would contradict the charset in the page.
TEST(PageSkeletonForm, FindWritesRelativeFilesAndAWindows1252DocumentSavesAsUtf8) {
    AppHarness h;
    // A Windows-1252 file with characters beyond ASCII.
    std::filesystem::create_directories(h.Path("site"));
    const std::string path = h.Path("site/index.htm");
    // In Windows-1252 the byte E9 is an e with acute accent and 80 is the euro sign. The temporary
    // stream closes at the end of this statement, so the file is complete before it is opened.
    std::ofstream(path, std::ios::binary) << "caf\xE9 \x80";
    h.editor().OpenDocumentFile(path);
    ASSERT_EQ(h.active()->document().Encoding(), kWindows1252);
    ASSERT_EQ(Text(h), "caf\xC3\xA9 \xE2\x82\xAC");
    // The whole text is selected so that the skeleton takes it into its body.
    h.active()->target().SetSelection(0, Pos(Text(h).size()));
    // The properties form is opened before the change, so its encoding box can be seen to follow a
    // document that changes under it.
    Show(h, "Profrmmnu");
    viewproform* props = viewproform::Loaded();
    ASSERT_NE(props, nullptr);
    EXPECT_EQ(props->encodingBox()->currentText(), "Windows-1252");

    Show(h, "pageskeletonmnu");
    auto* w = Wizard<app::PageSkeletonWiz>(kSkeleton);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(Control<QLineEdit>(kSkeleton, "Lang")->text(), "en");
    EXPECT_TRUE(Box(kSkeleton, "DeclareUtf8")->isChecked());
    EXPECT_TRUE(Control<QPushButton>(kSkeleton, "OK")->isDefault());
    Type(kSkeleton, "Title", "Caf\xC3\xA9");
    // The paths are handed out in the order of the two clicks below. The document lies in site, so
    // the first becomes css/main.css, while the second lies outside that folder and needs a
    // leading "../".
    h.prompts.files = {h.Path("site/css/main.css"), h.Path("js/app.js")};
    w->styleSheet()->browseButton()->click();
    w->script()->browseButton()->click();
    EXPECT_EQ(w->styleSheet()->relativeEdit()->text(), "css/main.css");
    EXPECT_EQ(w->script()->relativeEdit()->text(), "../js/app.js");
    Click(kSkeleton, "OK");
    EXPECT_EQ(app::StateOf(kSkeleton), app::WizardState::Hidden);
    EXPECT_EQ(Text(h),
              "<!DOCTYPE html>\r\n<html lang=\"en\">\r\n<head>\r\n<meta charset=\"utf-8\">\r\n"
              "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\r\n"
              "<title>Caf\xC3\xA9</title>\r\n<link rel=\"stylesheet\" href=\"css/main.css\">\r\n"
              "<script src=\"../js/app.js\" defer></script>\r\n</head>\r\n<body>\r\n"
              "caf\xC3\xA9 \xE2\x82\xAC\r\n</body>\r\n</html>");
    // The encoding row follows, and the save writes UTF-8: the old text means what it meant.
    EXPECT_EQ(h.active()->document().Encoding(), kUtf8);
    EXPECT_EQ(props->encodingBox()->currentText(), "UTF-8");
    h.editor().SaveActiveDocument();
    // The file holds one CR LF more than the document text, because the save ends the last line.
    EXPECT_EQ(FileBytes(path), Text(h) + "\r\n");
    // Looks for the literal bytes of the old text, since the comparison above would also pass if
    // document and file were both altered in the same way.
    EXPECT_NE(FileBytes(path).find("<body>\r\ncaf\xC3\xA9 \xE2\x82\xAC\r\n</body>"),
              std::string::npos);
}

// Fills the form for a video first, then switches the same form to audio to see which of the
// entries still reach the text.
TEST(MediaForm, SourcesTypedAndGuessedTracksAndTheVideoFieldsOutOfReachForAudio) {
    AppHarness h;
    // The document is saved so that the media paths can be made relative to its folder. Its
    // selected text ends up inside the element, after the sources and the track.
    SavedDocument(h, "See the film.", "See the film.");
    Show(h, "mediamnu");
    auto* w = Wizard<app::MediaWiz>(kMedia);
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(Control<QRadioButton>(kMedia, "Video")->isChecked());
    EXPECT_TRUE(Box(kMedia, "Controls")->isChecked());
    EXPECT_EQ(Control<QComboBox>(kMedia, "Kind1")->currentText(), "captions");
    EXPECT_EQ(Control<QComboBox>(kMedia, "Kind2")->currentText(), "subtitles");
    // These answer the four browse clicks below in turn: first source, third source, first track,
    // poster. The second source stays empty and leaves no line in the result.
    h.prompts.files = {h.Path("site/media/a.webm"), h.Path("site/media/a.mkv"),
                       h.Path("site/en.vtt"), h.Path("site/img/poster.jpg")};
    // The row accessors count from 0 while the control names count from 1, so source(0) goes with
    // Type1 and track(0) with Kind1.
    w->source(0)->browseButton()->click();
    w->source(2)->browseButton()->click();
    w->track(0)->browseButton()->click();
    w->poster()->browseButton()->click();
    // A type typed in is kept as typed, an unknown extension gets none.
    Control<QComboBox>(kMedia, "Type1")->setEditText("video/webm; codecs=vp9");
    Type(kMedia, "SrcLang1", "en");
    Type(kMedia, "Label1", "English");
    Type(kMedia, "Width", "640");
    Box(kMedia, "Muted")->setChecked(true);
    Click(kMedia, "OK");
    // The typed type replaces what the .webm extension would give, and .mkv is written without
    // one. Height was never filled, so width stands alone.
    EXPECT_EQ(Text(h),
              "<video width=\"640\" poster=\"img/poster.jpg\" controls muted>\r\n"
              "<source src=\"media/a.webm\" type=\"video/webm; codecs=vp9\">\r\n"
              "<source src=\"media/a.mkv\">\r\n"
              "<track kind=\"captions\" src=\"en.vtt\" srclang=\"en\" label=\"English\">\r\n"
              "See the film.\r\n</video>");

    // Audio: poster, size and playsinline cannot be reached and are not written.
    DocumentWith(h, "");
    Show(h, "mediamnu");
    // Muted is still checked from the video and is written again below, while the width and the
    // poster given there must not appear.
    Control<QRadioButton>(kMedia, "Audio")->setChecked(true);
    EXPECT_FALSE(Control<QLineEdit>(kMedia, "Width")->isEnabled());
    EXPECT_FALSE(w->poster()->pathEdit()->isEnabled());
    w->source(0)->pathEdit()->setText(QString::fromStdString(h.Path("site/song.ogg")));
    Control<QComboBox>(kMedia, "Type1")->setEditText("");
    // The third source and the first track still hold files from the video and are emptied, so
    // that the song is the only child of the audio element.
    w->source(2)->pathEdit()->clear();
    w->track(0)->pathEdit()->clear();
    Click(kMedia, "OK");
    // The first type was emptied after the path was set, so audio/ogg is derived from the .ogg
    // extension. The document is empty and there is no inner text to keep.
    EXPECT_EQ(Text(h),
              "<audio controls muted>\r\n<source src=\"song.ogg\" type=\"audio/ogg\">\r\n"
              "</audio>");
}

// Each refusal must leave the entries in place, because every later step corrects a single field
// and presses OK again.
TEST(ResponsiveImageForm, RefusalsKeepTheDialogOpenAndDecorativeGivesAnEmptyAlt) {
    AppHarness h;
    SavedDocument(h, "x", "");
    Show(h, "responsiveimgmnu");
    auto* w = Wizard<app::ResponsiveImageWiz>(kImage);
    ASSERT_NE(w, nullptr);
    h.prompts.files = {h.Path("site/img/a-480.jpg"), h.Path("site/img/a-800.jpg")};
    w->candidate(0)->browseButton()->click();
    w->candidate(1)->browseButton()->click();
    // A width beside a density cannot share one srcset. This pair is left wrong on purpose for the
    // second refusal.
    Type(kImage, "Descriptor1", "480w");
    Type(kImage, "Descriptor2", "2x");

    // No alt text: refused, nothing inserted, the dialog stays with its entries.
    Click(kImage, "OK");
    // Both mistakes are present at this OK, and the message is the one about the alt text; the
    // descriptors are reported once Alt is filled.
    EXPECT_EQ(h.prompts.LastMessage(), kAltMissing);
    EXPECT_EQ(h.prompts.messages.back().title, "Responsive Image");
    EXPECT_EQ(app::StateOf(kImage), app::WizardState::Shown);
    Type(kImage, "Alt", "A bay");
    Click(kImage, "OK");
    EXPECT_EQ(h.prompts.LastMessage(), kMixedDescriptors);
    // Two refused attempts have left the document as it was.
    EXPECT_EQ(Text(h), "x");
    EXPECT_EQ(app::StateOf(kImage), app::WizardState::Shown);

    Type(kImage, "Descriptor2", "800w");
    Type(kImage, "Sizes", "(max-width: 600px) 480px, 800px");
    Box(kImage, "Lazy")->setChecked(true);
    Control<QComboBox>(kImage, "Decoding")->setCurrentText("async");
    Click(kImage, "OK");
    // The first candidate serves as src and is listed again in srcset. Nothing was selected, so
    // the tag goes in after "x" without replacing it.
    EXPECT_EQ(Text(h),
              "x<img src=\"img/a-480.jpg\" srcset=\"img/a-480.jpg 480w, img/a-800.jpg 800w\" "
              "sizes=\"(max-width: 600px) 480px, 800px\" alt=\"A bay\" loading=\"lazy\" "
              "decoding=\"async\">");
    EXPECT_EQ(app::StateOf(kImage), app::WizardState::Hidden);

    // Decorative: the alt text cannot be typed and an empty one is written; a source with a file
    // makes a picture.
    DocumentWith(h, "");
    Show(h, "responsiveimgmnu");
    // Alt still holds "A bay" from the first image, so the empty alt written below shows that this
    // box overrides the text.
    Box(kImage, "Decorative")->setChecked(true);
    EXPECT_FALSE(Control<QLineEdit>(kImage, "Alt")->isEnabled());
    // The form kept its entries from the first image. Sizes, Lazy and Decoding are reset here so
    // that their attributes do not return.
    Type(kImage, "Sizes", "");
    Box(kImage, "Lazy")->setChecked(false);
    Control<QComboBox>(kImage, "Decoding")->setCurrentIndex(0);
    // Only the path is emptied and Descriptor2 keeps 800w: a candidate without a file is left out
    // together with its descriptor.
    w->candidate(1)->pathEdit()->clear();
    Type(kImage, "Media1", "(min-width: 800px)");
    w->source(0)->pathEdit()->setText(QString::fromStdString(h.Path("site/img/a.webp")));
    Click(kImage, "OK");
    // No type was entered for the source, so image/webp comes from the .webp extension. The
    // remaining candidate becomes the img inside the picture.
    EXPECT_EQ(Text(h),
              "<picture>\r\n<source media=\"(min-width: 800px)\" type=\"image/webp\" "
              "srcset=\"img/a.webp\">\r\n<img src=\"img/a-480.jpg\" srcset=\"img/a-480.jpg 480w\" "
              "alt=\"\">\r\n</picture>");
}

// Reads column 1 of the first n rows, top down. With fewer rows the list comes back shorter, so a
// comparison fails cleanly instead of reading a row that is not there.
std::vector<std::string> Shown(int n) {
    QTreeWidget* t = Control<QTreeWidget>(kChars, "Results");
    std::vector<std::string> out;
    for (int i = 0; i < n && i < t->topLevelItemCount(); ++i)
        out.push_back(app::S(t->topLevelItem(i)->text(1)));
    return out;
}

// The form stays open after an insertion, so one document collects the results of all steps and
// "want" grows with it. A wrong or doubled insertion therefore shows at the step that made it.
TEST(NamedCharsForm, SearchInsertAsChosenAndTheChoiceIsRemembered) {
    AppHarness h;
    DocumentWith(h, "");
    Show(h, "namedcharsmnu");
    auto* w = Wizard<app::NamedCharsfrm>(kChars);
    ASSERT_NE(w, nullptr);
    // Nothing has been searched for yet, so this counts the unfiltered list and changes whenever
    // the character table does.
    EXPECT_EQ(w->results()->topLevelItemCount(), 2125);
    EXPECT_TRUE(Control<QRadioButton>(kChars, "AsReference")->isChecked());

    // The order of the rows matters: an exact name in the same case comes first, so "not" gives
    // &not; before &Not; and &notin;. A leading ampersand is accepted, and a character typed
    // itself finds its name.
    const struct {
        const char* typed;
        std::vector<std::string> first;
        const char* inserted;  // by Enter in the search field
    } cases[] = {
        {"not", {"&not;", "&Not;", "&notin;"}, "&not;"},
        {"notin", {"&notin;", "&notinE;"}, "&notin;"},
        {"&amp", {"&amp;", "&AMP;"}, "&amp;"},
        {"\xC3\xA9", {"&eacute;"}, "&eacute;"},
    };
    std::string want;
    for (const auto& c : cases) {
        // The text of the previous case is still in the field and would run together with the new
        // keys.
        w->search()->clear();
        // QTest types ASCII keys only; the character comes as an input method puts it.
        const QString typed = QString::fromUtf8(c.typed);
        // The two encodings give equal bytes for ASCII text only. An accented e is E9 in Latin-1
        // but C3 A9 in UTF-8, so it takes the other branch.
        if (typed.toLatin1() == QByteArray(c.typed))
            QTest::keyClicks(w->search(), typed);
        else
            w->search()->insert(typed);
        // Compares just as many rows as the case lists; further matches may follow them.
        EXPECT_EQ(Shown(int(c.first.size())), c.first) << c.typed;
        QApplication::setActiveWindow(w);
        // Return has to come from the search field with no row chosen by hand, so the first match
        // is what it inserts.
        w->search()->setFocus();
        QTest::keyClick(w->search(), Qt::Key_Return);
        want += c.inserted;
        EXPECT_EQ(Text(h), want) << c.typed;
        EXPECT_EQ(app::StateOf(kChars), app::WizardState::Shown);
    }

    // The character itself in a UTF-8 document; Windows-1252 lacks this one and gets the name.
    w->asCharacter()->setChecked(true);
    h.active()->document().SetEncoding(kUtf8);
    w->search()->setText("notin");
    Click(kChars, "OK");
    want += "\xE2\x88\x89";
    EXPECT_EQ(Text(h), want);
    // Row and choice stay the same and only the encoding changes, which shows that the form looks
    // at the document at each insertion.
    h.active()->document().SetEncoding(kWindows1252);
    Click(kChars, "OK");
    want += "&notin;";
    EXPECT_EQ(Text(h), want);
    // A double click on a row inserts it, and so does Enter on a row, once.
    w->search()->setText("not");
    // The list has just been filtered anew, and the click position below is taken from where its
    // first row is laid out.
    AppHarness::Settle();
    QTreeWidgetItem* notSign = w->results()->topLevelItem(0);
    QWidget* rows = w->results()->viewport();
    const QPoint at = w->results()->visualItemRect(notSign).center();
    // A real double click begins with a single one, so both are sent. One added sign shows that
    // the pair inserts once.
    QTest::mouseClick(rows, Qt::LeftButton, {}, at);
    QTest::mouseDClick(rows, Qt::LeftButton, {}, at);
    // Windows-1252 does have the not sign, so here the character goes in and not its name.
    want += "\xC2\xAC";
    EXPECT_EQ(Text(h), want);
    w->results()->setCurrentItem(w->results()->topLevelItem(2));  // notin
    w->results()->setFocus();
    QTest::keyClick(w->results(), Qt::Key_Return);
    want += "&notin;";  // the Windows-1252 document lacks it
    EXPECT_EQ(Text(h), want);

    // Read while the form is still open: the choice is already stored, with 1 standing for the
    // character, and does not wait for the form to close.
    EXPECT_EQ(h.settings.Get(kNamedCharactersSection, kInsertCharacterKey), "1");
    Click(kChars, "Cancel");
    EXPECT_EQ(app::StateOf(kChars), app::WizardState::Hidden);
}

// Stores the choice before the form is first shown, as an earlier run would have left it. Changing
// the button afterwards is stored at once, with no OK in between.
TEST(NamedCharsForm, TheRememberedChoiceHoldsAtTheNextRun) {
    AppHarness h;
    RememberCharacterForm(h.settings, CharacterForm::Character);
    Show(h, "namedcharsmnu");
    EXPECT_TRUE(Control<QRadioButton>(kChars, "AsCharacter")->isChecked());
    Control<QRadioButton>(kChars, "AsReference")->setChecked(true);
    EXPECT_EQ(RememberedCharacterForm(h.settings), CharacterForm::Reference);
}

}  // namespace
}  // namespace tessary
