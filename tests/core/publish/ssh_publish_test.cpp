// Publishing to a real OpenSSH server that the test starts on 127.0.0.1 with its own keys.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>

#include "core/publish/publish_fixture.h"
#include "core/publish/publish_job.h"
#include "core/publish/ssh_connector.h"
#include "fakes/fake_prompts.h"
#include "fakes/test_sshd.h"

namespace tessary::publish {
namespace {

// Runs whole publishes through SshConnector against an sshd on this machine, then checks both the
// returned PublishSummary and the bytes on the server's disk. A test starts a TestSshd, writes
// sources below project, builds a request with Request and hands it to Run. Run makes a new
// connector for each publish, so what a later run knows of an earlier one comes from the record
// path, the server's home and the published files. The prompts belong to the fixture, so their
// messages add up over the runs of one test until it clears them.
class SshPublishTest : public ::testing::Test {
protected:
    // Copies the value before unsetting it, since the pointer from getenv need not survive a
    // change to the environment. The environment belongs to the whole process, so later tests rely
    // on TearDown putting it back.
    void SetUp() override {
        // The developer's own agent must not log the test in.
        if (const char* agent = std::getenv("SSH_AUTH_SOCK")) agent_ = agent;
        ::unsetenv("SSH_AUTH_SOCK");
    }
    // An empty agent_ means the variable was unset or empty before the test, and it is then left
    // unset.
    void TearDown() override {
        if (!agent_.empty()) ::setenv("SSH_AUTH_SOCK", agent_.c_str(), 1);
    }

    // Entries are names relative to the site folder, and the same names are expected below www on
    // the server. RecordPath is the same for each request of a test, so a second run finds the
    // record of the first. Tests that need another timeout or login method change the returned
    // request.
    PublishRequest Request(const test::TestSshd& sshd, std::vector<std::string> entries) {
        PublishRequest r;
        r.ProjectFile = project.Path("site/site.tsp");
        r.ProjectFolder = project.Path("site");
        r.Entries = std::move(entries);
        r.Target.Host = "127.0.0.1";
        r.Target.Port = sshd.Port();
        r.Target.User = CurrentUserName();
        r.Target.Folder = sshd.Remote("www");
        r.Target.TimeoutSeconds = 10;
        r.RecordPath = project.Path("state/site.record");
        return r;
    }
    // With ask false the prompts pointer is null, which is how a run without anyone to ask is
    // made. A null watch falls back to a PublishProgress that does nothing of its own for the
    // test.
    PublishSummary Run(const test::TestSshd& sshd, const PublishRequest& r,
                       PublishProgress* watch = nullptr, bool ask = true) {
        SshConnector connector(sshd.Home());
        PublishProgress quiet;
        return Publish(r, connector, ask ? &prompts : nullptr, watch ? *watch : quiet, cancel);
    }
    // For a name reported twice the later report holds. Indexing the map with a name that has no
    // report gives the outcome whose value is zero, not an error.
    static std::map<std::string, FileOutcome> Of(const PublishSummary& s) {
        std::map<std::string, FileOutcome> out;
        for (const FileReport& f : s.Files) out[f.Name] = f.Outcome;
        return out;
    }
    // A missing folder gives an empty list, because the directory iterator would throw on it. The
    // whole path is searched, so files inside a folder with such a name are listed too.
    static std::vector<std::string> Temporaries(const std::string& folder) {
        std::vector<std::string> out;
        if (!std::filesystem::exists(folder)) return out;
        for (const auto& e : std::filesystem::recursive_directory_iterator(folder))
            if (e.path().string().find(".tessary-part") != std::string::npos)
                out.push_back(e.path().string());
        return out;
    }

