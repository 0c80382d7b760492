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
        // No other page links to docs/index.htm, so the link to "docs/" has to count as one to
        // that page, or it would be reported as an orphan. The #install link is the broken one, as
        // guide.htm defines only "setup".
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
        // No page here defines an anchor "top", and none is needed: in HTML that fragment means
        // the start of the page.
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
        // The link to faq.htm is the only working one to that page while news.htm asks for
        // faq.html, so without it faq.htm would be a second orphan.
        f.Write("docs/api/ref.htm", SiteFolder::Page(Lines({
                                        "<a href=\"types.htm#int\">int</a>",
                                        "<a href=\"../../faq.htm\">FAQ</a>",
                                    })));
        f.Write("docs/api/types.htm",
                SiteFolder::Page("<h2 id=\"int\">int</h2><a href=\"ref.htm\">Ref</a>"));
        f.Write("blog/index.htm", SiteFolder::Page("<a href=\"2024/post.htm\">Post</a>"));
        // An anchor with name= and no href= is not a reference and does not add to the count in
        // the summary.
        f.Write("blog/2024/post.htm",
                SiteFolder::Page("<a href=\"../../index.htm\">Home</a><a name=\"c\"></a>"));
        f.Write("contact.htm", SiteFolder::Page("<a href=\"" + Elsewhere() + "\">Map</a>"));
        f.Write("news.htm", SiteFolder::Page("<a href=\"faq.html\">FAQ</a>"));
        // The <b> left open is found only by the structure check, which several tests switch off
        // to see the links alone.
        f.Write("faq.htm", SiteFolder::Page("<p><b>bold</p><a href=\"news.htm\">News</a>"));
        // It links to the site, but nothing links to it; links going out do not save a page from
        // being an orphan.
        f.Write("orphan.htm", SiteFolder::Page("<a href=\"index.htm\">Home</a>"));
        f.Write("img/logo.gif", "GIF89a");
        // Lies beside the site's folder and carries its name, so that sites with different folder
        // names do not share it. The page exists, which makes the link to it a warning and not a
        // missing file.
        f.Write("../" + std::filesystem::path(f.Path()).filename().string() + "-elsewhere/map.htm",
                SiteFolder::Page(""));
        project = f.Project({"index.htm", "about.htm", "docs/index.htm", "docs/guide.htm",
                             "docs/api/ref.htm", "docs/api/types.htm", "blog/index.htm",
                             "blog/2024/post.htm", "contact.htm", "news.htm", "faq.htm",
                             "orphan.htm", "gone.htm"});
    }
    // The body of the destructor runs before the folder member is destroyed, so the path can still
    // be asked for. The folder beside the site is not inside it and needs its own removal.
    ~FixtureSite() { std::filesystem::remove_all(folder.Path() + "-elsewhere"); }
    // Read from disk at each call, so a project rewritten by a test is seen.
    std::vector<std::string> Entries() const { return ParseProjectFile(folder.Read("site.tsp")); }
    // The link to the folder beside the site, as contact.htm writes it.
    std::string Elsewhere() const {
        return "../" + std::filesystem::path(folder.Path()).filename().string() +
               "-elsewhere/map.htm";
    }
};

// Keeps the order of the report, so comparing whole lists also checks the order of the files and
// of the rows within each.
std::vector<std::string> Rows(const SiteReport& report) {
    std::vector<std::string> out;
    for (const SiteFileRows& f : report.Files)
        for (const analysis::CheckRow& r : f.Rows) out.push_back(CompilerRow(f.Display, r));
    return out;
}

class CheckSiteTest : public ::testing::Test {
protected:
    // Each test gets a site of its own and may rewrite its files.
    FixtureSite site_;
};

