// A publish against a server in memory: what goes, what stays, and what each fault leaves behind.
#include "core/publish/publish_job.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <map>

#include "core/publish/publish_fixture.h"
#include "fakes/fake_prompts.h"
#include "fakes/fake_remote_site.h"

namespace tessary::publish {
namespace {

using test::FakeServer;

// The switch has no default, so a compiler can warn when an outcome is added without a word for
// it.
const char* Name(FileOutcome o) {
    switch (o) {
        case FileOutcome::Sent:
            return "sent";
        case FileOutcome::Unchanged:
            return "unchanged";
        case FileOutcome::Refused:
            return "refused";
        case FileOutcome::Failed:
            return "failed";
        case FileOutcome::NotReplaced:
            return "not replaced";
        case FileOutcome::NotSent:
            return "not sent";
    }
    return "?";
}

using Outcomes = std::map<std::string, std::string>;

// The folder, server, prompts and record last for a whole test, so a second Run meets what the
// first left behind. Each test starts with a new set.
class PublishJobTest : public ::testing::Test {
protected:
    struct Progress : PublishProgress {
        std::vector<std::string> done;
        std::function<void()> afterEach;
        // The hook runs inside the publish, between one file and the next, which lets a test step
        // in at that point.
        void FileDone(const FileReport& r) override {
            done.push_back(r.Name);
            if (afterEach) afterEach();
        }
    };

    // The record lies outside the site folder and keeps its path, so all requests of one test
    // share what earlier publishes noted down.
    PublishRequest Request(std::vector<std::string> entries) {
        PublishRequest r;
        r.ProjectFile = f.Path("site/site.tsp");
        r.ProjectFolder = f.Path("site");
        r.Entries = std::move(entries);
        r.Target.Host = "fake.example";
        r.Target.Port = 2222;
        r.Target.User = "u";
        r.Target.Folder = "/www";
        r.RecordPath = f.Path("state/site.record");
        return r;
    }
    // Passing no prompts stands for the command line, where nobody can be asked.
    PublishSummary Run(const PublishRequest& r, bool ask = true) {
        return Publish(r, connector, ask ? &prompts : nullptr, progress, cancel);
    }
    // A map keyed by name leaves the order of the files out of the comparison.
    static Outcomes Of(const PublishSummary& s) {
        Outcomes out;
        for (const FileReport& r : s.Files) out[r.Name] = Name(r.Outcome);
        return out;
    }
    static std::string Reason(const PublishSummary& s, const std::string& name) {
        for (const FileReport& r : s.Files)
            if (r.Name == name) return r.Reason;
        // A text of its own, so that a name missing from the summary is not mistaken for a file
        // without a reason.
        return "(no such file)";
    }
    std::string Remote(const std::string& path) {
        auto it = server.files.find(path);
        return it == server.files.end() ? "(none)" : it->second.bytes;
    }
    bool TemporaryLeft() const {
        for (const auto& [path, file] : server.files)
            if (path.find(".tessary-part") != std::string::npos) return true;
        return false;
    }
    // A later modification time, as an editor's save gives.
    void Touch(const std::string& rel, long seconds = 1) {
        struct stat st {};
        ::stat(f.Path("site/" + rel).c_str(), &st);
        // The access time is kept and the modification time moves by whole seconds, so the change
        // is seen however quickly the test rewrites the file.
        const timespec times[2] = {st.st_atim, {st.st_mtim.tv_sec + seconds, st.st_mtim.tv_nsec}};
        ::utimensat(AT_FDCWD, f.Path("site/" + rel).c_str(), times, 0);
    }

