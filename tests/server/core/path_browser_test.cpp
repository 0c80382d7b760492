/*
 * Drives Quorlin32::PathBrowser through a scripted picker instead of a real window, and checks the
 * text that several kinds of AutomationValue turn into. PathBrowser hands its state to Show and
 * then blocks in WaitUntilDone, where the test's script ends the dialog with PathBrowserOk or
 * PathBrowserCancel. With no picker the call answers with its starting directory.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "server/core/automation_value.h"
#include "server/core/quorlin32.h"

namespace quorlin {
namespace {

// A picker whose "user" acts while PathBrowser waits.
class ScriptedPicker : public DirectoryPicker {
public:
    std::vector<std::string> titles;
    std::string startSeenAtShow;
    std::function<void(PathBrowserState&)> user;
    void SetTitle(std::string_view c) override { titles.emplace_back(c); }
    void Show(PathBrowserState& s) override {
        startSeenAtShow = s.StartingDirectory;
        state = &s;
    }
    void WaitUntilDone(const PathBrowserState& s) override {
        if (user) user(*state);
        // The script has to end the dialog before it returns; nothing else in this picker sets
        // Done.
        EXPECT_TRUE(s.Done);
    }
    // Kept from Show because WaitUntilDone gets the state as const, while the script must change
    // it.
    PathBrowserState* state = nullptr;
};

TEST(QuorlinPathBrowser, OkReturnsThePathBoxAndCancelTheStartingDirectory) {
    ScriptedPicker picker;
    Quorlin32 q(nullptr, &picker);

    picker.user = [](PathBrowserState& s) { PathBrowserOk(s, "/srv/web"); };
    EXPECT_EQ(q.PathBrowser("/srv/web", "Pick a folder"), "/srv/web");
    // One call sets the title twice, so its caption is recorded twice.
    EXPECT_EQ(picker.titles, (std::vector<std::string>{"Pick a folder", "Pick a folder"}));
    EXPECT_EQ(picker.startSeenAtShow, "/srv/web");

    picker.user = [](PathBrowserState& s) { PathBrowserOk(s, "typed, not checked"); };
    EXPECT_EQ(q.PathBrowser("/srv/web", "t"), "typed, not checked");

    picker.user = [](PathBrowserState& s) { PathBrowserCancel(s); };
    EXPECT_EQ(q.PathBrowser("/does/not/exist", "t"), "/does/not/exist");
    EXPECT_EQ(q.pathBrowserState().ChosenPath, "/does/not/exist");
}

TEST(QuorlinPathBrowser, WithoutAWindowReturnsTheStartingDirectory) {
    Quorlin32 q;
    EXPECT_EQ(q.PathBrowser("/home", "x"), "/home");
}

TEST(AutomationValue, TextForms) {
    EXPECT_EQ(TextForm(AutomationValue{}), "");
    EXPECT_EQ(TextForm(true), "True");
    EXPECT_EQ(TextForm(false), "False");
    EXPECT_EQ(TextForm(std::int64_t(-42)), "-42");
    // The largest 64-bit unsigned value would print as -1 if it passed through a signed type.
    EXPECT_EQ(TextForm(std::uint64_t(18446744073709551615ull)), "18446744073709551615");
    EXPECT_EQ(TextForm(0.1), "0.1");
    EXPECT_EQ(TextForm(2.5), "2.5");
    EXPECT_EQ(TextForm(1e20), "1e+20");
    EXPECT_EQ(TextForm(std::string("text")), "text");
}

}  // namespace
}  // namespace quorlin
