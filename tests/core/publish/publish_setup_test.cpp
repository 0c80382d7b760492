// What a publish from the project manager asks before it starts and keeps after it ends, and how
// its thread's questions reach the user.
#include "core/publish/publish_setup.h"

#include <gtest/gtest.h>

#include <thread>

#include "core/documents/document.h"
#include "core/projects/project_list.h"
#include "core/publish/publish_fixture.h"
#include "core/publish/publish_relay.h"
#include "fakes/fake_prompts.h"
#include "fakes/fake_secrets.h"

namespace tessary::publish {
namespace {

// Holds the scratch folder and the fakes that PreparePublish, FinishPublish and
// SavePublishSettings work with. They last for one whole test, so messages, questions asked and
// passwords kept add up over several Prepare calls.
class PublishSetupTest : public ::testing::Test {
protected:
    // The file must be called site.publish to be found for site.tsp, the project that Prepare uses
    // by default.
    std::string Settings(const std::string& text) { return f.Write("site.publish", text); }
    // The scratch folder is passed as the start folder, against which a relative project path is
    // resolved.
    PreparedPublish Prepare(const std::string& project = "") {
        return PreparePublish(project.empty() ? f.Path("site.tsp") : project, {"index.html"},
                              f.Path(), prompts, secrets, store);
    }

