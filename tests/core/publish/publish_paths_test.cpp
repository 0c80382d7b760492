// Which project entries are published, and under which remote names.
#include "core/publish/publish_paths.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "core/publish/publish_fixture.h"

namespace tessary::publish {
namespace {

TEST(PublishPaths, EntriesBecomePathsBelowTheProjectFolderOrAreRefused) {
    test::PublishFolder f;
    const std::string project = f.Path("site");
    f.Write("site/index.html", "i");
    f.Write("site/img/a.gif", "a");
    f.Write("outside.html", "o");
    std::filesystem::create_symlink(f.Path("outside.html"), f.Path("site/link-out.html"));
    std::filesystem::create_symlink(f.Path("site/index.html"), f.Path("site/link-in.html"));
    // This link points at the project's own parent. The entry "up/outside.html" has no ".." in its
    // text and still ends outside, so it can only be caught by following the links of the folders
    // on the way, not just of the last name.
    std::filesystem::create_directory_symlink(f.Path(), f.Path("site/up"));

    struct Case {
        std::string entry;
        std::string relative;  // empty: refused
        // Only a fragment of the message, searched for with find; accepted entries leave it empty.
        std::string refusal;
    } cases[] = {
        {project + "/index.html", "index.html", ""},
        {"img/a.gif", "img/a.gif", ""},
        {"img\\a.gif", "img/a.gif", ""},
        {"./img//a.gif", "img/a.gif", ""},
        {project + "/img/./a.gif", "img/a.gif", ""},
        {"missing.html", "missing.html", ""},  // reading it reports it
        {"link-in.html", "link-in.html", ""},
        {"../outside.html", "", "\"..\""},
        {"img/../../outside.html", "", "\"..\""},
        {project + "/../outside.html", "", "\"..\""},
        {f.Path("outside.html"), "", "outside the project folder"},
        {"/etc/passwd", "", "outside the project folder"},
        {project + "x/index.html", "", "outside the project folder"},
        {"link-out.html", "", "symbolic link leading out of the project folder"},
        {"up/outside.html", "", "symbolic link leading out of the project folder"},
        {project, "", "names no file"},
    };
    // The entry project + "x/index.html" begins with the same characters as the project folder but
    // is a sibling of it, so the test for being inside must compare whole folder names and not a
    // string prefix.
    for (const Case& c : cases) {
        const ProjectFile p = ResolveProjectEntry(project, c.entry);
        EXPECT_EQ(p.Entry, c.entry);
        if (c.relative.empty()) {
            EXPECT_NE(p.Refusal.find(c.refusal), std::string::npos) << c.entry << ": " << p.Refusal;
        } else {
            EXPECT_EQ(p.Refusal, "") << c.entry;
            EXPECT_EQ(p.RelativePath, c.relative) << c.entry;
        }
    }
    // A symbolic link inside the project is read through its target.
    EXPECT_EQ(ResolveProjectEntry(project, "link-in.html").LocalPath,
              std::filesystem::canonical(f.Path("site/index.html")).string());
}

// The folder is given as "alias" and the entry as "real/index.html", which share no spelling. Both
// sides have to be resolved before they are compared, or the file would count as outside.
TEST(PublishPaths, AProjectFolderReachedThroughALinkStillHoldsItsFiles) {
    test::PublishFolder f;
    f.Write("real/index.html", "i");
    std::filesystem::create_directory_symlink(f.Path("real"), f.Path("alias"));
    const ProjectFile p = ResolveProjectEntry(f.Path("alias"), f.Path("real/index.html"));
    EXPECT_EQ(p.Refusal, "");
    EXPECT_EQ(p.RelativePath, "index.html");
}

TEST(PublishPaths, EachFileGoesOnce) {
    test::PublishFolder f;
    f.Write("a.html", "a");
    // Three spellings of a.html shrink to one at the first one's place. The refused "../x" stays
    // twice, because a refusal has no relative path to compare by, and b.html is listed although
    // it does not exist.
    const std::vector<ProjectFile> files = ResolveProjectEntries(
        f.Path(), {"a.html", f.Path("a.html"), "./a.html", "../x", "../x", "b.html"});
    std::vector<std::string> names;
    for (const ProjectFile& p : files)
        names.push_back(p.Refusal.empty() ? p.RelativePath : p.Entry);
    EXPECT_EQ(names, (std::vector<std::string>{"a.html", "../x", "../x", "b.html"}));
}

TEST(PublishPaths, RemoteNames) {
    EXPECT_EQ(RemotePath("/var/www", "img/a.gif"), "/var/www/img/a.gif");
    EXPECT_EQ(RemotePath("/var/www/", "a.gif"), "/var/www/a.gif");
    // With no folder set the name stays relative, with no slash put in front; the root folder "/"
    // must not yield two slashes.
    EXPECT_EQ(RemotePath("", "a.gif"), "a.gif");
    EXPECT_EQ(RemotePath("/", "a.gif"), "/a.gif");
    // The temporary name stays in the folder of the final one, so the two differ only in the last
    // part of the path.
    EXPECT_EQ(RemoteTemporaryPath("/var/www/img/a.gif"), "/var/www/img/.a.gif.tessary-part");
    EXPECT_EQ(RemoteTemporaryPath("a.gif"), ".a.gif.tessary-part");
    const std::string longName(250, 'n');
    const std::string temp = RemoteTemporaryPath("/w/" + longName);
    // The 3 takes off "/w/", leaving the file name alone. Simply adding the dot and the 13
    // characters of ".tessary-part" to 250 would give 264, above the 255 bytes that common file
    // systems allow for a name, so long names are shortened.
    EXPECT_LE(temp.size() - 3, 255u);
    // The two names differ only in their last character, which plain cutting would lose; both
    // files would then share one temporary name.
    EXPECT_NE(temp, RemoteTemporaryPath("/w/" + longName + "x"));
    // Parents come before children, so the folders can be created in list order. The target folder
    // itself is not in the list.
    EXPECT_EQ(RemoteFoldersFor("/var/www", "a/b/c.html"),
              (std::vector<std::string>{"/var/www/a", "/var/www/a/b"}));
    EXPECT_EQ(RemoteFoldersFor("", "a/c.html"), (std::vector<std::string>{"a"}));
    EXPECT_TRUE(RemoteFoldersFor("/w", "c.html").empty());
    EXPECT_EQ(ProjectFolderOf("site.tsp", "/home/u"), "/home/u");
    // An absolute project path ignores the start folder, and its ".." is folded away: /web/../srv
    // becomes /srv.
    EXPECT_EQ(ProjectFolderOf("/web/../srv/site.tsp", "/x"), "/srv");
}

}  // namespace
}  // namespace tessary::publish
