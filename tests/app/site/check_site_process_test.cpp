// tessary32 --check-site as a CI job starts it: no display, no session bus, a home of its own.
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QProcess>
#include <QTemporaryDir>

#include "core/site/site_fixture.h"

namespace tessary {
namespace {

using test::SiteFolder;

// Walks the whole tree below the folder and returns folders as well as files. Hidden takes in dot
// entries such as .config, and NoDotAndDotDot keeps the count exact.
QStringList FilesUnder(const QString& folder) {
    QStringList out;
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) out << it.next();
    return out;
}

// Each page brings one finding: index.htm asks for the anchor intro where docs/a.htm only has
// start, docs/a.htm shows a picture that is not there, and no page links to lost.htm.
TEST(CheckSiteCommandLine, RunsWithoutAWindowOrABusAndWritesNothing) {
    SiteFolder site("process");
    site.Write("index.htm", SiteFolder::Page("<a href=\"docs/a.htm#intro\">A</a>"));
    site.Write("docs/a.htm", SiteFolder::Page("<h1 id=\"start\">A</h1><img src=\"../pic.png\">"));
    site.Write("lost.htm", SiteFolder::Page("<a href=\"index.htm\">home</a>"));
    const std::string project = site.Project({"index.htm", "docs/a.htm", "lost.htm"});
    const std::string before = site.Read("index.htm") + site.Read("docs/a.htm");

    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    // The environment starts empty, so the child gets PATH and the folders inserted below and
    // nothing else of the test's own session.
    QProcessEnvironment env;
    env.insert("PATH", qEnvironmentVariable("PATH"));
    for (const char* v : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME", "XDG_CACHE_HOME",
                          "XDG_RUNTIME_DIR", "HOME"}) {
        const QString folder = root.filePath(QString(v).toLower());
        QDir().mkpath(folder);
        env.insert(v, folder);
    }
    QProcess p;
    p.setProcessEnvironment(env);  // no DISPLAY, no WAYLAND_DISPLAY, no DBUS_SESSION_BUS_ADDRESS
    p.setWorkingDirectory(root.path());
    p.start(TESSARY32_PATH, {"--check-site", QString::fromStdString(project)});
    ASSERT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p.exitCode(), 1);
    // The column is where the attribute's value begins. In index.htm 9 characters stand before it,
    // so 10; in docs/a.htm the heading takes 21 and the image tag up to its quote 10 more, so 32.
    // The orphan is a finding about the whole file and gets 1:1.
    EXPECT_EQ(p.readAllStandardOutput().toStdString(),
              "index.htm:3:10: error: No anchor named \"intro\" in docs/a.htm\n"
              "docs/a.htm:3:32: error: Missing file: pic.png (src=\"../pic.png\")\n"
              "lost.htm:1:1: warning: No other page links to this file\n");
    EXPECT_EQ(p.readAllStandardError().toStdString(),
              "Check Site: 3 pages, 3 references: 1 missing file, 1 missing anchor, 0 outside the "
              "site's folder or absolute, 1 orphan, 0 structure problems, 0 external (not "
              "checked); 2 errors, 1 warning.\n");
    // A file written anywhere fails here; a new folder would pass this loop but raise the count
    // below above six.
    for (const QString& f : FilesUnder(root.path()))
        EXPECT_TRUE(QFileInfo(f).isDir()) << f.toStdString();
    EXPECT_EQ(FilesUnder(root.path()).size(), 6);  // the six folders, as they were made
    EXPECT_EQ(site.Read("index.htm") + site.Read("docs/a.htm"), before);
}

}  // namespace
}  // namespace tessary