    test::PublishFolder f;
    test::FakePrompts prompts;
    test::FakeSecretPrompt secrets;
    test::FakeSecretStore store;
};

TEST_F(PublishSetupTest, AProjectNeedsAFileAndSettingsFirst) {
    // No settings file exists yet either, but the answer is Stop and not NeedSettings: the unsaved
    // project is dealt with first, since settings are placed beside a project file.
    EXPECT_EQ(Prepare(kUntitledProject).Step, PreparedPublish::Next::Stop);
    EXPECT_EQ(prompts.LastMessage(), kPublishNeedsSavedProject);

    const PreparedPublish none = Prepare();
    EXPECT_EQ(none.Step, PreparedPublish::Next::NeedSettings);
    // The caller gets the path at which the settings are expected, even though nothing is there.
    // The site.tsp file does not exist either; only its path is used.
    EXPECT_EQ(none.SettingsPath, f.Path("site.publish"));

    Settings("host = h\nport = x\n");
    // Emptied so that the message checked next can only come from the broken settings.
    prompts.messages.clear();
    EXPECT_EQ(Prepare().Step, PreparedPublish::Next::NeedSettings);
    EXPECT_NE(prompts.LastMessage().find("the port \"x\" is not a number"), std::string::npos);

    Settings("host = h\nuser = u\nfolder = /w\n");
    const PreparedPublish ready = Prepare("site.tsp");  // relative to the start folder
    EXPECT_EQ(ready.Step, PreparedPublish::Next::Start);
    EXPECT_EQ(ready.Request.ProjectFile, f.Path("site.tsp"));
    EXPECT_EQ(ready.Request.ProjectFolder, f.Path());
    EXPECT_EQ(ready.Request.Target.Folder, "/w");
    EXPECT_TRUE(secrets.asked.empty());  // the agent needs nothing asked
}

TEST_F(PublishSetupTest, APasswordIsAskedAtEachPublishUnlessTheUserKeepsIt) {
    Settings("host = h\nport = 2222\nuser = u\nlogin = password\n");
    // Each answer pairs the password with the choice to keep it. There are two answers for three
    // questions, so the last Prepare in this test finds none left and is stopped.
    secrets.answers = {{"first secret", false}, {"second secret", true}};
    PreparedPublish once = Prepare();
    ASSERT_EQ(once.Step, PreparedPublish::Next::Start);
    ASSERT_EQ(secrets.asked.size(), 1u);
    EXPECT_EQ(secrets.asked[0].Text, "Password for u on h:2222:");
    EXPECT_TRUE(secrets.asked[0].OfferKeep);
    EXPECT_EQ(once.Request.Password, "first secret");
    PublishSummary loggedIn;
    loggedIn.LoggedIn = true;
    // The login worked, but the user did not choose to keep the password, so the store stays
    // empty.
    EXPECT_EQ(FinishPublish(once, loggedIn, store), "");
    EXPECT_TRUE(store.kept.empty());
    EXPECT_EQ(once.Request.Password, "");  // wiped

    // Asked again; this time the user keeps it: the choice is remembered with the settings and
    // the password goes to the keyring once the server took it, never to a file.
    PreparedPublish twice = Prepare();
    EXPECT_EQ(secrets.asked.size(), 2u);
    // The choice to keep is already in the settings after Prepare, while the password itself waits
    // in the request until FinishPublish.
    EXPECT_NE(test::ReadBytes(f.Path("site.publish")).find("keep-password = yes"),
              std::string::npos);
    EXPECT_EQ(FinishPublish(twice, loggedIn, store), "");
    // The key is made of user, host and port, so the same user on another port has a separate
    // entry.
    EXPECT_EQ(store.kept["u@h:2222"], "second secret");
    // Both passwords contain the word "secret", so one search covers either of them.
    EXPECT_EQ(test::ReadBytes(f.Path("site.publish")).find("secret"), std::string::npos);

    PreparedPublish kept = Prepare();
    EXPECT_EQ(secrets.asked.size(), 2u);  // not asked
    // This flag tells FinishPublish that the password was not typed just now, so a refusal means
    // the stored one no longer fits.
    EXPECT_TRUE(kept.PasswordFromStore);
    EXPECT_EQ(kept.Request.Password, "second secret");
    PublishSummary refused;
    refused.FailureFault = RemoteFault::LoginRefused;
    // A refused login drops the stored password and says so. If it stayed, each later publish
    // would use it again without asking.
    EXPECT_NE(FinishPublish(kept, refused, store).find("it is forgotten"), std::string::npos);
    EXPECT_TRUE(store.kept.empty());

    // Cancelling the question stops the publish.
    EXPECT_EQ(Prepare().Step, PreparedPublish::Next::Stop);
}

TEST_F(PublishSetupTest, SettingsAreCheckedBeforeTheyAreWritten) {
    PublishTarget t;
    // Host and port are both wrong here, and the missing host is what gets reported.
    t.Port = 0;
    EXPECT_FALSE(SavePublishSettings(f.Path("site.publish"), t, prompts, store));
    EXPECT_EQ(prompts.LastMessage(), "No server is named: fill in the host.");
    // The check comes before the write, so settings that fail it leave no file behind.
    EXPECT_FALSE(std::filesystem::exists(f.Path("site.publish")));
    t.Host = "h";
    t.User = "u";
    t.Port = 22;
    t.Method = Login::Password;
    // A password left from earlier settings, under the key that u, h and port 22 give. Saving
    // without asking to keep passwords must remove it, or it would stay in the store with no
    // setting that refers to it.
    store.kept["u@h:22"] = "old";
    ASSERT_TRUE(SavePublishSettings(f.Path("site.publish"), t, prompts, store));
    EXPECT_EQ(ReadTargetFile(f.Path("site.publish")).Target->Method, Login::Password);
    EXPECT_TRUE(store.kept.empty());  // no longer to be kept
}

TEST_F(PublishSetupTest, TheCurrentDocumentIsSavedFirstWhenTheUserSaysSo) {
    int saves = 0;
    // Counts its calls and reports success; the count shows which answers lead to a save.
    auto save = [&] {
        ++saves;
        return true;
    };
    EXPECT_FALSE(DocumentToPublish(nullptr, prompts, save));
    Document d(1);
    // A bare name with no folder stands for a document that was never saved.
    d.SetPath("Untitled");
    EXPECT_FALSE(DocumentToPublish(&d, prompts, save));
    EXPECT_NE(prompts.LastMessage().find("has no file yet"), std::string::npos);
    d.SetPath("/web/index.html");
    // An unchanged document gives its path at once. No answer is queued at this point, and the
    // count below confirms that nothing was saved.
    EXPECT_EQ(DocumentToPublish(&d, prompts, save), "/web/index.html");
    d.SetChanged(true);
    // The answers are used up in this order by the three calls below. Cancel gives no path, No
    // publishes the file as it is on disk, and Yes saves first, which is why the count only rises
    // after the third.
    for (MsgAnswer a : {MsgAnswer::Cancel, MsgAnswer::No, MsgAnswer::Yes})
        prompts.answers.push_back(a);
    EXPECT_FALSE(DocumentToPublish(&d, prompts, save));
    EXPECT_EQ(DocumentToPublish(&d, prompts, save), "/web/index.html");
    EXPECT_EQ(saves, 0);
    EXPECT_EQ(DocumentToPublish(&d, prompts, save), "/web/index.html");
    EXPECT_EQ(saves, 1);
    EXPECT_EQ(prompts.messages.back().buttons, MsgButtons::YesNoCancel);
    prompts.answers = {MsgAnswer::Yes};
    // A failed save gives no path even after Yes; otherwise the older text on disk would be sent
    // as if it were the current one.
    EXPECT_FALSE(DocumentToPublish(&d, prompts, [] { return false; }));  // the save failed
}

TEST(PublishRelay, AQuestionFromThePublishThreadIsAskedOnTheWindowsThread) {
    // The relay watches this flag while a question waits, so it has to outlive the relay.
    std::atomic<bool> cancel{false};
    RelayedPrompts relay(cancel);
    test::FakePrompts real;
    real.answers = {MsgAnswer::Yes};
    MsgAnswer got = MsgAnswer::Ok;
    // Message blocks the worker until Pump, called on this thread, has put the question to the
    // real prompts and handed back the answer. The worker writes "got", so it may only be read
    // after the join.
    std::thread worker(
        [&] { got = relay.Message("Trust it?", kAppTitle, MsgIcon::Question, MsgButtons::YesNo); });
    while (!relay.Pump(real)) std::this_thread::yield();
    worker.join();
    EXPECT_EQ(got, MsgAnswer::Yes);
    ASSERT_EQ(real.messages.size(), 1u);
    EXPECT_EQ(real.messages[0].text, "Trust it?");
    EXPECT_FALSE(relay.Pump(real));  // nothing waits now

    // A cancel ends the wait with No.
    std::thread cancelled(
        [&] { got = relay.Message("Trust it?", kAppTitle, MsgIcon::Question, MsgButtons::YesNo); });
    // Nobody pumps this time, so the flag alone can end the wait. It may be set before or after
    // the worker gets to its question, and both orders must give No. The earlier answer was Yes,
    // so No cannot be left over.
    cancel = true;
    cancelled.join();
    EXPECT_EQ(got, MsgAnswer::No);
}

}  // namespace
}  // namespace tessary::publish
