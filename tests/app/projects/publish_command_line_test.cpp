// tessary32 --publish as a script runs it, against a real sshd on 127.0.0.1: no window, no bus,
// a line a file, exit status 1 on any failure, and no file of the user's written but the record.
#include <gtest/gtest.h>

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <filesystem>
#include <map>

#include "core/publish/publish_fixture.h"
#include "core/publish/publish_target.h"
#include "fakes/test_sshd.h"

namespace tessary {
namespace {

// What one run left behind. The -1 is a status the tests do not expect, so a run that crashed
// cannot pass for exit status 0 or 1.
struct Ran {
    int status = -1;
    std::string out, err;
};

// Each test writes a small site into one folder, runs the real program with its settings folders
// in another, and compares the files on both ends. Run() starts the program, To() builds the
// target address, and Files() takes a snapshot that shows what a run wrote.
class PublishCommandLineTest : public ::testing::Test {
protected:
    void SetUp() override {
        // One folder for each XDG variable that Run() sets, and "cwd" for the program to start in;
        // a process cannot start in a folder that is missing.
        for (const char* f : {"xdg_config", "xdg_data", "xdg_state", "xdg_cache", "cwd"})
            std::filesystem::create_directories(sandbox.Path(f));
        std::filesystem::create_directories(project.Path("site/img"));
        project.Write("site/index.html", "<p>home\r\n");
        project.Write("site/img/a.gif", std::string(100000, 'g'));
        // One entry is an absolute path and the other is relative to the project's folder, so both
        // forms are published in the first test.
        project.Write("site/site.tsp", project.Path("site/index.html") + "\r\nimg/a.gif\r\n");
    }

    // Runs the program to its end and collects its status and both outputs. The environment is
    // built from nothing, so only the variables inserted here reach it and the settings of whoever
    // runs the tests stay out.
    Ran Run(const test::TestSshd& sshd, const QStringList& args) {
        QProcess p;
        QProcessEnvironment env;
        // Nothing is inherited, so even PATH has to be handed over.
        env.insert("PATH", qEnvironmentVariable("PATH"));
        env.insert("HOME", QString::fromStdString(sshd.Home()));
        env.insert("XDG_CONFIG_HOME", QString::fromStdString(sandbox.Path("xdg_config")));
        env.insert("XDG_DATA_HOME", QString::fromStdString(sandbox.Path("xdg_data")));
        env.insert("XDG_STATE_HOME", QString::fromStdString(sandbox.Path("xdg_state")));
        env.insert("XDG_CACHE_HOME", QString::fromStdString(sandbox.Path("xdg_cache")));
        // Neither a display nor a session bus: the mode needs neither.
        p.setProcessEnvironment(env);
        p.setWorkingDirectory(QString::fromStdString(sandbox.Path("cwd")));
        p.start(TESSARY32_PATH, QStringList{"--publish"} + args);
        // Runs longer than 60 seconds count as a failure. The process does not outlive this call,
        // as QProcess kills it when p is destroyed.
        EXPECT_TRUE(p.waitForFinished(60000));
        // exitCode() has a meaning only after a normal exit; after a crash the status is -1.
        return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
                p.readAllStandardOutput().toStdString(), p.readAllStandardError().toStdString()};
    }
    QString To(const test::TestSshd& sshd) const {
        return QString::fromStdString("sftp://" + publish::CurrentUserName() + "@127.0.0.1:" +
                                      std::to_string(sshd.Port()) + sshd.Remote("www"));
    }
    // Every file below the folders, with its bytes.
    static std::map<std::string, std::string> Files(const std::vector<std::string>& folders) {
        // Keyed by full path, so two snapshots can be compared file by file. Folders are not
        // recorded: a new but empty one goes unnoticed.
        std::map<std::string, std::string> out;
        for (const std::string& f : folders)
            for (const auto& e : std::filesystem::recursive_directory_iterator(f))
                if (e.is_regular_file())
                    out[e.path().string()] = test::ReadBytes(e.path().string());
        return out;
    }

