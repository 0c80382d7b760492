// Find in Files and Replace in Files over a site: the options, the rows, the bytes written.
#include "core/site/site_search.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <string_view>
#include <vector>

#include "core/projects/project_list.h"
#include "core/site/site_fixture.h"

namespace tessary::site {
namespace {

using test::SiteFolder;

// Searches and replaces over a small site on disk and checks places, counts, summaries and written
// bytes. Site() reads the project file and builds a model for a scope, FilesMatcher::Make turns
// the options into a matcher or gives null and an error text, and FindInFiles or
// PlanReplaceInFiles runs it over the model. The same SiteTexts goes into the model and the
// search, so a text registered as open has to be added before the model is built. A replacement
// reaches the files when its plan is given to ApplyPlan.
struct SearchSite {
    SiteFolder folder{"search"};
    std::string project;
    SearchSite() {
        folder.Write("index.htm",
                     "<p>Tessary edits pages.</p>\r\n<p>tessary, TESSARY; Tessarys</p>");
        folder.Write("sub/notes.txt", "Tessary_x tessary\r\n");
        folder.Write("sub/other.htm", "nothing here");
        // The explicit length keeps the two zero bytes, at which a plain C string would end. 6 + 2
        // + 7 characters and the literal's closing zero make 16. The word is in there on purpose:
        // searching the image would add a match.
        folder.Write("img/logo.gif", std::string("GIF89a\0\0Tessary", 16));
        // On disk but not in the project below, so it tells the two scopes apart: ProjectFiles
        // misses it and Folder finds it.
        folder.Write("drafts/old.htm", "Tessary");
        // The order given here is the order in which the files appear in reports and plans, and
        // the tests rely on it when they index Files or Changes.
        project = folder.Project({"index.htm", "sub/notes.txt", "sub/other.htm", "img/logo.gif"});
    }
    SiteModel Site(SiteScope scope, const SiteTexts& texts, const FilePatterns& patterns = {}) {
        return BuildSite(project, ParseProjectFile(folder.Read("site.tsp")), scope, texts,
                         patterns);
    }
};

// Flattens a report to one string per row, such as "index.htm:2:4 <p>tessary, ...", so that a
// failed comparison shows file, line, column and text together. For a match, the message is the
// whole line it is on.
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
        const auto matcher = FilesMatcher::Make(c.options, "", error);
        // Make returns null when it cannot build a matcher, and `error` then says why. Stopping
        // here keeps the line below from dereferencing null.
        ASSERT_TRUE(matcher) << error;
        const SearchReport r = FindInFiles(site, texts, *matcher);
        EXPECT_EQ(Places(r), c.places) << c.options.What;
        // The image in the list is not text, and is not searched.
        EXPECT_EQ(r.Searched, 3u);
    }
}

// The same word as a regular expression that folds only ASCII letters, as the document's Find
// does: the plain search and PCRE2 must then find the same places.
std::string AsAsciiFoldingPattern(std::string_view word, bool matchCase) {
    // "zé" without match case becomes "[zZ]" followed by the two bytes of é as they are. With
    // match case the letters are copied unchanged.
    std::string p;
    for (char c : word) {
        // The character functions of <cctype> are undefined for negative values, which a plain
        // char above 0x7F can be.
        const auto b = static_cast<unsigned char>(c);
        if (!matchCase && std::isalpha(b) && b < 0x80) {
            p += '[';
            p += char(std::tolower(b));
            p += char(std::toupper(b));
            p += ']';
        } else if (b < 0x80 && !std::isalnum(b)) {
            // A backslash before an ASCII character that is neither letter nor digit makes it
            // literal, CR and LF included. Letters and digits must not get one, since "\b" or "\1"
            // would mean something else.
            p += '\\';
            p += c;
        } else {
            p += c;
        }
    }
    return p;
}

