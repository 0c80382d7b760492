// The recent-files list: what the store holds after opens and saves, and what the menus show.
#include "core/shell/recent_files.h"

#include <gtest/gtest.h>

#include "core/documents/file_io.h"
#include "fakes/fake_editor.h"

namespace tessary {
namespace {

using test::EditorHarness;
using Strings = std::vector<std::string>;

// Checks the recent-files list in the places where it shows: the numbered values in the settings
// store, the list Recent() gives, and the menus of the main window and the document windows. Names
// join the list through the Open and Save As dialogs or directly through AddRecentFile, and the
// menus must follow. Stored reads one value, counted from 1, and gives "<missing>" for one that
// was never set, which differs from one set to an empty string.
std::string Stored(EditorHarness& h, int k) {
    return h.settings.Get(kRecentSection, "RecentFile" + std::to_string(k)).value_or("<missing>");
}

// Opens the file through File › Open, as the user would.
void OpenThroughDialog(EditorHarness& h, const std::string& path) {
    // The answer must be queued before the call, which takes it while it runs.
    h.prompts.files.push_back(path);
    h.editor->ChooseAndOpenFile();
}

TEST(RecentFiles, FiveOpensKeepTheLastFourMostRecentFirst) {
    EditorHarness h;
    h.editor->StartUp("");
    Strings paths;
    for (const char* n : {"a.htm", "b.htm", "c.htm", "d.htm", "e.htm"}) {
        paths.push_back(h.Path(n));
        // The files must exist, because a name whose file does not open is not listed.
        ASSERT_EQ(WriteFileSafely(paths.back(), n), "");
        OpenThroughDialog(h, paths.back());
    }
    EXPECT_EQ(Stored(h, 1), paths[4]);
    EXPECT_EQ(Stored(h, 2), paths[3]);
    EXPECT_EQ(Stored(h, 3), paths[2]);
    // After five opens the places hold e, d, c and b; a.htm has dropped out, and no fifth value is
    // written.
    EXPECT_EQ(Stored(h, 4), paths[1]);
    EXPECT_EQ(Stored(h, 5), "<missing>");
    const Strings shown{paths[4], paths[3], paths[2], paths[1]};
    EXPECT_EQ(h.ui.mainRecent, shown);
    for (auto* w : h.ui.Open()) EXPECT_EQ(w->recent, shown) << w->caption;
}

TEST(RecentFiles, AListedNameKeepsItsPlaceButAnotherLetterCaseIsANewEntry) {
    EditorHarness h;
    h.editor->StartUp("");
    const std::string one = h.Path("one.htm"), two = h.Path("two.htm");
    h.editor->Recent().AddRecentFile(one);
    h.editor->Recent().AddRecentFile(two);
    EXPECT_TRUE(h.editor->Recent().IsInRecentFiles(two));
    EXPECT_FALSE(h.editor->Recent().IsInRecentFiles(h.Path("TWO.htm")));

    // Save As under the most recent name adds nothing.
    h.prompts.files = {two};
    h.editor->SaveActiveDocumentAs();
    // The new document's bytes on disk prove that the save took place, so the unchanged list below
    // is not due to a failed save.
    EXPECT_EQ(ReadWholeFile(two).bytes, "\r\n");
    EXPECT_EQ(h.editor->Recent().Stored(), (Strings{two, one}));

    // An older entry saved again is not moved to the top either.
    h.prompts.files = {one};
    h.editor->SaveActiveDocumentAs();
    EXPECT_EQ(h.editor->Recent().Stored(), (Strings{two, one}));

    // Names are compared with their letter case, so this is a third entry at the top.
    h.prompts.files = {h.Path("TWO.htm")};
    h.editor->SaveActiveDocumentAs();
    EXPECT_EQ(h.editor->Recent().Stored(), (Strings{h.Path("TWO.htm"), two, one}));
    EXPECT_EQ(h.ui.mainRecent, h.editor->Recent().Stored());
}

TEST(RecentFiles, AnEmptyStoreShowsNothingAndANewWindowListsTheFilesAtOnce) {
    EditorHarness h;
    h.editor->StartUp("");
    EXPECT_TRUE(h.ui.mainRecent.empty());
    EXPECT_TRUE(h.Active()->recent.empty());
    h.editor->NewDocument();
    EXPECT_TRUE(h.Active()->recent.empty());

    // AddRecentFile takes the name as given; no file is written for it here.
    h.editor->Recent().AddRecentFile("/w/x.htm");
    h.editor->Recent().AddRecentFile("/w/y.htm");
    h.editor->NewDocument();
    EXPECT_EQ(h.Active()->recent, (Strings{"/w/y.htm", "/w/x.htm"}));
}

TEST(RecentFiles, JunkInTheStoreIsShownAsItStandsAndBreaksNothing) {
    EditorHarness h;
    const std::string odd = "  \"quoted\" & $(rm -rf ~); \t\x01\xff";
    // The values must be set before StartUp, which fills the menus from the store.
    h.settings.Set(kRecentSection, "RecentFile1", odd);
    h.settings.Set(kRecentSection, "RecentFile2", "");
    h.settings.Set(kRecentSection, "RecentFile3", std::string(100000, 'z'));
    h.editor->StartUp("");
    // An empty value after the first is still an entry; the missing fourth ends the list.
    EXPECT_EQ(h.ui.mainRecent, (Strings{odd, "", std::string(100000, 'z')}));
    EXPECT_EQ(h.Active()->recent, h.ui.mainRecent);

    // The empty second entry is not moved down; the rest rotate as usual.
    h.editor->Recent().AddRecentFile("/w/new.htm");
    EXPECT_EQ(Stored(h, 1), "/w/new.htm");
    EXPECT_EQ(Stored(h, 2), odd);
    // The long name stands twice: it is copied from place 3 to place 4, but the empty place 2 is
    // not copied over place 3, which keeps its old value.
    EXPECT_EQ(Stored(h, 3), std::string(100000, 'z'));
    EXPECT_EQ(Stored(h, 4), std::string(100000, 'z'));

    // An empty first entry means no list: the menus stay as they were.
    h.settings.Set(kRecentSection, "RecentFile1", "");
    // Cleared by hand, so that a refresh that went on to places 2 to 4 would show.
    h.ui.mainRecent.clear();
    h.editor->Recent().RefreshRecentFileMenus();
    EXPECT_TRUE(h.ui.mainRecent.empty());
}

TEST(RecentFiles, OnlyAFileThatOpenedJoinsTheList) {
    EditorHarness h;
    h.editor->StartUp("");
    OpenThroughDialog(h, h.Path("missing.htm"));
    EXPECT_EQ(h.prompts.LastMessage(), "Can't open file: " + h.Path("missing.htm"));
    EXPECT_EQ(Stored(h, 1), "<missing>");
}

}  // namespace
}  // namespace tessary