    test::PublishFolder project;
    test::FakePrompts prompts;
    std::atomic<bool> cancel{false};
    std::string agent_;
};

TEST_F(SshPublishTest, PublishesEveryFileThenOnlyTheChangedOnesByteForByte) {
    test::TestSshd sshd;
    std::string big;
    // The i / 251 term shifts the pattern, so that it does not repeat every 256 bytes: byte 0 is
    // 0, while byte 256 is 1792 + 1, which is 1 as a char. A block written at the wrong offset
    // therefore shows in the comparison.
    for (int i = 0; i < 300000; ++i) big += char(i * 7 + i / 251);  // 300 KB, several writes
    // The CR LF has to arrive as it is, which a transfer that converts line ends would not manage.
    project.Write("site/index.html", "<p>home\r\n");
    project.Write("site/img/big.bin", big);
    project.Write("site/deep/er/page.html", "deep");
    // There are no bytes to send here, yet the file must exist on the server and count among the 4
    // sent.
    project.Write("site/empty.txt", "");
    const PublishRequest r =
        Request(sshd, {"index.html", "img/big.bin", "deep/er/page.html", "empty.txt"});

    const PublishSummary first = Run(sshd, r);
    ASSERT_TRUE(first.Succeeded()) << first.Failure << first.Counts();
    EXPECT_EQ(first.Counts(), "4 sent, 0 unchanged, 0 failed.");
    for (const char* rel : {"index.html", "img/big.bin", "deep/er/page.html", "empty.txt"})
        EXPECT_EQ(test::ReadBytes(sshd.Remote(std::string("www/") + rel)),
                  test::ReadBytes(project.Path(std::string("site/") + rel)))
            << rel;
    EXPECT_TRUE(Temporaries(sshd.Remote()).empty());
    EXPECT_TRUE(prompts.messages.empty());

    project.Write("site/index.html", "<p>home, changed\r\n");
    // Moves the time two seconds on, so that the change shows even where times are compared in
    // whole seconds.
    std::filesystem::last_write_time(
        project.Path("site/index.html"),
        std::filesystem::last_write_time(project.Path("site/index.html")) +
            std::chrono::seconds(2));
    // Taken before the second run: if big.bin were written again with the same bytes, its time
    // would give that away.
    const auto bigTime = std::filesystem::last_write_time(sshd.Remote("www/img/big.bin"));
    const PublishSummary second = Run(sshd, r);
    EXPECT_EQ(second.Counts(), "1 sent, 3 unchanged, 0 failed.");
    EXPECT_EQ(Of(second)["index.html"], FileOutcome::Sent);
    EXPECT_EQ(test::ReadBytes(sshd.Remote("www/index.html")), "<p>home, changed\r\n");
    EXPECT_EQ(std::filesystem::last_write_time(sshd.Remote("www/img/big.bin")), bigTime);
}

TEST_F(SshPublishTest, AnUnknownHostIsAskedAboutAndRememberedWhenTrusted) {
    // Without a known-hosts entry the connector has to ask before it trusts the key.
    test::TestSshd sshd({.knownHost = false});
    project.Write("site/index.html", "i");
    const PublishRequest r = Request(sshd, {"index.html"});

    prompts.answers = {MsgAnswer::No};
    const PublishSummary refused = Run(sshd, r);
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_NE(prompts.messages[0].text.find(sshd.HostKeyFingerprint()), std::string::npos)
        << prompts.messages[0].text;
    EXPECT_NE(prompts.messages[0].text.find("ssh-ed25519"), std::string::npos);
    EXPECT_FALSE(refused.Succeeded());
    EXPECT_FALSE(std::filesystem::exists(sshd.Remote("www/index.html")));
    // A refusal must leave nothing behind, or a later run could take the host for a known one.
    EXPECT_FALSE(std::filesystem::exists(sshd.KnownHosts()));

    // The command line never asks: it fails, naming the fingerprint.
    const PublishSummary script = Run(sshd, r, nullptr, false);
    EXPECT_NE(script.Failure.find(sshd.HostKeyFingerprint()), std::string::npos) << script.Failure;
    // Still the one message from the first run, so the run without prompts added none.
    EXPECT_EQ(prompts.messages.size(), 1u);

    prompts.answers = {MsgAnswer::Yes};
    ASSERT_TRUE(Run(sshd, r).Succeeded());
    EXPECT_EQ(test::ReadBytes(sshd.Remote("www/index.html")), "i");
    // The brackets and port are the known-hosts form for a server that is not on port 22.
    EXPECT_NE(test::ReadBytes(sshd.KnownHosts()).find("[127.0.0.1]:" + std::to_string(sshd.Port())),
              std::string::npos);
    // New content gives the last run something to send, and clearing the messages makes the final
    // check speak of that run alone.
    project.Write("site/index.html", "ii");
    prompts.messages.clear();
    ASSERT_TRUE(Run(sshd, r).Succeeded());
    EXPECT_TRUE(prompts.messages.empty());  // known now
}

TEST_F(SshPublishTest, AChangedHostKeyIsRefusedWithoutAnOfferToGoOn) {
    test::TestSshd sshd;
    project.Write("site/index.html", "first");
    const PublishRequest r = Request(sshd, {"index.html"});
    ASSERT_TRUE(Run(sshd, r).Succeeded());

    // The key recorded for this host no longer matches the one the server now shows.
    sshd.ReplaceHostKey();
    project.Write("site/index.html", "second");
    const PublishSummary s = Run(sshd, r);
    // Covers both runs: the first asked nothing because the default server is already known, the
    // second because a changed key is not a question.
    EXPECT_TRUE(prompts.messages.empty());
    EXPECT_EQ(s.FailureFault, RemoteFault::HostKeyChanged);
    EXPECT_NE(s.Failure.find("has changed"), std::string::npos) << s.Failure;
    EXPECT_NE(s.Failure.find(sshd.HostKeyFingerprint()), std::string::npos) << s.Failure;
    EXPECT_FALSE(s.LoggedIn);
    EXPECT_EQ(test::ReadBytes(sshd.Remote("www/index.html")), "first");
}

// The connection dies while a large file is being written: the old file stays whole, the next
// publish completes and leaves no temporary file.
TEST_F(SshPublishTest, AConnectionKilledMidFileLeavesTheOldFileAndTheNextPublishCompletes) {
    test::TestSshd sshd;
    // Old and new content have the same length, 8 MiB, and differ in each byte, so a file that was
    // partly overwritten cannot pass for the old one.
    project.Write("site/big.bin", std::string(8 << 20, 'o'));
    project.Write("site/index.html", "old index");
    // The order matters: big.bin goes first, so index.html is still waiting when the connection
    // dies.
    const PublishRequest r = Request(sshd, {"big.bin", "index.html"});
    ASSERT_TRUE(Run(sshd, r).Succeeded());

    project.Write("site/big.bin", std::string(8 << 20, 'n'));
    project.Write("site/index.html", "new index");
    // Cuts the connections at the first report of 1 MiB or more for a file, with up to 7 MiB still
    // to go. Any result from KillConnections other than a negative one ends the attempts, so the
    // cut is made once.
    struct Killer : PublishProgress {
        test::TestSshd* sshd;
        int killed = -1;
        void Bytes(std::uint64_t file, std::uint64_t) override {
            if (killed < 0 && file >= (1u << 20)) killed = sshd->KillConnections();
        }
    } killer;
    killer.sshd = &sshd;
    const PublishSummary cut = Run(sshd, r, &killer);
    // Shows that a connection really was cut; without that the checks below would prove nothing.
    ASSERT_GT(killer.killed, 0);
    EXPECT_EQ(Of(cut)["big.bin"], FileOutcome::Failed);
    // NotSent, not Failed, because its transfer had not begun.
    EXPECT_EQ(Of(cut)["index.html"], FileOutcome::NotSent);
    EXPECT_FALSE(cut.Failure.empty());
    EXPECT_EQ(test::ReadBytes(sshd.Remote("www/big.bin")), std::string(8 << 20, 'o'));
    EXPECT_EQ(test::ReadBytes(sshd.Remote("www/index.html")), "old index");

    const PublishSummary next = Run(sshd, r);
    ASSERT_TRUE(next.Succeeded()) << next.Failure;
    EXPECT_EQ(test::ReadBytes(sshd.Remote("www/big.bin")), std::string(8 << 20, 'n'));
    EXPECT_EQ(test::ReadBytes(sshd.Remote("www/index.html")), "new index");
    EXPECT_TRUE(Temporaries(sshd.Remote()).empty());
}

TEST_F(SshPublishTest, AServerThatStopsAnsweringTimesOutAndTheOldFileStays) {
    test::TestSshd sshd;
    project.Write("site/big.bin", std::string(8 << 20, 'o'));
    PublishRequest r = Request(sshd, {"big.bin"});
    // Set before the first publish, so both runs use it; the reason checked below names this
    // number.
    r.Target.TimeoutSeconds = 2;
    ASSERT_TRUE(Run(sshd, r).Succeeded());
    project.Write("site/big.bin", std::string(8 << 20, 'n'));
    // Stops the server's answers once, after 1 MiB, while the connection stays open. No error
    // arrives from the network, so the publish can end only by its own timeout.
    struct Freezer : PublishProgress {
        test::TestSshd* sshd;
        bool frozen = false;
        void Bytes(std::uint64_t file, std::uint64_t) override {
            if (!frozen && file >= (1u << 20)) {
                sshd->FreezeConnections(true);
                frozen = true;
            }
        }
    } freezer;
    freezer.sshd = &sshd;
    const auto start = std::chrono::steady_clock::now();
    const PublishSummary s = Run(sshd, r, &freezer);
    const auto took = std::chrono::steady_clock::now() - start;
    // Must come before the ASSERT below, which leaves the test at once when it fails and would
    // leave the connections frozen.
    sshd.FreezeConnections(false);
    ASSERT_TRUE(freezer.frozen);
    EXPECT_EQ(Of(s)["big.bin"], FileOutcome::Failed);
    EXPECT_EQ(s.FailureFault, RemoteFault::Timeout) << s.Failure;
    EXPECT_NE(s.Files[0].Reason.find("did not answer for 2 seconds"), std::string::npos)
        << s.Files[0].Reason;
    // A wide margin over the 2 seconds, for slow machines; it also bounds the clean-up after the
    // timeout.
    EXPECT_LT(took, std::chrono::seconds(30));
    EXPECT_EQ(test::ReadBytes(sshd.Remote("www/big.bin")), std::string(8 << 20, 'o'));
}

TEST_F(SshPublishTest, EntriesLeavingTheFolderAreRefusedAndARefusingServerReportedByFile) {
    test::TestSshd sshd;
    project.Write("site/index.html", "i");
    // The file exists beside the site folder, so a refusal cannot be put down to a missing source.
    project.Write("outside.html", "o");
    // The third name starts harmlessly, but www/.. cancels out and leaves ../outside.html. A check
    // of the first part alone would let it through.
    const PublishSummary s =
        Run(sshd, Request(sshd, {"index.html", "../outside.html", "www/../../outside.html"}));
    EXPECT_EQ(Of(s)["index.html"], FileOutcome::Sent);
    EXPECT_EQ(Of(s)["../outside.html"], FileOutcome::Refused);
    EXPECT_EQ(Of(s)["www/../../outside.html"], FileOutcome::Refused);
    EXPECT_FALSE(std::filesystem::exists(sshd.Remote("outside.html")));
    EXPECT_FALSE(std::filesystem::exists(sshd.Path("outside.html")));

    test::TestSshd readOnly({.readOnly = true});
    // The record path is the one the first server's run used, yet the file must be tried on this
    // server and fail, not pass as unchanged.
    const PublishSummary denied = Run(readOnly, Request(readOnly, {"index.html"}));
    EXPECT_EQ(Of(denied)["index.html"], FileOutcome::Failed);
    EXPECT_NE(denied.Files[0].Reason.find("denied permission"), std::string::npos)
        << denied.Files[0].Reason;
}

TEST_F(SshPublishTest, APasswordIsNeverWrittenToAnyFile) {
    test::TestSshd sshd({.passwords = true});
    project.Write("site/index.html", "i");
    PublishRequest r = Request(sshd, {"index.html"});
    r.Target.Method = Login::Password;
    // The process number makes the text differ between runs, so a match in a file points to this
    // run.
    const std::string password = "Tessary-test-password-" + std::to_string(::getpid()) + "-Xq7";
    r.Password = password;
    const PublishSummary s = Run(sshd, r);
    // No account here has that password: the login is refused, and says so without showing it.
    EXPECT_EQ(s.FailureFault, RemoteFault::LoginRefused);
    EXPECT_NE(s.Failure.find("the password was not accepted"), std::string::npos) << s.Failure;
    EXPECT_EQ(s.Failure.find(password), std::string::npos);
    for (const FileReport& f : s.Files) EXPECT_EQ(f.Reason.find(password), std::string::npos);
    // The project folder is searched as well because the record is written below it.
    for (const std::string& folder : {sshd.Home(), project.Path(), sshd.Path("")}) {
        for (const auto& e : std::filesystem::recursive_directory_iterator(folder)) {
            // Folders and sockets are passed over, as they have no contents to read.
            if (!e.is_regular_file()) continue;
            EXPECT_EQ(test::ReadBytes(e.path().string()).find(password), std::string::npos)
                << e.path();
        }
    }
}

}  // namespace
}  // namespace tessary::publish