TEST(FindInFiles, APlainSearchFindsWhatTheRegularExpressionFinds) {
    SiteFolder folder("plain");
    folder.Write("start.htm", "zebra at the start\r\nand Zebra\r\n");
    folder.Write("end.htm", "<p>at the end</p>\r\nZEBRA");
    folder.Write("lines.htm", "one\r\nzebra\r\n\r\ntwo\rzebra\nzeb\r\nra zebrazebra");
    folder.Write("words.htm",
                 "(zebra) zebra, zebra_x xzebra zebra-crossing zebra1 _zebra <b>zebra</b>");
    // UTF-8 (a multi-byte sequence makes it so): letters beyond ASCII are parts of words, and only
    // ASCII letters change case.
    folder.Write("utf8.htm",
                 "\xC3\xA9zebra zebra\xC3\xA9 \xC2\xABzebra\xC2\xBB "
                 "Z\xC3\xA9"
                 "BRA z\xC3\xA9"
                 "bra Z\xC3\x89"
                 "BRA stra\xC3\x9F"
                 "e "
                 "STRASSE STRA\xC3\x9F"
                 "E");
    // Windows-1252: 0xE9 is read as the letter e with an acute accent.
    folder.Write("cp1252.htm", "\xE9zebra zebra \xABzebra\xBB");
    const std::string project = folder.Project(
        {"start.htm", "end.htm", "lines.htm", "words.htm", "utf8.htm", "cp1252.htm"});
    SiteTexts texts;
    const SiteModel site = BuildSite(project, ParseProjectFile(folder.Read("site.tsp")),
                                     SiteScope::ProjectFiles, texts);
    struct Case {
        std::string what;
        bool matchCase, wholeWord;
        std::size_t matches;
    };
    // The 21 are 2 in start.htm, 1 in end.htm, 4 in lines.htm, 8 in words.htm and 3 in each of the
    // last two files. Match case drops "Zebra" and "ZEBRA", leaving 19. Whole word leaves 2 + 1 +
    // 2 + 4 + 0 + 1 = 10. "\r\nzebra" is found twice, as the zebra after the lone CR does not fit.
    const std::vector<Case> cases = {
        {"zebra", false, false, 21},
        {"zebra", true, false, 19},
        // Not inside _x, x, 1 or _, nor beside a letter or mark beyond ASCII ("«" included).
        {"zebra", false, true, 10},
        {"zebra", true, true, 8},
        {"zeb\r\nra", false, false, 1},
        {"\r\nzebra", false, false, 2},
        {"zebrazebra", false, false, 1},
        {"z\xC3\xA9"
         "bra",
         false, false, 2},  // ZéBRA and zébra, not ZÉBRA
        {"z\xC3\xA9"
         "bra",
         true, true, 1},
        {"stra\xC3\x9F"
         "e",
         false, true, 2},  // straße and STRAßE, not STRASSE
        {"\xC3\xA9zebra", false, false, 2},
        {"\xC2\xABzebra\xC2\xBB", false, true, 2},
        {"ra", false, true, 1},
    };
    for (const Case& c : cases) {
        std::string error;
        const auto plain = FilesMatcher::Make({c.what, c.matchCase, c.wholeWord, false}, "", error);
        ASSERT_TRUE(plain) << error;
        // Match case is on here whatever the case says, because the pattern's own brackets already
        // cover both cases of ASCII letters. Folding by the engine could also treat É as é and so
        // find ZÉBRA.
        const auto regex = FilesMatcher::Make(
            {AsAsciiFoldingPattern(c.what, c.matchCase), true, c.wholeWord, true}, "", error);
        ASSERT_TRUE(regex) << error;
        const SearchReport p = FindInFiles(site, texts, *plain);
        const SearchReport r = FindInFiles(site, texts, *regex);
        // The fixed number matters beside the comparison: two searches that went wrong in the same
        // way would still agree with each other.
        EXPECT_EQ(p.Matches, c.matches) << c.what << " " << c.matchCase << c.wholeWord;
        EXPECT_EQ(Places(p), Places(r)) << c.what << " " << c.matchCase << c.wholeWord;
        EXPECT_EQ(p.Summary, r.Summary);
    }
    // Lines end at CR LF, LF and a lone CR; columns count characters.
    std::string error;
    const auto zebra = FilesMatcher::Make({"zebra", false, false, false}, "", error);
    std::vector<std::string> placed;
    for (const std::string& place : Places(FindInFiles(site, texts, *zebra)))
        if (place.rfind("lines.htm", 0) == 0 || place.rfind("utf8.htm", 0) == 0)
            placed.push_back(place.substr(0, place.find(' ')));
    EXPECT_EQ(placed, (std::vector<std::string>{"lines.htm:2:1", "lines.htm:5:1", "lines.htm:7:4",
                                                "lines.htm:7:9", "utf8.htm:1:2", "utf8.htm:1:8",
                                                "utf8.htm:1:16"}));
}