    test::PublishFolder f;
    // The server must be declared before the connector, which is built from it; members are
    // initialised in this order.
    FakeServer server;
    test::FakeConnector connector{server};
    test::FakePrompts prompts;
    Progress progress;
    std::atomic<bool> cancel{false};
};

TEST_F(PublishJobTest, TheFirstPublishSendsEverythingAndTheNextOnlyWhatChanged) {
    f.Write("site/index.html", "<p>home");
    f.Write("site/img/a.gif", "GIF89a");
    f.Write("site/css/site.css", "p{}");
    // Three ways to write an entry: relative, absolute inside the project folder, and with a
    // backslash. All of them end up as names relative to the project folder with forward slashes.
    const PublishRequest r = Request({"index.html", f.Path("site/img/a.gif"), "css\\site.css"});

    PublishSummary first = Run(r);
    EXPECT_EQ(Of(first),
              (Outcomes{{"index.html", "sent"}, {"img/a.gif", "sent"}, {"css/site.css", "sent"}}));
    EXPECT_TRUE(first.Succeeded());
    EXPECT_EQ(first.Counts(), "3 sent, 0 unchanged, 0 failed.");
    EXPECT_EQ(Remote("/www/index.html"), "<p>home");
    EXPECT_EQ(Remote("/www/img/a.gif"), "GIF89a");
    EXPECT_TRUE(server.folders.count("/www/img"));
    EXPECT_FALSE(TemporaryLeft());
    // Each file went to a temporary name in its own folder first.
    EXPECT_EQ(server.written.front(), "/www/.index.html.tessary-part");
    EXPECT_TRUE(prompts.messages.empty());

    // Nothing changed: nothing is sent, and no connection is made.
    PublishSummary second = Run(r);
    EXPECT_EQ(Of(second), (Outcomes{{"index.html", "unchanged"},
                                    {"img/a.gif", "unchanged"},
                                    {"css/site.css", "unchanged"}}));
    EXPECT_EQ(server.connects, 1);

    f.Write("site/index.html", "<p>home, changed");
    Touch("index.html");
    // A new time alone does not send a file: its bytes are still those of the last publish, so it
    // counts as unchanged.
    Touch("css/site.css");  // saved again, same bytes
    PublishSummary third = Run(r);
    EXPECT_EQ(Of(third), (Outcomes{{"index.html", "sent"},
                                   {"img/a.gif", "unchanged"},
                                   {"css/site.css", "unchanged"}}));
    // Three files from the first publish, none from the second and one from the third make four.
    EXPECT_EQ(server.written.size(), 4u);
    EXPECT_EQ(Remote("/www/index.html"), "<p>home, changed");
}

TEST_F(PublishJobTest, EntriesLeavingTheRemoteFolderAreRefusedAndMissingFilesReported) {
    f.Write("site/index.html", "i");
    // The file exists, so its two entries are refused for where they lead and not because nothing
    // is there.
    f.Write("secret.txt", "s");
    const PublishSummary s =
        Run(Request({"index.html", "../secret.txt", f.Path("secret.txt"), "missing.html"}));
    EXPECT_EQ(Of(s), (Outcomes{{"index.html", "sent"},
                               {"../secret.txt", "refused"},
                               {f.Path("secret.txt"), "refused"},
                               {"missing.html", "failed"}}));
    EXPECT_NE(Reason(s, "../secret.txt").find("\"..\""), std::string::npos);
    EXPECT_EQ(Reason(s, "missing.html"), "there is no such file");
    // The four entries add up: one sent, one failed and two refused. The refused part does not
    // appear in the first test's counts, where there were none.
    EXPECT_EQ(s.Counts(), "1 sent, 0 unchanged, 1 failed, 2 refused.");
    EXPECT_FALSE(s.Succeeded());
    for (const auto& [path, file] : server.files) EXPECT_EQ(path.rfind("/www/", 0), 0u) << path;
}

TEST_F(PublishJobTest, AConnectionLostMidFileLeavesTheOldFileAndTheNextPublishCompletes) {
    f.Write("site/about.html", "old about");
    f.Write("site/index.html", "old index");
    f.Write("site/z.html", "old z");
    const PublishRequest r = Request({"about.html", "index.html", "z.html"});
    // This publish puts the old files on the server and fills the record that the later ones are
    // compared with.
    ASSERT_TRUE(Run(r).Succeeded());

    for (const char* name : {"about.html", "index.html", "z.html"}) {
        f.Write(std::string("site/") + name, std::string("new ") + name + " and longer");
        Touch(name);
    }
    // The connection breaks partway through the second of three files, so one file is done, one is
    // cut off and one is never begun.
    server.failWritePath = "index.html";
    server.writeFault = RemoteFault::ConnectionLost;
    server.failAfter = 3;
    const PublishSummary cut = Run(r);
    EXPECT_EQ(Of(cut),
              (Outcomes{{"about.html", "sent"}, {"index.html", "failed"}, {"z.html", "not sent"}}));
    EXPECT_NE(Reason(cut, "index.html").find("the connection was lost"), std::string::npos);
    EXPECT_NE(cut.Failure.find("What was not sent goes at the next publish"), std::string::npos);
    // The new bytes were going to the temporary name, so the real file was not touched when the
    // connection broke.
    EXPECT_EQ(Remote("/www/index.html"), "old index");  // wholly old
    EXPECT_EQ(Remote("/www/about.html"), "new about.html and longer");

    server.failWritePath.clear();
    const PublishSummary next = Run(r);
    // about.html is unchanged because its sending was recorded although the publish as a whole
    // failed.
    EXPECT_EQ(Of(next),
              (Outcomes{{"about.html", "unchanged"}, {"index.html", "sent"}, {"z.html", "sent"}}));
    EXPECT_EQ(Remote("/www/index.html"), "new index.html and longer");
    EXPECT_FALSE(TemporaryLeft());
    // The file the cut-off publish sent was not taken for someone else's change.
    EXPECT_TRUE(prompts.messages.empty());
}

TEST_F(PublishJobTest, FaultsAreReportedByFile) {
    struct Case {
        RemoteFault fault;
        std::optional<std::uint64_t> free;
        const char* reason;
        const char* next;  // what becomes of the file after it
    } cases[] = {
        {RemoteFault::PermissionDenied, std::nullopt, "the server denied permission", "sent"},
        {RemoteFault::Failure, 1000, "the server's disk is full (1000 bytes free)", "sent"},
        {RemoteFault::Failure, std::nullopt, "the server refused it (Failure)", "sent"},
        {RemoteFault::Timeout, std::nullopt, "did not answer for 30 seconds", "not sent"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reason);
        // The cases share one fixture, so the server is reset here and the record removed below.
        // With the old record a.html would count as unchanged and never reach the fault.
        FakeServer fresh;
        server = fresh;
        f.Write("site/a.html", "old a");
        f.Write("site/b.html", "b");
        const PublishRequest r = Request({"a.html", "b.html"});
        server.files["/www/a.html"] = {"old a", 5, 0644};
        std::filesystem::remove(r.RecordPath);
        server.failWritePath = "a.html";
        server.writeFault = c.fault;
        server.failAfter = 2;
        // The same Failure gives two reasons: with a figure for the free space it is reported as a
        // full disk, without one as a plain refusal.
        server.freeSpace = c.free;
        prompts.answers = {MsgAnswer::Yes};  // replace the a.html found on the server
        const PublishSummary s = Run(r);
        // The first three faults cost only their own file and b.html still goes. After a timeout
        // the rest is not tried.
        EXPECT_EQ(Of(s), (Outcomes{{"a.html", "failed"}, {"b.html", c.next}}));
        EXPECT_NE(Reason(s, "a.html").find(c.reason), std::string::npos) << Reason(s, "a.html");
        EXPECT_EQ(Remote("/www/a.html"), "old a");
        // A server that has stopped answering cannot be asked to delete the temporary file, so it
        // may remain.
        if (c.fault != RemoteFault::Timeout) {
            EXPECT_FALSE(TemporaryLeft());
        }
    }
}

TEST_F(PublishJobTest, ARemoteFileChangedBySomeoneElseIsReplacedOnlyWhenTheUserSaysSo) {
    f.Write("site/index.html", "mine");
    f.Write("site/other.html", "other");
    const PublishRequest r = Request({"index.html", "other.html"});
    ASSERT_TRUE(Run(r).Succeeded());
    // Changes the server's copy behind the publisher's back, so it no longer matches what the
    // record says was sent.
    server.files["/www/index.html"] = {"edited on the server", 5000, 0644};
    f.Write("site/index.html", "mine, changed");
    Touch("index.html");
    f.Write("site/other.html", "other, changed");
    Touch("other.html");

    // The answer No concerns only the file named in the question; other.html was not touched on
    // the server and is sent without asking.
    prompts.answers = {MsgAnswer::No};
    const PublishSummary no = Run(r);
    EXPECT_EQ(Of(no), (Outcomes{{"index.html", "not replaced"}, {"other.html", "sent"}}));
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_NE(prompts.messages[0].text.find("    index.html\n"), std::string::npos);
    EXPECT_EQ(prompts.messages[0].buttons, MsgButtons::YesNo);
    EXPECT_EQ(Remote("/www/index.html"), "edited on the server");

    // Without a way to ask (the command line) it is left too, unless replacing was asked for.
    EXPECT_EQ(Of(Run(r, false))["index.html"], "not replaced");
    EXPECT_EQ(Remote("/www/index.html"), "edited on the server");
    PublishRequest replace = r;
    replace.ReplaceChanged = true;
    // Asking to replace beforehand works as the answer Yes, so the file goes even with no prompts.
    EXPECT_EQ(Of(Run(replace, false))["index.html"], "sent");
    EXPECT_EQ(Remote("/www/index.html"), "mine, changed");

    // A file already on the server that was never sent from here counts as changed.
    f.Write("site/new.html", "new");
    server.files["/www/new.html"] = {"someone's", 6000, 0600};
    prompts.messages.clear();
    prompts.answers = {MsgAnswer::Yes};
    EXPECT_EQ(Of(Run(Request({"new.html"})))["new.html"], "sent");
    EXPECT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(server.files["/www/new.html"].permissions, 0600u);  // its mode stays
}

TEST_F(PublishJobTest, AnUnknownHostIsAskedAboutAndAChangedKeyRefused) {
    f.Write("site/index.html", "i");
    const PublishRequest r = Request({"index.html"});

    server.key = FakeServer::Key::Unknown;
    prompts.answers = {MsgAnswer::No};
    PublishSummary no = Run(r);
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_NE(prompts.messages[0].text.find("SHA256:fakefingerprint"), std::string::npos);
    EXPECT_EQ(prompts.messages[0].icon, MsgIcon::Question);
    // The port is part of the server's name in the message, in the form [host]:port.
    EXPECT_EQ(no.Failure, "The server [fake.example]:2222 was not trusted: nothing was published.");
    EXPECT_EQ(Of(no)["index.html"], "failed");
    EXPECT_TRUE(server.files.empty());

    // The command line never asks: it names the fingerprint and fails.
    PublishSummary script = Run(r, false);
    EXPECT_NE(script.Failure.find("ssh-ed25519 key has the fingerprint SHA256:fakefingerprint"),
              std::string::npos);
    EXPECT_TRUE(server.files.empty());

    prompts.answers = {MsgAnswer::Yes};
    // The refused attempts recorded nothing as sent, so the file still goes once the host is
    // accepted.
    EXPECT_TRUE(Run(r).Succeeded());
    EXPECT_EQ(Remote("/www/index.html"), "i");

    server.key = FakeServer::Key::Changed;
    f.Write("site/index.html", "changed");
    // The file has to differ, because a publish with nothing to send makes no connection and would
    // never see the key.
    Touch("index.html");
    prompts.messages.clear();
    PublishSummary changed = Run(r);
    EXPECT_TRUE(prompts.messages.empty());  // nothing offers to go on
    EXPECT_NE(changed.Failure.find("has changed"), std::string::npos);
    EXPECT_NE(changed.Failure.find("SHA256:fakefingerprint"), std::string::npos);
    EXPECT_NE(changed.Failure.find("Nothing was published"), std::string::npos);
    EXPECT_EQ(Remote("/www/index.html"), "i");
}

TEST_F(PublishJobTest, CancelStopsBeforeTheNextFileAndTheRestGoesLater) {
    for (const char* name : {"a.html", "b.html", "c.html"})
        f.Write(std::string("site/") + name, name);
    const PublishRequest r = Request({"a.html", "b.html", "c.html"});
    // The flag goes up while a.html is being reported as done, so it is already set when b.html
    // would begin.
    progress.afterEach = [this] { cancel = true; };
    const PublishSummary s = Run(r);
    EXPECT_TRUE(s.Cancelled);
    EXPECT_EQ(Of(s),
              (Outcomes{{"a.html", "sent"}, {"b.html", "not sent"}, {"c.html", "not sent"}}));
    EXPECT_EQ(Reason(s, "b.html"), "cancelled");
    progress.afterEach = nullptr;
    // The flag belongs to the fixture and stays set after a publish, so it has to be cleared or
    // the next one would stop as well.
    cancel = false;
    // What was sent before the cancel is in the record, so only the other two files go now.
    EXPECT_EQ(Of(Run(r)),
              (Outcomes{{"a.html", "unchanged"}, {"b.html", "sent"}, {"c.html", "sent"}}));
}

}  // namespace
}  // namespace tessary::publish
