// Renaming and moving a file or a folder of a site: every reference follows, in its own form, and
// the files on disk are compared byte for byte after the rewrite.
#include "core/site/site_rewrite.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "core/projects/project_list.h"
#include "core/site/site_fixture.h"

namespace tessary::site {
namespace {

using test::SiteFolder;
using Files = std::map<std::string, std::string>;

// Lays a small site out on disk, moves something in it, and checks the bytes and the reports that
// result. The path is the same in most tests: the files and the project file are written, the
// project file is parsed into entries, BuildSite makes the model, PlanMove turns model, texts and
// entries into a plan, and ApplyPlan carries it out through the functions in a RewriteIo. Planning
// and applying are separate calls, so a test can look at a plan, swap an I/O function or edit a
// file between the two.
struct MoveCase {
    const char* name;
    Files before;
    // Both names are relative to the site's root and may be a file ("a.htm") or a folder ("sub").
    // They have no slash at the end, because the loop below adds one itself when it looks for
    // pages inside a moved folder.
    const char* from;
    const char* to;
    Files after;  // every file of the site afterwards, the project file included
};

// The project lists every file of `files` that ends in ".htm", in name order.
std::vector<std::string> ListedPages(const Files& files) {
    // The map iterates in byte order of its keys, and that order becomes the line order of the
    // project file. Images such as "img/x.gif" stay out of the project but are still on disk, so
    // references to them are adjusted too.
    std::vector<std::string> out;
    for (const auto& [name, bytes] : files)
        if (name.ends_with(".htm")) out.push_back(name);
    return out;
}

// The keys are paths relative to the root, so they compare directly with the names in the case
// table. Folders are skipped: a folder left empty by a move makes no difference to the comparison.
Files ReadAll(const SiteFolder& folder) {
    Files out;
    for (const auto& e : std::filesystem::recursive_directory_iterator(folder.Path()))
        if (e.is_regular_file())
            out[std::filesystem::relative(e.path(), folder.Path()).string()] =
                folder.Read(std::filesystem::relative(e.path(), folder.Path()).string());
    return out;
}

TEST(PlanMove, EveryReferenceFollowsInItsOwnForm) {
    // In "deeper", a.htm goes down two levels, so its own "index.htm" becomes "../../index.htm",
    // while "#here" points into the page itself and stays. In "a folder of pages", x.htm and y.htm
    // move together, so the links between them stay. In the last case the space is written as %20
    // for the URL and the ampersand as &amp; for HTML. A reference like "a.htm/x" does not name
    // the moved file and is left as it is.
    const std::vector<MoveCase> cases = {
        {"same folder",
         {{"index.htm",
           "<a href=\"a.htm\">1</a> <A HREF='a.htm#part'>2</A> <a href=a.htm?x=1>3</a>\r\n"
           "<a Href = \"./a.htm\">4</a> <a href=\"b.htm\">stays</a> <a href=\"#a.htm\">own</a>"},
          {"a.htm",
           "<a href=\"index.htm\">up</a> <a href=\"a.htm#self\">self</a> <a "
           "href=\"#self\">here</a>"},
          {"b.htm", "<a href=\"a.htm\">x</a> <a href=\"a.htm/x\">no file</a>"}},
         "a.htm",
         "c.htm",
         {{"index.htm",
           "<a href=\"c.htm\">1</a> <A HREF='c.htm#part'>2</A> <a href=c.htm?x=1>3</a>\r\n"
           "<a Href = \"./c.htm\">4</a> <a href=\"b.htm\">stays</a> <a href=\"#a.htm\">own</a>"},
          {"c.htm",
           "<a href=\"index.htm\">up</a> <a href=\"c.htm#self\">self</a> <a "
           "href=\"#self\">here</a>"},
          {"b.htm", "<a href=\"c.htm\">x</a> <a href=\"a.htm/x\">no file</a>"}}},
        {"deeper",
         {{"index.htm", "<a href=\"a.htm#top\">a</a><img src=\"img/x.gif\">"},
          {"a.htm", "<a href=\"index.htm\">up</a><img src='img/x.gif'><a href=\"#here\">h</a>"},
          {"img/x.gif", "GIF"}},
         "a.htm",
         "sub/deep/a.htm",
         {{"index.htm", "<a href=\"sub/deep/a.htm#top\">a</a><img src=\"img/x.gif\">"},
          {"sub/deep/a.htm",
           "<a href=\"../../index.htm\">up</a><img src='../../img/x.gif'><a href=\"#here\">h</a>"},
          {"img/x.gif", "GIF"}}},
        {"shallower",
         {{"index.htm", "<a href=\"sub/deep/p.htm\">p</a>"},
          {"sub/q.htm", "<a href=\"deep/p.htm#f\">p</a>"},
          {"sub/deep/p.htm", "<a href=\"../../index.htm\">i</a><a href=\"../q.htm\">q</a>"}},
         "sub/deep/p.htm",
         "p.htm",
         {{"index.htm", "<a href=\"p.htm\">p</a>"},
          {"sub/q.htm", "<a href=\"../p.htm#f\">p</a>"},
          {"p.htm", "<a href=\"index.htm\">i</a><a href=\"sub/q.htm\">q</a>"}}},
        {"a folder of pages",
         {{"index.htm", "<a href=\"sub/x.htm\">x</a><a href=\"sub/\">folder</a>"},
          {"sub/x.htm", "<a href=\"../index.htm\">i</a><a href=\"y.htm\">y</a>"},
          {"sub/y.htm", "<img src=\"../img/a.gif\"><a href=\"x.htm#k\">x</a>"},
          {"img/a.gif", "GIF"}},
         "sub",
         "archive/sub",
         {{"index.htm", "<a href=\"archive/sub/x.htm\">x</a><a href=\"archive/sub/\">folder</a>"},
          {"archive/sub/x.htm", "<a href=\"../../index.htm\">i</a><a href=\"y.htm\">y</a>"},
          {"archive/sub/y.htm", "<img src=\"../../img/a.gif\"><a href=\"x.htm#k\">x</a>"},
          {"img/a.gif", "GIF"}}},
        {"references written with \\",
         {{"index.htm", "<a href=\"sub\\deep\\a.htm?q#f\">a</a><a href=\"sub/deep/a.htm\">b</a>"},
          {"sub/deep/a.htm", "<a href=\"..\\..\\index.htm\">i</a>"}},
         "sub/deep/a.htm",
         "sub/a.htm",
         {{"index.htm", "<a href=\"sub\\a.htm?q#f\">a</a><a href=\"sub/a.htm\">b</a>"},
          {"sub/a.htm", "<a href=\"..\\index.htm\">i</a>"}}},
        {"names that need escaping",
         {{"index.htm", "<a href=\"a%20b.htm\">a</a>"}, {"a b.htm", "x"}},
         "a b.htm",
         "c&d e.htm",
         {{"index.htm", "<a href=\"c&amp;d%20e.htm\">a</a>"}, {"c&d e.htm", "x"}}},
    };
    for (const MoveCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Made anew in each round, so its destructor empties the disk before the next case.
        // ReadAll takes in whatever is in the folder, and files left from an earlier case would
        // count as differences.
        SiteFolder folder("move");
        for (const auto& [name, bytes] : c.before) folder.Write(name, bytes);
        const std::vector<std::string> pages = ListedPages(c.before);
        const std::string project = folder.Project(pages);
        std::vector<std::string> entries = ParseProjectFile(folder.Read("site.tsp"));
        SiteTexts texts;
        const SiteModel site = BuildSite(project, entries, SiteScope::ProjectFiles, texts);
        // Here the names are absolute paths; the tests below pass names relative to the site, such
        // as "a.htm", and get the same kind of plan. PlanMove has to accept both.
        const RewritePlan plan =
            PlanMove(site, texts, folder.Path(c.from), folder.Path(c.to), entries);
        ASSERT_EQ(plan.Refusal, "");
        RewriteIo io = FileSystemIo();
        std::vector<std::string> told;
        // Captures `told` by reference, so it has to be set before ApplyPlan runs. It receives the
        // project entries as they are after the move, which lets the test compare them with the
        // project file's bytes on disk.
        io.EntriesChanged = [&](const std::vector<std::string>& e) { told = e; };
        const ApplyReport report = ApplyPlan(plan, io);
        EXPECT_TRUE(report.Ok()) << report.Summary;
        // The project file holds absolute paths under a temporary folder whose name includes the
        // process id, so its bytes cannot stand in the table and are added here.
        Files expected = c.after;
        // The project keeps its order: the moved entries stay where they were.
        std::vector<std::string> newEntries;
        // Maps each listed page to its new name. With "sub" moved to "archive/sub", "sub/x.htm"
        // starts with "sub/", and its remainder "/x.htm" is put after the new name. The slash in
        // the prefix keeps a sibling like "subway.htm" from matching. In the first case the result
        // is c.htm, b.htm, index.htm, which is no longer sorted.
        for (const std::string& p : pages) {
            const std::string moved = p == c.from ? c.to
                                      : p.starts_with(std::string(c.from) + "/")
                                          ? c.to + p.substr(std::string(c.from).size())
                                          : p;
            newEntries.push_back(folder.Path(moved));
        }
        expected["site.tsp"] = ProjectFileBytes(newEntries);
        // Comparing whole maps checks names as well as contents, so an old file left behind or an
        // unexpected extra file fails here too.
        EXPECT_EQ(ReadAll(folder), expected);
        EXPECT_EQ(told, newEntries);
    }
}

TEST(PlanMove, ListsEveryChangeAndWritesNothingUntilApplied) {
    SiteFolder folder("list");
    folder.Write("index.htm", "<p>\r\n<a href=\"a.htm\">a</a></p>");
    folder.Write("a.htm", "x");
    const std::string project = folder.Project({"index.htm", "a.htm"});
    const std::vector<std::string> entries = ParseProjectFile(folder.Read("site.tsp"));
    SiteTexts texts;
    const SiteModel site = BuildSite(project, entries, SiteScope::ProjectFiles, texts);
    const RewritePlan plan = PlanMove(site, texts, "a.htm", "b/a.htm", entries);
    ASSERT_EQ(plan.Changes.size(), 1u);
    // One page refers to a.htm, so there is one change with one row. The moved file has no
    // references of its own and gets no entry among the changes.
    const ChangeRow& row = plan.Changes[0].Rows.at(0);
    EXPECT_EQ(plan.Changes[0].Display, "index.htm");
    EXPECT_EQ(row.Line, 2);
    // Lines and columns count from 1, and the position is that of the value, not of the tag: <a
    // href=" takes nine characters, so a.htm starts in column 10. Before and After hold the bare
    // reference rather than the whole line.
    EXPECT_EQ(row.Column, 10);
    EXPECT_EQ(row.Before, "a.htm");
    EXPECT_EQ(row.After, "b/a.htm");
    EXPECT_EQ(plan.EntryRows.size(), 1u);
    EXPECT_EQ(plan.Summary, "Rename a.htm to b/a.htm: 1 reference in 1 file, 1 project entry.");
    // Listing wrote nothing: Cancel leaves every file as it was.
    EXPECT_EQ(folder.Read("index.htm"), "<p>\r\n<a href=\"a.htm\">a</a></p>");
    EXPECT_TRUE(folder.Exists("a.htm"));
    // The target's folder is not made while planning either; that is left to ApplyPlan.
    EXPECT_FALSE(folder.Exists("b"));
}

TEST(PlanMove, RefusesWhatCannotBeDone) {
    SiteFolder folder("refuse");
    folder.Write("a.htm", "x");
    folder.Write("b.htm", "y");
    folder.Write("sub/c.htm", "z");
    const std::string project = folder.Project({"a.htm", "b.htm"});
    SiteTexts texts;
    // No entries are passed, since a refusal does not depend on them. The folder "sub" is not in
    // the project but is on disk, which is enough for it to be accepted as something to move.
    const SiteModel site = BuildSite(project, {}, SiteScope::ProjectFiles, texts);
    EXPECT_EQ(PlanMove(site, texts, "a.htm", "b.htm", {}).Refusal, "b.htm exists already.");
    EXPECT_EQ(PlanMove(site, texts, "gone.htm", "c.htm", {}).Refusal,
              "There is no file or folder gone.htm.");
    EXPECT_EQ(PlanMove(site, texts, "sub", "sub/deeper", {}).Refusal,
              "A folder cannot be moved into itself.");
    // The target exists here as well, yet the answer is not "exists already": the test for equal
    // names has to come before the test for an existing target.
    EXPECT_EQ(PlanMove(site, texts, "a.htm", "a.htm", {}).Refusal, "The new name is the old one.");
}

// Five pages link to the moved one; writing the third fails (as on a full disk).
TEST(ApplyPlan, AFailurePartWayLeavesEachFileWhollyOldOrNewAndSaysWhich) {
    SiteFolder folder("fail");
    std::vector<std::string> pages;
    for (int i = 1; i <= 5; ++i) {
        const std::string name = "p" + std::to_string(i) + ".htm";
        folder.Write(name, "<a href=\"target.htm\">" + std::to_string(i) + "</a>");
        pages.push_back(name);
    }
    // The target is not added to `pages`, so the project does not list it and no entry has to
    // change. The plan then consists of the move and the five pages.
    folder.Write("target.htm", "t");
    const std::string project = folder.Project(pages);
    const std::vector<std::string> entries = ParseProjectFile(folder.Read("site.tsp"));
    SiteTexts texts;
    const SiteModel site = BuildSite(project, entries, SiteScope::ProjectFiles, texts);
    const RewritePlan plan = PlanMove(site, texts, "target.htm", "moved.htm", entries);
    ASSERT_EQ(plan.Changes.size(), 5u);
    RewriteIo io = FileSystemIo();
    // The init capture copies the real function before the member is replaced; calling
    // io.WriteFile from inside would call this lambda again. A returned message stands for a
    // failed write, and its text comes back in the report.
    io.WriteFile = [real = io.WriteFile](const std::string& path, std::string_view bytes) {
        if (path.ends_with("/p3.htm")) return std::string("No space left on device");
        return real(path, bytes);
    };
    const ApplyReport report = ApplyPlan(plan, io);
    // The failure at p3.htm must not stop the run: p4.htm and p5.htm come after it and still get
    // the new name, while p3.htm keeps its old bytes in full.
    for (int i = 1; i <= 5; ++i) {
        const std::string name = "p" + std::to_string(i) + ".htm";
        EXPECT_EQ(folder.Read(name), "<a href=\"" + std::string(i == 3 ? "target" : "moved") +
                                         ".htm\">" + std::to_string(i) + "</a>")
            << name;
    }
    // The moved file comes first, then the pages in project order. One move and four pages make
    // the 5 in the summary; p3.htm is counted separately.
    EXPECT_EQ(report.Changed, (std::vector<std::string>{"target.htm (now moved.htm)", "p1.htm",
                                                        "p2.htm", "p4.htm", "p5.htm"}));
    ASSERT_EQ(report.Failed.size(), 1u);
    EXPECT_EQ(report.Failed[0].first, "p3.htm");
    EXPECT_EQ(report.Failed[0].second, "No space left on device");
    EXPECT_EQ(report.Summary, "Changed 5 files; 1 file was not changed and is as before.");
}

TEST(ApplyPlan, AFileChangedSinceTheListIsLeftAlone) {
    SiteFolder folder("stale");
    folder.Write("index.htm", "<a href=\"a.htm\">a</a>");
    folder.Write("a.htm", "x");
    const std::string project = folder.Project({"index.htm", "a.htm"});
    SiteTexts texts;
    const SiteModel site = BuildSite(project, ParseProjectFile(folder.Read("site.tsp")),
                                     SiteScope::ProjectFiles, texts);
    const RewritePlan plan = PlanMove(site, texts, "a.htm", "b.htm", {});
    // Has to come after PlanMove, which worked from the old text. The link itself is unchanged and
    // at the same offset, but the file is still left alone, so a difference elsewhere in it is
    // enough.
    folder.Write("index.htm", "<a href=\"a.htm\">edited elsewhere</a>");
    RewriteIo io = FileSystemIo();
    const ApplyReport report = ApplyPlan(plan, io);
    EXPECT_EQ(folder.Read("index.htm"), "<a href=\"a.htm\">edited elsewhere</a>");
    ASSERT_EQ(report.Failed.size(), 1u);
    EXPECT_EQ(report.Failed[0].second, "was changed by another program since the list was made");
}

TEST(ApplyPlan, AWindowsCodePageFileIsWrittenBackInItsOwnBytes) {
    SiteFolder folder("cp1252");
    // "café" in Windows-1252, a lone CR, and no line end at the end.
    folder.Write("index.htm", "caf\xE9\r<a href=\"a.htm\">\x93q\x94</a>");
    folder.Write("a.htm", "x");
    const std::string project = folder.Project({"index.htm", "a.htm"});
    SiteTexts texts;
    const SiteModel site = BuildSite(project, ParseProjectFile(folder.Read("site.tsp")),
                                     SiteScope::ProjectFiles, texts);
    RewriteIo io = FileSystemIo();
    // The new name is given in UTF-8, where é is the two bytes C3 A9; in the page it must become
    // the single byte E9. Unlike a space, the letter is not percent-encoded. The curly quotes 93
    // and 94 and the lone CR must come through unchanged.
    EXPECT_TRUE(ApplyPlan(PlanMove(site, texts, "a.htm", "\xC3\xA9t\xC3\xA9.htm", {}), io).Ok());
    EXPECT_EQ(folder.Read("index.htm"), "caf\xE9\r<a href=\"\xE9t\xE9.htm\">\x93q\x94</a>");
}

}  // namespace
}  // namespace tessary::site
