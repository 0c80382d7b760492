// Check Site over a small site on disk: the rows it gives, file by file, and the command line.
#include "core/site/site_check.h"

#include <gtest/gtest.h>
#include <stdio.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/projects/project_list.h"
#include "core/site/check_site_command.h"
#include "core/site/site_fixture.h"
#include "core/site/site_settings.h"
#include "fakes/fake_settings.h"

namespace tessary::site {
namespace {

using test::SiteFolder;

std::string Lines(const std::vector<std::string>& lines) {
    std::string s;
    for (std::size_t i = 0; i < lines.size(); ++i) s += (i ? "\r\n" : "") + lines[i];
    return s;
}

// A dozen pages in nested folders: a missing image, a missing anchor, an orphan, a page linking
// outside the site, a broken link that the open window of its page fixes, a structure problem,
// and an entry of the project whose file is gone.
struct FixtureSite {
    SiteFolder folder{"check"};
    std::string project;
    FixtureSite() {
        SiteFolder& f = folder;
        f.Write("index.htm", SiteFolder::Page(Lines({
                                 "<a href=\"about.htm\">About</a>",
                                 "<a href=\"docs/guide.htm#install\">Install</a>",
                                 "<a href=\"docs/guide.htm#setup\">Setup</a>",
                                 "<a href=\"docs/\">Docs</a>",
                                 "<a href=\"blog/index.htm\">Blog</a>",
                                 "<a href=\"contact.htm\">Contact</a>",
                                 "<a href=\"news.htm\">News</a>",
                                 "<a href=\"https://example.org/\">Out</a>",
                                 "<img src=\"img/logo.gif\" alt=\"logo\">",
                             })));
        f.Write("about.htm", SiteFolder::Page(Lines({
                                 "<img src=\"img/team.png\" alt=\"team\">",
                                 "<a href=\"index.htm#top\">Home</a>",
                             })));
        f.Write("docs/index.htm", SiteFolder::Page("<a href=\"guide.htm\">Guide</a>"));
        f.Write("docs/guide.htm", SiteFolder::Page(Lines({
                                      "<h2 id=\"setup\">Setup</h2>",
                                      "<a href=\"api/ref.htm\">API</a>",
                                      "<a href=\"../index.htm\">Home</a>",
                                  })));
        f.Write("docs/api/ref.htm", SiteFolder::Page(Lines({
                                        "<a href=\"types.htm#int\">int</a>",
                                        "<a href=\"../../faq.htm\">FAQ</a>",
                                    })));
        f.Write("docs/api/types.htm",
                SiteFolder::Page("<h2 id=\"int\">int</h2><a href=\"ref.htm\">Ref</a>"));
        f.Write("blog/index.htm", SiteFolder::Page("<a href=\"2024/post.htm\">Post</a>"));
        f.Write("blog/2024/post.htm",
                SiteFolder::Page("<a href=\"../../index.htm\">Home</a><a name=\"c\"></a>"));
        f.Write("contact.htm", SiteFolder::Page("<a href=\"" + Elsewhere() + "\">Map</a>"));
        f.Write("news.htm", SiteFolder::Page("<a href=\"faq.html\">FAQ</a>"));
        f.Write("faq.htm", SiteFolder::Page("<p><b>bold</p><a href=\"news.htm\">News</a>"));
        f.Write("orphan.htm", SiteFolder::Page("<a href=\"index.htm\">Home</a>"));
        f.Write("img/logo.gif", "GIF89a");
        f.Write("../" + std::filesystem::path(f.Path()).filename().string() + "-elsewhere/map.htm",
                SiteFolder::Page(""));
        project = f.Project({"index.htm", "about.htm", "docs/index.htm", "docs/guide.htm",
                             "docs/api/ref.htm", "docs/api/types.htm", "blog/index.htm",
                             "blog/2024/post.htm", "contact.htm", "news.htm", "faq.htm",
                             "orphan.htm", "gone.htm"});
    }
    ~FixtureSite() { std::filesystem::remove_all(folder.Path() + "-elsewhere"); }
    std::vector<std::string> Entries() const { return ParseProjectFile(folder.Read("site.tsp")); }
    // The link to the folder beside the site, as contact.htm writes it.
    std::string Elsewhere() const {
        return "../" + std::filesystem::path(folder.Path()).filename().string() +
               "-elsewhere/map.htm";
    }
};

std::vector<std::string> Rows(const SiteReport& report) {
    std::vector<std::string> out;
    for (const SiteFileRows& f : report.Files)
        for (const analysis::CheckRow& r : f.Rows) out.push_back(CompilerRow(f.Display, r));
    return out;
}

class CheckSiteTest : public ::testing::Test {
protected:
    FixtureSite site_;
};

TEST_F(CheckSiteTest, FindsWhatIsWrongAcrossThePages) {
    SiteTexts texts;
    const SiteModel model =
        BuildSite(site_.project, site_.Entries(), SiteScope::ProjectFiles, texts);
    SiteCheckOptions options;
    options.Structure = false;
    const SiteReport report = CheckSite(model, texts, options);
    EXPECT_EQ(Rows(report),
              (std::vector<std::string>{
                  "site.tsp:13:1: error: Missing file: gone.htm (listed in the project)",
                  "index.htm:4:10: error: No anchor named \"install\" in docs/guide.htm",
                  "about.htm:3:11: error: Missing file: img/team.png (src=\"img/team.png\")",
                  "contact.htm:3:10: warning: Outside the site's folder, which breaks when the "
                  "site is published: " +
                      site_.Elsewhere(),
                  "news.htm:3:10: error: Missing file: faq.html (href=\"faq.html\")",
                  "orphan.htm:1:1: warning: No other page links to this file",
              }));
    EXPECT_EQ(report.Errors, 4u);
    EXPECT_EQ(report.Warnings, 2u);
}

TEST_F(CheckSiteTest, AnOpenWindowIsCheckedAsItStands) {
    SiteTexts texts;
    texts.AddOpen(site_.folder.Path("news.htm"), SiteFolder::Page("<a href=\"faq.htm\">FAQ</a>"),
                  kWindows1252);
    // The orphan's own window links nowhere new: being open does not make it linked.
    const SiteModel model =
        BuildSite(site_.project, site_.Entries(), SiteScope::ProjectFiles, texts);
    SiteCheckOptions options;
    options.Structure = false;
    const std::vector<std::string> rows = Rows(CheckSite(model, texts, options));
    EXPECT_EQ(std::count_if(rows.begin(), rows.end(),
                            [](const std::string& r) { return r.starts_with("news.htm"); }),
              0);
    EXPECT_EQ(rows.size(), 5u);
}

TEST_F(CheckSiteTest, TheStartPageAndTheStructure) {
    SiteTexts texts;
    const SiteModel model =
        BuildSite(site_.project, site_.Entries(), SiteScope::ProjectFiles, texts);
    SiteCheckOptions options;
    options.StartPage = "orphan.htm";
    const SiteReport report = CheckSite(model, texts, options);
    std::vector<std::string> rows = Rows(report);
    EXPECT_EQ(std::count(rows.begin(), rows.end(),
                         "orphan.htm:1:1: warning: No other page links to this file"),
              0);
    EXPECT_EQ(
        std::count(rows.begin(), rows.end(), "faq.htm:3:4: warning: missing </b> before </p>"), 1)
        << ::testing::PrintToString(rows);
    EXPECT_NE(report.Summary.find("1 structure problem"), std::string::npos) << report.Summary;
}

TEST_F(CheckSiteTest, EveryHtmlFileUnderTheFolderOnRequest) {
    site_.folder.Write("drafts/unlisted.htm", SiteFolder::Page("<a href=\"../nowhere.htm\">x</a>"));
    SiteTexts texts;
    const SiteModel model = BuildSite(site_.project, site_.Entries(), SiteScope::Folder, texts);
    SiteCheckOptions options;
    options.Structure = false;
    const std::vector<std::string> rows = Rows(CheckSite(model, texts, options));
    // The folder holds no gone.htm, so the project's missing entry is not a file of this site.
    EXPECT_EQ(rows.front(),
              "about.htm:3:11: error: Missing file: img/team.png (src=\"img/team.png\")");
    EXPECT_NE(std::find(rows.begin(), rows.end(),
                        "drafts/unlisted.htm:3:10: error: Missing file: nowhere.htm "
                        "(href=\"../nowhere.htm\")"),
              rows.end());
    EXPECT_NE(std::find(rows.begin(), rows.end(),
                        "drafts/unlisted.htm:1:1: warning: No other page links to this file"),
              rows.end());
}

// The command line as a CI job runs it: rows on the output, the summary on the error stream.
struct CommandRun {
    int status = -1;
    std::string out, err;
};
CommandRun RunCommand(const std::vector<std::string>& args,
                      const SettingsStore* settings = nullptr) {
    std::vector<const char*> argv{"tessary32"};
    for (const std::string& a : args) argv.push_back(a.c_str());
    char *outBuf = nullptr, *errBuf = nullptr;
    std::size_t outLen = 0, errLen = 0;
    FILE* out = ::open_memstream(&outBuf, &outLen);
    FILE* err = ::open_memstream(&errBuf, &errLen);
    CommandLineIo io;
    io.Out = out;
    io.Err = err;
    io.Settings = settings;
    CommandRun r;
    r.status = RunCommandLineMode(int(argv.size()), argv.data(), io).value_or(-1);
    std::fclose(out);
    std::fclose(err);
    r.out.assign(outBuf, outLen);
    r.err.assign(errBuf, errLen);
    std::free(outBuf);
    std::free(errBuf);
    return r;
}

TEST_F(CheckSiteTest, TheCommandLinePrintsARowAFindingAndFailsOnErrors) {
    const CommandRun r = RunCommand({"--check-site", site_.project, "--links-only"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out,
              "site.tsp:13:1: error: Missing file: gone.htm (listed in the project)\n"
              "index.htm:4:10: error: No anchor named \"install\" in docs/guide.htm\n"
              "about.htm:3:11: error: Missing file: img/team.png (src=\"img/team.png\")\n"
              "contact.htm:3:10: warning: Outside the site's folder, which breaks when the site "
              "is published: " +
                  site_.Elsewhere() +
                  "\n"
                  "news.htm:3:10: error: Missing file: faq.html (href=\"faq.html\")\n"
                  "orphan.htm:1:1: warning: No other page links to this file\n");
    EXPECT_EQ(r.err,
              "Check Site: 12 pages, 23 references: 3 missing files, 1 missing anchor, 1 outside "
              "the site's folder or absolute, 1 orphan, 1 external (not checked); 4 errors, 2 "
              "warnings.\n");
}

TEST_F(CheckSiteTest, TheCommandLineSucceedsOnWarningsAlone) {
    site_.folder.Write("about.htm", SiteFolder::Page("<img src=\"img/logo.gif\" alt=\"\">"));
    site_.folder.Write("index.htm",
                       site_.folder.Read("index.htm")
                           .replace(site_.folder.Read("index.htm").find("#install"), 8, "#setup"));
    site_.folder.Write("news.htm", SiteFolder::Page("<a href=\"faq.htm\">FAQ</a>"));
    site_.folder.Write("site.tsp",
                       site_.folder.Read("site.tsp")
                           .substr(0, site_.folder.Read("site.tsp").rfind(site_.folder.Path())));
    // The start page remembered for the project exempts the orphan.
    test::FakeSettings settings;
    RememberStartPage(settings, site_.project, "orphan.htm");
    const CommandRun r = RunCommand({"--check-site", site_.project, "--links-only"}, &settings);
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(r.out,
              "contact.htm:3:10: warning: Outside the site's folder, which breaks when the site "
              "is published: " +
                  site_.Elsewhere() + "\n");
    EXPECT_NE(r.err.find("0 errors, 1 warning."), std::string::npos) << r.err;
}

TEST(CheckSiteCommand, SaysWhatIsWrongWithItsArguments) {
    const CommandRun none = RunCommand({"--check-site"});
    EXPECT_EQ(none.status, 2);
    EXPECT_EQ(none.err,
              "Usage: tessary32 --check-site PROJECT.tsp [--folder] [--links-only] [--start-page "
              "PAGE]\n");
    const CommandRun missing = RunCommand({"--check-site", "/nonexistent/site.tsp"});
    EXPECT_EQ(missing.status, 2);
    EXPECT_EQ(missing.err,
              "tessary32: cannot read the project /nonexistent/site.tsp: No such file or "
              "directory\n");
    EXPECT_EQ(missing.out, "");
    // Any other first argument is a document for the window program.
    EXPECT_EQ(RunCommand({"page.htm"}).status, -1);
    EXPECT_EQ(RunCommand({"--help", "page.htm"}).status, -1);
    EXPECT_EQ(RunCommand({"--help"}).out.substr(0, 16), "Usage: tessary32");
}

}  // namespace
}  // namespace tessary::site
