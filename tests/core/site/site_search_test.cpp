// Find in Files and Replace in Files over a site: the options, the rows, the bytes written.
#include "core/site/site_search.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/projects/project_list.h"
#include "core/site/site_fixture.h"

namespace tessary::site {
namespace {

using test::SiteFolder;

struct SearchSite {
    SiteFolder folder{"search"};
    std::string project;
    SearchSite() {
        folder.Write("index.htm",
                     "<p>Tessary edits pages.</p>\r\n<p>tessary, TESSARY; Tessarys</p>");
        folder.Write("sub/notes.txt", "Tessary_x tessary\r\n");
        folder.Write("sub/other.htm", "nothing here");
        folder.Write("img/logo.gif", std::string("GIF89a\0\0Tessary", 16));
        folder.Write("drafts/old.htm", "Tessary");
        project = folder.Project({"index.htm", "sub/notes.txt", "sub/other.htm", "img/logo.gif"});
    }
    SiteModel Site(SiteScope scope, const SiteTexts& texts, const FilePatterns& patterns = {}) {
        return BuildSite(project, ParseProjectFile(folder.Read("site.tsp")), scope, texts,
                         patterns);
    }
};

std::vector<std::string> Places(const SearchReport& r) {
    std::vector<std::string> out;
    for (const SiteFileRows& f : r.Files)
        for (const analysis::CheckRow& row : f.Rows)
            out.push_back(f.Display + ":" + std::to_string(row.Line) + ":" +
                          std::to_string(row.Column) + " " + row.Message);
    return out;
}

TEST(FindInFiles, TheOptionsOfFindHoldAcrossTheSite) {
    struct Case {
        SearchOptions options;
        std::vector<std::string> places;
    };
    const std::vector<Case> cases = {
        {{"tessary", false, false, false},
         {"index.htm:1:4 <p>Tessary edits pages.</p>",
          "index.htm:2:4 <p>tessary, TESSARY; Tessarys</p>",
          "index.htm:2:13 <p>tessary, TESSARY; Tessarys</p>",
          "index.htm:2:22 <p>tessary, TESSARY; Tessarys</p>", "sub/notes.txt:1:1 Tessary_x tessary",
          "sub/notes.txt:1:11 Tessary_x tessary"}},
        {{"Tessary", true, false, false},
         {"index.htm:1:4 <p>Tessary edits pages.</p>",
          "index.htm:2:22 <p>tessary, TESSARY; Tessarys</p>",
          "sub/notes.txt:1:1 Tessary_x tessary"}},
        {{"tessary", false, true, false},
         {"index.htm:1:4 <p>Tessary edits pages.</p>",
          "index.htm:2:4 <p>tessary, TESSARY; Tessarys</p>",
          "index.htm:2:13 <p>tessary, TESSARY; Tessarys</p>",
          "sub/notes.txt:1:11 Tessary_x tessary"}},
    };
    SearchSite s;
    SiteTexts texts;
    const SiteModel site = s.Site(SiteScope::ProjectFiles, texts);
    for (const Case& c : cases) {
        std::string error;
        const auto matcher = MakeMatcher(c.options, error);
        ASSERT_TRUE(matcher) << error;
        const SearchReport r = FindInFiles(site, texts, *matcher);
        EXPECT_EQ(Places(r), c.places) << c.options.What;
        // The image in the list is not text, and is not searched.
        EXPECT_EQ(r.Searched, 3u);
    }
}

TEST(FindInFiles, TheFolderWithIncludeAndExcludePatterns) {
    SearchSite s;
    SiteTexts texts;
    std::string error;
    const auto matcher = MakeMatcher({"tessary", false, true, false}, error);
    EXPECT_EQ(Places(FindInFiles(s.Site(SiteScope::Folder, texts, {"*.htm;*.txt", "drafts/*"}),
                                 texts, *matcher))
                  .size(),
              4u);
    const SearchReport all = FindInFiles(s.Site(SiteScope::Folder, texts), texts, *matcher);
    EXPECT_EQ(all.Files.size(), 2u);  // the pages only, drafts included
    EXPECT_EQ(all.Summary, "Find in Files: 4 matches in 2 files (3 files searched).");
}

TEST(FindInFiles, RegularExpressionsGoToTheEditorsEngine) {
    std::string error;
    if (!HasRegexEngine()) {
        EXPECT_EQ(MakeMatcher({"a+", false, false, true}, error), nullptr);
        EXPECT_EQ(error,
                  "Regular expressions cannot be searched for in this version of the editor.");
    }
    EXPECT_EQ(MakeMatcher({"", false, false, false}, error), nullptr);
    EXPECT_EQ(error, "There is nothing to look for.");
}

TEST(ReplaceInFiles, ListsTheLinesThenWritesEachFileInItsOwnBytes) {
    SearchSite s;
    SiteTexts texts;
    // An open window's text is replaced in the window, not in the file.
    texts.AddOpen(s.folder.Path("sub/other.htm"), "open Tessary", kWindows1252);
    const SiteModel site = s.Site(SiteScope::ProjectFiles, texts);
    std::string error;
    const auto matcher = MakeMatcher({"tessary", false, true, false}, error);
    const RewritePlan plan = PlanReplaceInFiles(site, texts, *matcher, "Quill");
    ASSERT_EQ(plan.Changes.size(), 3u);
    EXPECT_EQ(plan.Summary, "Replace 5 matches in 3 files.");
    const ChangeRow& row = plan.Changes[0].Rows[1];
    EXPECT_EQ(row.Line, 2);
    EXPECT_EQ(row.Before, "<p>tessary, TESSARY; Tessarys</p>");
    EXPECT_EQ(row.After, "<p>Quill, Quill; Tessarys</p>");
    RewriteIo io = FileSystemIo();
    std::vector<std::string> edited;
    io.EditOpenDocument = [&](const FileChange& c, std::string&) {
        edited.push_back(ApplyEdits("open Tessary", c.Edits));
        return true;
    };
    const ApplyReport report = ApplyPlan(plan, io);
    EXPECT_TRUE(report.Ok());
    EXPECT_EQ(s.folder.Read("index.htm"),
              "<p>Quill edits pages.</p>\r\n<p>Quill, Quill; Tessarys</p>");
    EXPECT_EQ(s.folder.Read("sub/notes.txt"), "Tessary_x Quill\r\n");
    EXPECT_EQ(s.folder.Read("sub/other.htm"), "nothing here");
    EXPECT_EQ(edited, (std::vector<std::string>{"open Quill"}));
}

}  // namespace
}  // namespace tessary::site