TEST_F(CheckSiteTest, FindsWhatIsWrongAcrossThePages) {
    SiteTexts texts;
    const SiteModel model =
        BuildSite(site_.project, site_.Entries(), SiteScope::ProjectFiles, texts);
    SiteCheckOptions options;
    // Keeps the open <b> of faq.htm out of the rows.
    options.Structure = false;
    const SiteReport report = CheckSite(model, texts, options);
    // The project file's own row comes first, then the pages in project order. A column is where
    // the attribute's value starts: <a href=" takes nine characters, so 10, and <img src=" takes
    // ten, so 11.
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
    // The errors are the three missing files, gone.htm, team.png and faq.html, and the missing
    // anchor; the link outside the folder and the orphan are only warnings.
    EXPECT_EQ(report.Errors, 4u);
    EXPECT_EQ(report.Warnings, 2u);
}

TEST_F(CheckSiteTest, AnOpenWindowIsCheckedAsItStands) {
    SiteTexts texts;
    // The file on disk still links to faq.html; only the window's text has the right name.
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
    // The six rows of the site as it is on disk, less the one for news.htm.
    EXPECT_EQ(rows.size(), 5u);
}

TEST_F(CheckSiteTest, TheStartPageAndTheStructure) {
    SiteTexts texts;
    const SiteModel model =
        BuildSite(site_.project, site_.Entries(), SiteScope::ProjectFiles, texts);
    SiteCheckOptions options;
    // A start page is reached from outside, so that no page links to it is not a finding. The
    // structure check is left on here.
    options.StartPage = "orphan.htm";
    const SiteReport report = CheckSite(model, texts, options);
    std::vector<std::string> rows = Rows(report);
    EXPECT_EQ(std::count(rows.begin(), rows.end(),
                         "orphan.htm:1:1: warning: No other page links to this file"),
              0);
    // In <p><b>bold</p> the row points at the unclosed <b>, which starts at column 4, and not at
    // the </p> that reveals it.
    EXPECT_EQ(
        std::count(rows.begin(), rows.end(), "faq.htm:3:4: warning: missing </b> before </p>"), 1)
        << ::testing::PrintToString(rows);
    EXPECT_NE(report.Summary.find("1 structure problem"), std::string::npos) << report.Summary;
}

TEST_F(CheckSiteTest, ProgressEndsFullAndACancelledCheckSaysSo) {
    SiteTexts texts;
    const SiteModel model =
        BuildSite(site_.project, site_.Entries(), SiteScope::ProjectFiles, texts);
    // Done must arrive at Total with and without the structure check, or the progress shown would
    // stop short of its end.
    for (const bool structure : {false, true}) {
        SiteCheckOptions options;
        options.Structure = structure;
        analysis::CheckProgress progress;
        CheckSite(model, texts, options, &progress);
        EXPECT_GT(progress.Total.load(), 0);
        EXPECT_EQ(progress.Done.load(), progress.Total.load());
    }
    analysis::CheckProgress cancelled;
    // Set before the check begins, so it stops ahead of the first page; the project's missing
    // entry is still reported.
    cancelled.Cancel = true;
    const SiteReport report = CheckSite(model, texts, {}, &cancelled);
    EXPECT_TRUE(report.Cancelled);
    // Nothing was read, so no page is called an orphan.
    EXPECT_EQ(Rows(report),
              (std::vector<std::string>{
                  "site.tsp:13:1: error: Missing file: gone.htm (listed in the project)",
              }));
    // The 36 characters end with the zero of the next count, leaving the rest of the sentence
    // free.
    EXPECT_EQ(report.Summary.substr(0, 36), "Check Site was cancelled: 0 pages, 0");
}