TEST(FindInFiles, TheFolderWithIncludeAndExcludePatterns) {
    SearchSite s;
    SiteTexts texts;
    std::string error;
    const auto matcher = FilesMatcher::Make({"tessary", false, true, false}, "", error);
    // The include list is separated by semicolons, and "*.txt" also reaches sub/notes.txt. Three
    // whole words in index.htm and one in notes.txt make 4; the exclude pattern keeps
    // drafts/old.htm out.
    EXPECT_EQ(Places(FindInFiles(s.Site(SiteScope::Folder, texts, {"*.htm;*.txt", "drafts/*"}),
                                 texts, *matcher))
                  .size(),
              4u);
    // Without patterns the folder gives 4 matches again, but other ones: notes.txt is out and
    // drafts/old.htm is in, so 3 + 1. sub/other.htm is searched and has none, hence 3 files
    // searched and 2 listed.
    const SearchReport all = FindInFiles(s.Site(SiteScope::Folder, texts), texts, *matcher);
    EXPECT_EQ(all.Files.size(), 2u);  // the pages only, drafts included
    EXPECT_EQ(all.Summary, "Find in Files: 4 matches in 2 files (3 files searched).");
}

TEST(FindInFiles, RegularExpressionsAreTheDocumentReplacesOwn) {
    SearchSite s;
    SiteTexts texts;
    const SiteModel site = s.Site(SiteScope::ProjectFiles, texts);
    std::string error;
    // Groups in the replacement, whole words and letter case as in the document's Replace.
    const auto matcher = FilesMatcher::Make({"(t)(essary)\\b", true, false, true}, "$2-$1", error);
    ASSERT_TRUE(matcher) << error;
    const RewritePlan plan = PlanReplaceInFiles(site, texts, *matcher);
    ASSERT_EQ(plan.Changes.size(), 2u);
    EXPECT_EQ(plan.Changes[0].Rows[0].After, "<p>essary-t, TESSARY; Tessarys</p>");
    EXPECT_EQ(plan.Changes[1].Rows[0].After, "Tessary_x essary-t");
    // What the document's Replace says of a pattern or a replacement in error, and of nothing.
    for (const auto& [options, replacement] :
         std::vector<std::pair<SearchOptions, std::string>>{{{"a(b", false, false, true}, ""},
                                                            {{"(a)", false, false, true}, "$2"},
                                                            {{"", false, false, false}, ""}}) {
        // The expected text is taken from CompileMatcher instead of being spelled out, so the test
        // holds the two to the same wording whatever that is. The three inputs are an unclosed
        // group, a reference to a group that does not exist and an empty search.
        const CompiledMatcher document =
            CompileMatcher(options.What, replacement,
                           {.MatchCase = options.MatchCase,
                            .WholeWord = options.WholeWord,
                            .RegularExpression = options.RegularExpression});
        // Makes sure that the document's side really refuses the input; otherwise there would be
        // no error text worth comparing.
        ASSERT_FALSE(document.matcher);
        EXPECT_EQ(FilesMatcher::Make(options, replacement, error), nullptr);
        EXPECT_EQ(error, document.error);
    }
}