    test::PublishFolder sandbox, project;
};

TEST_F(PublishCommandLineTest, PublishesWithALineAFileAndWritesNothingButTheRecord) {
    test::TestSshd sshd;
    // The three trees that must stay as they were. The server's www folder is not among them, or
    // the two published files would count as added below.
    const std::vector<std::string> mine = {sshd.Home(), sandbox.Path(), project.Path()};
    // Taken once the server is up, so that files it makes while starting are not blamed on the
    // run.
    const auto before = Files(mine);
    const Ran first =
        Run(sshd, {QString::fromStdString(project.Path("site/site.tsp")), "--to", To(sshd)});
    EXPECT_EQ(first.status, 0) << first.out << first.err;
    // The files are reported in project order and the summary comes last. The 9 bytes are
    // "<p>home" with 7 and the line end with 2.
    EXPECT_EQ(first.out, project.Path("site/index.html") + ":1:1: note: sent (9 bytes)\n" +
                             project.Path("site/img/a.gif") + ":1:1: note: sent (100000 bytes)\n" +
                             "tessary32: " + project.Path("site/site.tsp") + " to " +
                             To(sshd).toStdString() + ": 2 sent, 0 unchanged, 0 failed.\n");
    EXPECT_EQ(first.err, "");
    EXPECT_EQ(test::ReadBytes(sshd.Remote("www/index.html")), "<p>home\r\n");
    EXPECT_EQ(test::ReadBytes(sshd.Remote("www/img/a.gif")), std::string(100000, 'g'));

    // Files that were there before must have the same bytes; those that were not are gathered in
    // added.
    auto after = Files(mine);
    std::vector<std::string> added;
    for (const auto& [path, bytes] : after)
        if (!before.count(path))
            added.push_back(path);
        else
            EXPECT_EQ(bytes, before.at(path)) << path;
    ASSERT_EQ(added.size(), 1u);
    // rfind() with position 0 tests for a prefix. The one new file is the publish record, which
    // lets the next run tell what has not changed.
    EXPECT_EQ(added[0].rfind(sandbox.Path("xdg_state/32tesv2/publish/"), 0), 0u) << added[0];

    // The target from the settings beside the project; only the changed file goes.
    project.Write("site/site.publish", "host = 127.0.0.1\nport = " + std::to_string(sshd.Port()) +
                                           "\nuser = " + publish::CurrentUserName() +
                                           "\nfolder = " + sshd.Remote("www") + "\n");
    // The same length as before, with only the letter different, so the size alone cannot give the
    // change away.
    project.Write("site/img/a.gif", std::string(100000, 'h'));
    // A relative project path is taken from the current folder.
    const std::string relative =
        std::filesystem::relative(project.Path("site/site.tsp"), sandbox.Path("cwd")).string();
    // Makes sure that the path really leads out of the current folder, or the run would not test
    // what it is meant to.
    ASSERT_EQ(relative.rfind("../", 0), 0u);
    // No --to this time, so the target can only come from site.publish.
    const Ran second = Run(sshd, {QString::fromStdString(relative)});
    EXPECT_EQ(second.status, 0) << second.out << second.err;
    EXPECT_NE(second.out.find("index.html:1:1: note: skipped: unchanged since the last publish\n"),
              std::string::npos)
        << second.out;
    EXPECT_NE(second.out.find("a.gif:1:1: note: sent (100000 bytes)\n"), std::string::npos);
    EXPECT_EQ(test::ReadBytes(sshd.Remote("www/img/a.gif")), std::string(100000, 'h'));
}

TEST_F(PublishCommandLineTest, FailsWithStatusOneOnAnUnknownHostOrARefusedEntry) {
    // This server's key is not among the known hosts, and the program has nobody to ask about it.
    test::TestSshd unknown({.knownHost = false});
    const Ran r =
        Run(unknown, {QString::fromStdString(project.Path("site/site.tsp")), "--to", To(unknown)});
    EXPECT_EQ(r.status, 1);
    // The fingerprint goes to the error output, while the failure of each file stays in the normal
    // output with the other file lines.
    EXPECT_NE(r.err.find(unknown.HostKeyFingerprint()), std::string::npos) << r.err;
    EXPECT_NE(r.out.find("index.html:1:1: error: not sent: the server's host key is not known"),
              std::string::npos)
        << r.out;
    EXPECT_FALSE(std::filesystem::exists(unknown.Remote("www/index.html")));
    EXPECT_FALSE(std::filesystem::exists(unknown.KnownHosts()));  // never asked, never added

    test::TestSshd sshd;
    // A good entry and one that climbs out of the project's folder. The bad one is refused by
    // itself: index.html is still sent, but the status is 1.
    project.Write("site/site.tsp", "index.html\r\n../secret.txt\r\n");
    const Ran refused =
        Run(sshd, {QString::fromStdString(project.Path("site/site.tsp")), "--to", To(sshd)});
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.out.find("../secret.txt:1:1: error: not published: it names \"..\""),
              std::string::npos)
        << refused.out;
    EXPECT_EQ(test::ReadBytes(sshd.Remote("www/index.html")), "<p>home\r\n");

    // An option without its value and no project: the usage text goes to the error output.
    const Ran usage = Run(sshd, {"--to"});
    EXPECT_EQ(usage.status, 1);
    EXPECT_NE(usage.err.find("usage: tessary32 --publish PROJECT.tsp"), std::string::npos);
}

}  // namespace
}  // namespace tessary