TEST_F(CheckSiteTest, EveryHtmlFileUnderTheFolderOnRequest) {
    // Not an entry of the project, so only a check of the whole folder can find it.
    site_.folder.Write("drafts/unlisted.htm", SiteFolder::Page("<a href=\"../nowhere.htm\">x</a>"));
    SiteTexts texts;
    const SiteModel model = BuildSite(site_.project, site_.Entries(), SiteScope::Folder, texts);
    SiteCheckOptions options;
    options.Structure = false;
    const std::vector<std::string> rows = Rows(CheckSite(model, texts, options));
    // The folder holds no gone.htm, so the project's missing entry is not a file of this site.
    EXPECT_EQ(rows.front(),
              "about.htm:3:11: error: Missing file: img/team.png (src=\"img/team.png\")");
    // The row names the target as seen from the site's folder and quotes the attribute as written:
    // ../nowhere.htm from drafts/ is nowhere.htm.
    EXPECT_NE(std::find(rows.begin(), rows.end(),
                        "drafts/unlisted.htm:3:10: error: Missing file: nowhere.htm "
                        "(href=\"../nowhere.htm\")"),
              rows.end());
    EXPECT_NE(std::find(rows.begin(), rows.end(),
                        "drafts/unlisted.htm:1:1: warning: No other page links to this file"),
              rows.end());
}

