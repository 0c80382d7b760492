// The publish settings file beside a project, and the --to target.
#include "core/publish/publish_target.h"

#include <gtest/gtest.h>

#include "core/publish/publish_fixture.h"

namespace tessary::publish {
namespace {

TEST(PublishTarget, TheSettingsFileSitsBesideTheProjectFile) {
    EXPECT_EQ(TargetSettingsPath("/web/site.tsp"), "/web/site.publish");
    // The project extension is recognised in either case and replaced; a name without it gets
    // .publish added at the end.
    EXPECT_EQ(TargetSettingsPath("/web/site.TSP"), "/web/site.publish");
    EXPECT_EQ(TargetSettingsPath("/web/Untitled Project"), "/web/Untitled Project.publish");
    // The dot in the folder name must not be taken for the start of an extension.
    EXPECT_EQ(TargetSettingsPath("/web.d/site"), "/web.d/site.publish");
    // Here ".tsp" is the whole name, not an extension. Replacing it would leave only ".publish",
    // with no project name in it.
    EXPECT_EQ(TargetSettingsPath("/web/.tsp"), "/web/.tsp.publish");
}

TEST(PublishTarget, WrittenAndReadBackWithUnknownLinesKept) {
    test::PublishFolder folder;
    PublishTarget t;
    t.Host = "www.example.org";
    t.Port = 2222;
    t.User = "alice";
    t.Folder = "/var/www/my site";
    t.Method = Login::Password;
    t.KeepPassword = true;
    t.TimeoutSeconds = 12;
    // A comment and an unknown key. They are carried through reading and writing, so editing the
    // settings in the program does not lose what the user added by hand.
    t.OtherLines = {"# my note", "mirror = later"};
    const std::string path = folder.Path("site.publish");
    ASSERT_EQ(WriteTargetFile(path, t), "");
    // The known keys come in a fixed order and the other lines follow them. The space in the
    // folder needs no quotes, since a value runs to the end of its line.
    EXPECT_EQ(test::ReadBytes(path),
              "# Tessary publish settings (see README, \"Publishing a project\")\n"
              "host = www.example.org\nport = 2222\nuser = alice\nfolder = /var/www/my site\n"
              "login = password\nkeep-password = yes\ntimeout = 12\n# my note\nmirror = later\n");
    const TargetFileRead r = ReadTargetFile(path);
    ASSERT_TRUE(r.Target) << r.Problem;
    // Comparing the formatted text covers each field that gets written and the other lines in one
    // go.
    EXPECT_EQ(FormatTargetFile(*r.Target), FormatTargetFile(t));
    EXPECT_NE(test::ReadBytes(path).find("login = password"), std::string::npos);
}

// Settings edited by hand with stray CRs: what is written reads back to the same.
TEST(PublishTarget, StrayCarriageReturnsReadBackAlike) {
    for (const std::string text :
         {"host = a\r \r\n", "host = \r a\r\r\n", "user = b\r\t\r", "# note\r \r\n"}) {
        // One pass through reading and writing has to settle the text: reading the result and
        // writing it again must change nothing. A carriage return left at the end of a value would
        // be taken for part of the line ending next time, and the text would shift with each save.
        const std::string written = FormatTargetFile(ParseTargetFile(text));
        EXPECT_EQ(FormatTargetFile(ParseTargetFile(written)), written) << text;
    }
    // Carriage returns and spaces are trimmed together, in whatever order they come, so "a\r \r"
    // ends as "a".
    EXPECT_EQ(ParseTargetFile("host = a\r \r\n").Host, "a");
}

TEST(PublishTarget, ReadingSaysWhatIsWrong) {
    test::PublishFolder folder;
    const TargetFileRead missing = ReadTargetFile(folder.Path("none.publish"));
    // Missing sets an absent file apart from one that is there but cannot be used, which has a
    // Problem text instead.
    EXPECT_TRUE(missing.Missing);
    EXPECT_FALSE(missing.Target);

    struct Case {
        const char* text;
        const char* problem;
    } cases[] = {
        {"host = h\nport = twenty\n",
         "line 2 of the publish settings: the port \"twenty\" is not a number"},
        {"host = h\nlogin = telepathy\n", "login is agent, key or password, not \"telepathy\""},
        {"port = 22\n", "No server is named: fill in the host."},
        {"host = h\nport = 70000\n", "The port must be a number from 1 to 65535, not 70000."},
        {"host = h\nlogin = key\n", "Logging in with a key file needs the key file's path."},
        {"host = -oProxyCommand=x\n", "is not a host name or address"},
        {"host = h\nuser = -l\n", "is not a user name"},
    };
    for (const Case& c : cases) {
        const std::string path = folder.Write("t.publish", c.text);
        const TargetFileRead r = ReadTargetFile(path);
        EXPECT_FALSE(r.Target) << c.text;
        EXPECT_NE(r.Problem.find(c.problem), std::string::npos) << r.Problem;
    }
    // A directory (or a device) is not read as settings.
    std::filesystem::create_directories(folder.Path("dir.publish"));
    EXPECT_FALSE(ReadTargetFile(folder.Path("dir.publish")).Target);
}

TEST(PublishTarget, TargetUrls) {
    struct Case {
        const char* url;
        const char* user;
        const char* host;
        int port;
        const char* folder;
        // What TargetUrl writes back from the parsed fields. Port 22 is left out, as it is the
        // default. A folder without a leading slash is written after "/~/", so an empty folder
        // gives "/~/" alone. An address with colons gets its brackets back, or its end could not
        // be told from the port.
        const char* canonical;
    } cases[] = {
        {"sftp://alice@example.org/var/www", "alice", "example.org", 22, "/var/www",
         "sftp://alice@example.org/var/www"},
        {"sftp://alice@example.org:2222/srv/site/", "alice", "example.org", 2222, "/srv/site/",
         "sftp://alice@example.org:2222/srv/site/"},
        {"sftp://alice@example.org/~/public_html", "alice", "example.org", 22, "public_html",
         "sftp://alice@example.org/~/public_html"},
        {"sftp://alice@example.org", "alice", "example.org", 22, "", "sftp://alice@example.org/~/"},
        {"sftp://a@h/%7E/x", "a", "h", 22, "/~/x", "sftp://a@h/%7E/x"},
        {"sftp://bob%40work@[::1]:22022/my%20site", "bob@work", "::1", 22022, "/my site",
         "sftp://bob%40work@[::1]:22022/my%20site"},
    };
    // "/%7E/x" is the absolute folder "/~/x", while "/~/x" would be the relative folder "x". The
    // tilde is therefore tested before decoding and written back as %7E; otherwise the two would
    // be mixed up.
    for (const Case& c : cases) {
        std::string problem;
        const auto t = ParseTargetUrl(c.url, &problem);
        ASSERT_TRUE(t) << c.url << ": " << problem;
        EXPECT_EQ(t->User, c.user);
        EXPECT_EQ(t->Host, c.host);
        EXPECT_EQ(t->Port, c.port);
        EXPECT_EQ(t->Folder, c.folder);
        EXPECT_EQ(TargetUrl(*t), c.canonical);
    }
    // The problem argument can be left out. A URL without a user takes the name of the current
    // one.
    const auto noUser = ParseTargetUrl("sftp://example.org/x");
    ASSERT_TRUE(noUser);
    EXPECT_EQ(noUser->User, CurrentUserName());

    // Another scheme, an empty host, ports that are no number, empty or zero, two malformed
    // brackets, a broken percent escape, and a host starting with a dash.
    for (const char* bad :
         {"ftp://a@b/c", "sftp://a@/c", "sftp://a@b:x/c", "sftp://a@b:/c", "sftp://a@b:0/c",
          "sftp://a@[::1/c", "sftp://a@[[]/c", "sftp://a@b/%zz", "sftp://a@-oProxyCommand=sh/c"}) {
        std::string problem;
        EXPECT_FALSE(ParseTargetUrl(bad, &problem)) << bad;
        // The message quotes the URL exactly as it was given, not a decoded or partly parsed form.
        EXPECT_NE(problem.find(bad), std::string::npos) << problem;
    }
}

}  // namespace
}  // namespace tessary::publish