TEST(FindInFiles, ARunawayPatternSaysWhereItStoppedAndReplacesNothing) {
    SiteFolder folder("runaway");
    folder.Write("a.htm", "aaa\r\n");
    // The "!" keeps "$" from matching after the 40 letters, and the nested "+" can split them in a
    // vast number of ways, so the engine gives up at its limit. In a.htm the same pattern matches
    // at once.
    folder.Write("b.htm", "ok\r\n<p>" + std::string(40, 'a') + "!</p>\r\n");
    const std::string project = folder.Project({"a.htm", "b.htm"});
    SiteTexts texts;
    const SiteModel site = BuildSite(project, ParseProjectFile(folder.Read("site.tsp")),
                                     SiteScope::ProjectFiles, texts);
    std::string error;
    const auto matcher = FilesMatcher::Make({"(a+)+$", false, false, true}, "x", error);
    ASSERT_TRUE(matcher) << error;
    const SearchReport found = FindInFiles(site, texts, *matcher);
    ASSERT_EQ(found.Files.size(), 2u);
    EXPECT_EQ(found.Files[0].Rows.size(), 1u);  // a.htm's one match
    ASSERT_EQ(found.Files[1].Rows.size(), 1u);
    EXPECT_EQ(found.Files[1].Rows[0].Kind, kStoppedKind);
    // As the document's Replace says it: the line the stopped search started from.
    EXPECT_EQ(found.Files[1].Rows[0].Line, 1);
    // The row for the stopped search appears among the file's rows but is not counted as a match,
    // so the one match is that of a.htm.
    EXPECT_EQ(found.Matches, 1u);
    EXPECT_NE(found.Summary.find("in 1 file, searched only in part."), std::string::npos)
        << found.Summary;
    const RewritePlan plan = PlanReplaceInFiles(site, texts, *matcher);
    // a.htm was searched to its end and has a match, but its change is dropped as well: one
    // stopped file refuses the whole replacement.
    EXPECT_TRUE(plan.Changes.empty());
    EXPECT_NE(plan.Refusal.find("It stopped in b.htm at line 1. Nothing will be replaced."),
              std::string::npos)
        << plan.Refusal;
}

TEST(ReplaceInFiles, ListsTheLinesThenWritesEachFileInItsOwnBytes) {
    SearchSite s;
    SiteTexts texts;
    // An open window's text is replaced in the window, not in the file.
    texts.AddOpen(s.folder.Path("sub/other.htm"), "open Tessary", kWindows1252);
    const SiteModel site = s.Site(SiteScope::ProjectFiles, texts);
    std::string error;
    const auto matcher = FilesMatcher::Make({"tessary", false, true, false}, "Quill", error);
    const RewritePlan plan = PlanReplaceInFiles(site, texts, *matcher);
    // Three matches in index.htm, one in notes.txt and one in the open text make 5. On disk
    // sub/other.htm has no match, so the third change shows that the open text is used in place of
    // the file.
    ASSERT_EQ(plan.Changes.size(), 3u);
    EXPECT_EQ(plan.Summary, "Replace 5 matches in 3 files.");
    // Two matches on one line share a row, so index.htm has two rows for three matches. Before and
    // After are whole lines here, and "Tessarys" stays because of the whole word option.
    const ChangeRow& row = plan.Changes[0].Rows[1];
    EXPECT_EQ(row.Line, 2);
    EXPECT_EQ(row.Before, "<p>tessary, TESSARY; Tessarys</p>");
    EXPECT_EQ(row.After, "<p>Quill, Quill; Tessarys</p>");
    RewriteIo io = FileSystemIo();
    std::vector<std::string> edited;
    // Stands in for the editor window: it applies the change's edits to the same text that was
    // registered as open and returns true to report success. ApplyPlan has to call this for the
    // open file instead of writing it.
    io.EditOpenDocument = [&](const FileChange& c, std::string&) {
        edited.push_back(ApplyEdits("open Tessary", c.Edits));
        return true;
    };
    const ApplyReport report = ApplyPlan(plan, io);
    EXPECT_TRUE(report.Ok());
    EXPECT_EQ(s.folder.Read("index.htm"),
              "<p>Quill edits pages.</p>\r\n<p>Quill, Quill; Tessarys</p>");
    EXPECT_EQ(s.folder.Read("sub/notes.txt"), "Tessary_x Quill\r\n");
    // The file behind the open text keeps its bytes, and the comparison below also shows that the
    // window was edited exactly once.
    EXPECT_EQ(s.folder.Read("sub/other.htm"), "nothing here");
    EXPECT_EQ(edited, (std::vector<std::string>{"open Quill"}));
}

}  // namespace
}  // namespace tessary::site