// Anchors across pages, as the check has always judged them: name= counts as id= does, an id in a
// comment or a script does not, a fragment is compared decoded, a page may ask itself, an open
// window's anchors are its text's, and a fragment asked of many pages is a row in each, whatever
// the order of the pages in the project (pages after the target were once not judged).
TEST(CheckSiteAnchors, EachReferenceToAMissingAnchorIsARowAtItsPlace) {
    SiteFolder f("anchors");
    // Relative to the site's folder, so it serves both as the place to write to and as the start
    // of the links in index.htm.
    const std::string elsewhere =
        "../" + std::filesystem::path(f.Path()).filename().string() + "-elsewhere";
    f.Write("index.htm", SiteFolder::Page(Lines({
                             "<a href=\"a.htm#byname\">1</a>",
                             "<a href=\"a.htm#incomment\">2</a>",
                             "<a href=\"a.htm#inscript\">3</a>",
                             "<a href=\"a.htm#shared\">4</a>",
                             "<p id=\"self\"><a href=\"#self\">5</a></p>",
                             "<a href=\"#nothere\">6</a>",
                             "<a href=\"index.htm#nothere\">7</a>",
                             "<a href=\"a.htm#caf%C3%A9\">8</a>",
                             "<a href=\"a.htm#Top\">9</a>",
                             "<a href=\"gone.htm#x\">10</a>",
                             "<a href=\"" + elsewhere + "/out.htm#there\">11</a>",
                             "<a href=\"" + elsewhere + "/out.htm#absent\">12</a>",
                             "<img src=\"logo.gif#frag\" alt=\"\">",
                             "<a href=\"b.htm#fixed\">13</a>",
                             "<a href=\"b.htm#dropped\">14</a>",
                             "<a href=\"c.htm\">15</a>",
                             "<a href=\"a.htm#%C3%A9t%C3%A9\">16</a>",
                         })));
    // In the fourth string the reference starts at column 27: the opening tag takes 12 characters,
    // the word and its blank 5, and <a href=" 9 more. Counted in UTF-8 bytes it would be 30, as
    // each of the three accented letters takes two. The character reference in the third string is
    // decoded before it is compared with caf%C3%A9.
    f.Write("a.htm", SiteFolder::Page(Lines({
                         "<a name=\"byname\"></a><!-- <p id=\"incomment\"> -->",
                         "<script>var s = '<p id=\"inscript\">';</script>",
                         "<p id=\"caf&#233;\"><a href=\"index.htm\">Home</a></p>",
                         // Windows-1252: the column counts the decoded character, the id
                         // matches the escaped UTF-8 of index.htm.
                         "<p id=\"\xe9t\xe9\">caf\xe9 <a href=\"index.htm#gone\">x</a></p>",
                     })));
    // The file defines "dropped" and the window added below does not, so the rows tell which of
    // the two was read.
    f.Write("b.htm", SiteFolder::Page("<p id=\"dropped\"><a href=\"a.htm#shared\">x</a></p>"));
    f.Write("c.htm", SiteFolder::Page("<a href=\"a.htm#shared\">x</a>"));
    // The fragment on the image gives no row; only that on a page is looked up.
    f.Write("logo.gif", "GIF89a");
    // A page outside the site still has its anchors read, so index.htm gets one row for "there"
    // and two for "absent".
    f.Write(elsewhere + "/out.htm", SiteFolder::Page("<p id=\"there\">There</p>"));
    // The target a.htm stands between index.htm and the other two pages that ask it for "shared",
    // so askers on both sides of it are covered.
    const std::string project = f.Project({"index.htm", "a.htm", "b.htm", "c.htm"});
    SiteTexts texts;
    // The window of b.htm defines "fixed" and no longer "dropped".
    texts.AddOpen(f.Path("b.htm"),
                  SiteFolder::Page("<p id=\"fixed\"><a href=\"a.htm#shared\">x</a></p>"),
                  kWindows1252);
    const SiteModel model =
        BuildSite(project, ParseProjectFile(f.Read("site.tsp")), SiteScope::ProjectFiles, texts);
    SiteCheckOptions options;
    options.Structure = false;
    const SiteReport report = CheckSite(model, texts, options);
    // Must come after CheckSite, which needs out.htm for its anchors.
    std::filesystem::remove_all(f.Path() + "-elsewhere");
    const std::string outside =
        "warning: Outside the site's folder, which breaks when the site is published: " + elsewhere;
    // The column in b.htm also shows that the window's text was used: with id="fixed" the
    // reference starts at 24, with the file's id="dropped" it would be at 26. The fragment "Top"
    // gives no row although it has a capital.
    EXPECT_EQ(Rows(report),
              (std::vector<std::string>{
                  "index.htm:4:10: error: No anchor named \"incomment\" in a.htm",
                  "index.htm:5:10: error: No anchor named \"inscript\" in a.htm",
                  "index.htm:6:10: error: No anchor named \"shared\" in a.htm",
                  "index.htm:8:10: error: No anchor named \"nothere\" in this page",
                  "index.htm:9:10: error: No anchor named \"nothere\" in this page",
                  "index.htm:12:10: error: Missing file: gone.htm (href=\"gone.htm#x\")",
                  "index.htm:13:10: " + outside + "/out.htm#there",
                  "index.htm:14:10: " + outside + "/out.htm#absent",
                  "index.htm:14:10: error: No anchor named \"absent\" in " + elsewhere + "/out.htm",
                  "index.htm:17:10: error: No anchor named \"dropped\" in b.htm",
                  "a.htm:6:27: error: No anchor named \"gone\" in index.htm",
                  "b.htm:3:24: error: No anchor named \"shared\" in a.htm",
                  "c.htm:3:10: error: No anchor named \"shared\" in a.htm",
              }));
    // The 21 references are 17 in index.htm, two in a.htm and one each in b.htm and c.htm. Of the
    // ten missing anchors seven are asked for by index.htm; "nothere" counts twice and "shared"
    // three times, once for each reference.
    EXPECT_EQ(report.Summary,
              "Check Site: 4 pages, 21 references: 1 missing file, 10 missing anchors, 2 outside "
              "the site's folder or absolute, 0 orphans, 0 external (not checked); 11 errors, 2 "
              "warnings.");
}

// The command line as a CI job runs it: rows on the output, the summary on the error stream.
struct CommandRun {
    // Stays at -1 when the arguments do not ask for a command-line run.
    int status = -1;
    std::string out, err;
};
// Runs the command inside the test process with memory streams for its output. Left without
// settings, it knows of no remembered start page.
CommandRun RunCommand(const std::vector<std::string>& args,
                      const SettingsStore* settings = nullptr) {
    // The pointers lead into args, which must stay unchanged until the command has run; the first
    // element is the program's name.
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
    // An empty result means that the window program should go on with the arguments; -1 keeps it
    // apart from the exit statuses 0, 1 and 2.
    r.status = RunCommandLineMode(int(argv.size()), argv.data(), io).value_or(-1);
    // Closing has to come before the copies below: a memory stream's buffer and length are only
    // settled once it is flushed or closed. The buffers then belong to the caller and are freed.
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
    // Status 1 means that the check ran and found errors.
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
    // Twelve pages from thirteen entries, since gone.htm cannot be read; it counts among the
    // missing files but not among the 23 references. The external link is counted and not
    // followed.
    EXPECT_EQ(r.err,
              "Check Site: 12 pages, 23 references: 3 missing files, 1 missing anchor, 1 outside "
              "the site's folder or absolute, 1 orphan, 1 external (not checked); 4 errors, 2 "
              "warnings.\n");
}

TEST_F(CheckSiteTest, TheCommandLineSucceedsOnWarningsAlone) {
    // The next few writes take away the four errors one by one, leaving the outside link and the
    // orphan.
    site_.folder.Write("about.htm", SiteFolder::Page("<img src=\"img/logo.gif\" alt=\"\">"));
    // The eight characters of "#install" give way to an anchor that guide.htm does define.
    site_.folder.Write("index.htm",
                       site_.folder.Read("index.htm")
                           .replace(site_.folder.Read("index.htm").find("#install"), 8, "#setup"));
    site_.folder.Write("news.htm", SiteFolder::Page("<a href=\"faq.htm\">FAQ</a>"));
    // Entries are stored with the site's full path, so cutting at its last occurrence drops the
    // final entry, gone.htm, and keeps the others.
    site_.folder.Write("site.tsp",
                       site_.folder.Read("site.tsp")
                           .substr(0, site_.folder.Read("site.tsp").rfind(site_.folder.Path())));
    // The start page remembered for the project exempts the orphan.
    test::FakeSettings settings;
    // Reaches the command only through the settings passed to it; without them the orphan's
    // warning would return.
    RememberStartPage(settings, site_.project, "orphan.htm");
    const CommandRun r = RunCommand({"--check-site", site_.project, "--links-only"}, &settings);
    // Warnings alone leave the status at 0, so a job does not fail on them.
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(r.out,
              "contact.htm:3:10: warning: Outside the site's folder, which breaks when the site "
              "is published: " +
                  site_.Elsewhere() + "\n");
    EXPECT_NE(r.err.find("0 errors, 1 warning."), std::string::npos) << r.err;
}

TEST(CheckSiteCommand, SaysWhatIsWrongWithItsArguments) {
    const CommandRun none = RunCommand({"--check-site"});
    // Status 2 stands for a check that could not run, for want of a project or because it cannot
    // be read, as against 1 for errors found.
    EXPECT_EQ(none.status, 2);
    EXPECT_EQ(none.err,
              "Usage: tessary32 --check-site PROJECT.tsp [--folder] [--links-only] [--start-page "
              "PAGE]\n");
    const CommandRun missing = RunCommand({"--check-site", "/nonexistent/site.tsp"});
    EXPECT_EQ(missing.status, 2);
    EXPECT_EQ(missing.err,
              "tessary32: cannot read the project /nonexistent/site.tsp: No such file or "
              "directory\n");
    // Nothing goes to the output, so a reader of the rows does not take the message for a finding.
    EXPECT_EQ(missing.out, "");
    // Any other first argument is a document for the window program.
    EXPECT_EQ(RunCommand({"page.htm"}).status, -1);
    // --help is a command only when it stands alone; with a further argument the window program
    // gets both.
    EXPECT_EQ(RunCommand({"--help", "page.htm"}).status, -1);
    EXPECT_EQ(RunCommand({"--help"}).out.substr(0, 16), "Usage: tessary32");
}

}  // namespace
}  // namespace tessary::site
