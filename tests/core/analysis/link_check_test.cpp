// Check Links: how references resolve against the document's folder and what each one reports.
#include "core/analysis/link_check.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace tessary::analysis {
namespace {

// Files by path ("/" at the end: a folder) with their contents; counts every lookup.
struct FakeFiles {
    // Keys are matched byte for byte, so letter case counts: "IMG/pic.gif" finds nothing when the
    // map holds "/site/img/pic.gif".
    std::map<std::string, std::string> files;
    // Counted per path, so a test can tell one lookup shared by several references from one lookup
    // for each of them.
    std::map<std::string, int> probes, reads;
    // Both functions capture this object's address, so it has to outlive the returned
    // LinkFileSystem and stay where it is.
    LinkFileSystem fs() {
        LinkFileSystem f;
        f.Probe = [this](const std::string& p) {
            ++probes[p];
            TargetInfo t;
            if (files.count(p)) t.Exists = true;
            // A folder is probed without its final slash: "/site/sub" matches the key "/site/sub/"
            // and comes back as both existing and a directory.
            if (files.count(p + "/")) t.Exists = t.IsDirectory = true;
            return t;
        };
        f.Read = [this](const std::string& p) {
            ++reads[p];
            auto it = files.find(p);
            // An unknown path reads the same as an empty file, so only Probe can tell the two
            // apart.
            return it == files.end() ? std::string() : it->second;
        };
        return f;
    }
};

// The one row of a document holding just this reference: "kind" or "ok" when there is none.
std::string StatusOf(const std::string& tag, const std::string& documentPath, FakeFiles& files) {
    // The surrounding paragraph supplies the id that "#here" and "index.html#here" need; "#there"
    // has no match and becomes an anchor row.
    const std::string text = "<p id=\"here\">" + tag + "</p>";
    const CheckReport r = CheckLinks(text, documentPath, nullptr, files.fs());
    if (r.Rows.empty()) return "ok";
    // An EXPECT rather than an ASSERT, because gtest's fatal assertions return without a value and
    // this function must return a string. With extra rows the test fails, but the first kind is
    // still handed back.
    EXPECT_EQ(r.Rows.size(), 1u) << tag;
    return r.Rows[0].Kind;
}

// Each case is a tag, the document holding it and the kind of its single row. Where two findings
// could apply, the table fixes which one wins: "/nowhere.html" is absolute and absent and reports
// "missing", while "/site/page.html" exists and reports "absolute". Drive and server paths report
// "absolute" although the fake files hold nothing for them.
TEST(CheckLinks, ResolvesEachReferenceAsABrowserDoes) {
    struct Case {
        const char* tag;
        const char* document;
        const char* status;
    };
    // Being inside is judged against the document's own folder: "../index.html" from
    // /site/sub/deep.html reaches a file that exists, yet it lies above /site/sub and is
    // "outside". Surplus ".." steps stop at the root, so "../../../../../site/page.html" ends at
    // /site/page.html and is "ok". A stray "%" or a half escape such as "%6" is not dropped, or
    // those two values would find page.html.
    const std::vector<Case> cases = {
        {"<a href=\"page.html\">", "/site/index.html", "ok"},
        {"<a href=\"gone.html\">", "/site/index.html", "missing"},
        {"<A HREF=page.html>", "/site/index.html", "ok"},
        {"<img SrC='img/pic.gif'>", "/site/index.html", "ok"},
        {"<img src=\"img\\pic.gif\">", "/site/index.html", "ok"},
        {"<img src=\"IMG/pic.gif\">", "/site/index.html", "missing"},
        {"<body background=back.gif>", "/site/index.html", "ok"},
        {"<form action=\"cgi/run.pl?x=1\">", "/site/index.html", "ok"},
        {"<applet code=\"Run.class\">", "/site/index.html", "ok"},
        {"<img dynsrc=\"clip.avi\">", "/site/index.html", "missing"},
        {"<img lowsrc=\"back.gif\">", "/site/index.html", "ok"},
        {"<img usemap=\"#map1\">", "/site/index.html", "ok"},
        {"<img usemap=\"#map2\">", "/site/index.html", "anchor"},
        {"<a href=\"my%20page.html\">", "/site/index.html", "ok"},
        // An escape at the very end of the value, of the path and of the anchor.
        {"<a href=\"page.htm%6C\">", "/site/index.html", "ok"},
        {"<a href=\"page.html#part%32\">", "/site/index.html", "ok"},
        {"<a href=\"page.html%\">", "/site/index.html", "missing"},
        {"<a href=\"page.html%6\">", "/site/index.html", "missing"},
        {"<a href=\"my page.html\">", "/site/index.html", "ok"},
        {"<a href=\"page.html?q=1#top\">", "/site/index.html", "ok"},
        {"<a href=\"page.html#part2\">", "/site/index.html", "ok"},
        {"<a href=\"page.html#part9\">", "/site/index.html", "anchor"},
        {"<a href=\"#here\">", "/site/index.html", "ok"},
        {"<a href=\"#there\">", "/site/index.html", "anchor"},
        {"<a href=\"#\">", "/site/index.html", "ok"},
        {"<a href=\"index.html#here\">", "/site/index.html", "ok"},
        {"<a href=\"sub/../page.html\">", "/site/index.html", "ok"},
        {"<a href=\"./sub/./deep.html\">", "/site/index.html", "ok"},
        {"<a href=\"../index.html\">", "/site/sub/deep.html", "outside"},
        {"<a href=\"../other.html\">", "/site/index.html", "outside"},
        {"<a href=\"../../../../../site/page.html\">", "/site/index.html", "ok"},
        {"<a href=\"sub/\">", "/site/index.html", "ok"},
        {"<a href=\"/site/page.html\">", "/site/index.html", "absolute"},
        {"<a href=\"/nowhere.html\">", "/site/index.html", "missing"},
        {"<a href=\"file:///site/page.html\">", "/site/index.html", "absolute"},
        {"<a href=\"FILE://localhost/site/gone.html\">", "/site/index.html", "missing"},
        {"<a href=\"C:\\site\\page.html\">", "/site/index.html", "absolute"},
        {"<a href=\"file:///C:/site/page.html\">", "/site/index.html", "absolute"},
        {"<a href=\"\\\\server\\share\\x.html\">", "/site/index.html", "absolute"},
        {"<a href=\"http://example.com/x.html\">", "/site/index.html", "external"},
        {"<a href=\"HTTPS://example.com/\">", "/site/index.html", "external"},
        {"<a href=\"mailto:me@example.com\">", "/site/index.html", "external"},
        {"<a href=\"ftp://example.com/f\">", "/site/index.html", "external"},
        {"<a href=\"//example.com/x\">", "/site/index.html", "external"},
        {"<a href=\"javascript:go()\">", "/site/index.html", "ok"},
        {"<a href=\"page.html&amp;x\">", "/site/index.html", "ok"},
        {"<a href=\"  page.html \">", "/site/index.html", "ok"},
        {"<!-- <a href=\"gone.html\"> -->", "/site/index.html", "ok"},
        {"<script>x = '<img src=\"gone.gif\">';</script>", "/site/index.html", "ok"},
        {"<script>x = 1;</sCrIpT><img src=\"gone.gif\">", "/site/index.html", "missing"},
        {"<a title=\"href=gone.html\">", "/site/index.html", "ok"},
    };
    for (const Case& c : cases) {
        // Built afresh for each case, so no lookup count or file carries over to the next.
        FakeFiles files;
        // Some entries exist for a single decoding rule: "my page.html" is what "my%20page.html"
        // must become, and "page.html&x" is what "page.html&amp;x" must become. The anchor "part2"
        // also serves "#part%32", since %32 is the digit 2.
        files.files = {
            {"/site/index.html", ""},   {"/site/page.html", "<h2><a name=\"part2\">Two</a></h2>"},
            {"/site/img/pic.gif", ""},  {"/site/back.gif", ""},
            {"/site/cgi/run.pl", ""},   {"/site/Run.class", ""},
            {"/site/my page.html", ""}, {"/site/page.html&x", ""},
            {"/site/sub/", ""},         {"/site/sub/deep.html", ""},
            {"/other.html", ""}};
        // Every document declares map1, so "#map1" resolves and "#map2" does not. The map follows
        // the tag, which shows that an anchor may be declared after the reference to it.
        const std::string tag = std::string(c.tag) + "<map name=\"map1\"></map>";
        EXPECT_EQ(StatusOf(tag, c.document, files), c.status) << c.tag << " in " << c.document;
    }
}

// The resolver a site check uses resolves every value as ResolveReference does, its own plain
// path or not, and a second folder after a first.
TEST(CheckLinks, TheResolverForManyValuesAgreesWithTheResolverForOne) {
    // The list mixes plain relative paths with values that need more work: empty parts, queries,
    // escapes, entities, blanks, backslashes, schemes and non-ASCII bytes. "#a:b" has its colon
    // after the "#", where it cannot end a scheme.
    const char* values[] = {
        "",
        "#",
        "?",
        "#top",
        "?q#f",
        "page.html",
        "a//b/./c",
        "a/../../../..",
        "..",
        "/",
        "/..",
        "/a/b/../c#x",
        "sub/",
        "x?y#z",
        "//host/p",
        "p%20q.html",
        "p.html&amp;",
        " p.html ",
        "C:\\x.html",
        "file:///a/b",
        "a\\b.html",
        "http://e.org",
        "mailto:me",
        "caf\xc3\xa9.html#\xc3\xa9",
        "#a:b",
    };
    // One resolver serves all the folders and values, so anything it keeps from an earlier call
    // would show up as a difference from the stateless function.
    LinkResolver resolver;
    // The repeated first folder runs every value again with the folder unchanged; "/" and "/site"
    // then make the resolver change folders, including to the root, where joining must not double
    // the slash.
    for (const char* folder : {"/site/pages", "/site/pages", "/", "/site"}) {
        for (const char* v : values) {
            const ResolvedLink slow = ResolveReference(v, folder);
            // Held by reference and compared before the next Resolve, so the test does not require
            // a view to outlive the following call.
            const LinkResolver::View& fast = resolver.Resolve(v, folder);
            EXPECT_TRUE(fast.Target == slow.Target && fast.Path == slow.Path &&
                        fast.Fragment == slow.Fragment && fast.HasFragment == slow.HasFragment &&
                        fast.SameDocument == slow.SameDocument)
                << "\"" << v << "\" in " << folder << ": " << fast.Path << " / " << slow.Path;
        }
    }
}

TEST(CheckLinks, RowsPointAtTheValueAndEachTargetIsLookedUpOnce) {
    FakeFiles files;
    files.files = {{"/site/a.html", "<a id=\"x\">"}};
    const std::string text =
        "<p>\té\r<a href=\"gone.html\">1</a>\r\n<a href=gone.html>2</a>\n"
        "<a href='a.html#x'></a><a href='a.html#y'></a><a href=\"http://e.org\">";
    const CheckReport r = CheckLinks(text, "/site/index.html", nullptr, files.fs());
    // Fatal, because the indexing below would run past the end if rows were missing. Five
    // references give four rows, since a.html#x is found and a found reference has no row.
    ASSERT_EQ(r.Rows.size(), 4u);
    EXPECT_EQ(r.Rows[0].Line, 2);
    // Columns start at 1 and point at the value, not the tag: <a href=" takes nine characters, so
    // the value starts at 10. Without the quote on the next line it starts at 9.
    EXPECT_EQ(r.Rows[0].Column, 10);
    EXPECT_EQ(text.substr(std::size_t(r.Rows[0].Offset), std::size_t(r.Rows[0].Length)),
              "gone.html");
    EXPECT_EQ(r.Rows[0].Severity, CheckSeverity::Error);
    EXPECT_EQ(r.Rows[1].Line, 3);
    EXPECT_EQ(r.Rows[1].Column, 9);
    EXPECT_EQ(r.Rows[2].Kind, "anchor");
    EXPECT_EQ(r.Rows[2].Message, "No anchor named \"y\" in /site/a.html");
    EXPECT_EQ(r.Rows[3].Kind, "external");
    EXPECT_EQ(r.Rows[3].Severity, CheckSeverity::Info);
    // Two links name gone.html and two name a.html, yet each file is probed once, and a.html is
    // read once for both anchors.
    EXPECT_EQ(files.probes["/site/gone.html"], 1);
    EXPECT_EQ(files.probes["/site/a.html"], 1);
    EXPECT_EQ(files.reads["/site/a.html"], 1);
    // The counts add up to the total: 2 missing, 1 anchor, 0 outside, 1 external and 1 found make
    // 5.
    EXPECT_EQ(r.Summary,
              "Check Links: 5 references: 2 missing files, 1 missing anchor, 0 outside the "
              "folder or absolute, 1 external (not checked), 1 found.");
}

// Each srcset candidate, media source, track, poster and link is looked up: the rows name the
// missing ones, in text order.
TEST(CheckLinks, ModernPagesHaveEveryImageSourceTrackAndLinkLookedUp) {
    struct Case {
        const char* tag;
        std::vector<std::string> missing;  // the values of the rows, all "missing"
    };
    // A comma splits candidates only where a URL or its descriptor has ended. "a,b.png 1x" keeps
    // its inner comma, "(a, b)" hides one in parentheses, and the trailing ",," adds no empty
    // candidate. A srcset on a div, or under the name data-srcset, is no reference at all.
    const std::vector<Case> cases = {
        {"<img src=\"a.png\" srcset=\"a.png 1x, b.png 2x\">", {"b.png"}},
        {"<img srcset=\"gone.png 480w,a.png 800w\" sizes=\"50vw\">", {"gone.png"}},
        {"<img srcset=\" a.png, b.png , c.png 2x,,\">", {"b.png", "c.png"}},
        {"<img srcset=\"a.png,b.png\">", {"a.png,b.png"}},  // no blank: one URL
        {"<img srcset=\"a,b.png 1x, x.png (a, b) 2x, c.png\">", {"a,b.png", "x.png", "c.png"}},
        {"<img srcset='a.png'>", {}},
        {"<picture><source srcset=\"w.webp 1x, w2.webp 2x\" type=\"image/webp\">"
         "<img src=\"a.png\"></picture>",
         {"w.webp", "w2.webp"}},
        {"<video poster=\"p.jpg\"><source src=\"v.mp4\"><track src=\"c.vtt\"></video>",
         {"p.jpg", "v.mp4", "c.vtt"}},
        {"<audio><source src=\"a.png\"></audio>", {}},
        {"<link rel=\"stylesheet\" href=\"s.css\"><link rel=\"icon\" href=\"a.png\">", {"s.css"}},
        {"<link rel=\"preload\" as=\"image\" imagesrcset=\"a.png 1x, h.png 2x\">", {"h.png"}},
        {"<div srcset=\"gone.png\"></div><img data-srcset=\"gone.png\">", {}},
    };
    for (const Case& c : cases) {
        FakeFiles files;
        // Only a.png exists, so every other looked-up value must appear among the missing ones.
        files.files = {{"/site/a.png", ""}};
        const std::string text = c.tag;
        const CheckReport r = CheckLinks(text, "/site/index.html", nullptr, files.fs());
        std::vector<std::string> missing;
        for (const CheckRow& row : r.Rows) {
            EXPECT_EQ(row.Kind, "missing") << c.tag;
            // The value is cut out of the text by the row's own offset and length, so a row
            // covering the whole srcset instead of one candidate would fail.
            missing.push_back(text.substr(std::size_t(row.Offset), std::size_t(row.Length)));
        }
        // Comparing whole vectors checks the order and the number of rows as well as their values.
        EXPECT_EQ(missing, c.missing) << c.tag;
    }
}

TEST(CheckLinks, AMissingSrcsetCandidateIsListedAtItsLineAndColumn) {
    FakeFiles files;
    files.files = {{"/site/small.png", ""}, {"/site/big.png", ""}};
    const std::string text =
        "<p>\r\n<img alt=\"\u00e9\" src=\"small.png\"\r\n     srcset=\"small.png 1x,\r\n"
        "\tbig.png 2x, huge.png 3x\">";
    const CheckReport r = CheckLinks(text, "/site/index.html", nullptr, files.fs());
    ASSERT_EQ(r.Rows.size(), 1u);
    EXPECT_EQ(r.Rows[0].Line, 4);
    // The tab counts as one column: big.png fills 2 to 8, "2x," fills 10 to 12, and huge.png
    // starts at 14.
    EXPECT_EQ(r.Rows[0].Column, 14);
    EXPECT_EQ(text.substr(std::size_t(r.Rows[0].Offset), std::size_t(r.Rows[0].Length)),
              "huge.png");
    EXPECT_EQ(r.Rows[0].Message, "Missing file: /site/huge.png (srcset=\"huge.png\")");
}

TEST(CheckLinks, AnUnsavedDocumentResolvesNothingAndSaysSo) {
    FakeFiles files;
    const std::string text =
        "<a href=\"gone.html\"></a><a href=\"#nowhere\"></a><a href=\"http://e.org\">";
    // An empty path means there is no folder to resolve against. Even "#nowhere", which needs no
    // other file, gives no row; the external link is still listed.
    const CheckReport r = CheckLinks(text, "", nullptr, files.fs());
    ASSERT_EQ(r.Rows.size(), 1u);
    EXPECT_EQ(r.Rows[0].Kind, "external");
    EXPECT_TRUE(files.probes.empty());
    EXPECT_EQ(r.Summary,
              "Check Links: the document has not been saved, so no link was resolved "
              "(3 references, 2 local ones not checked, 1 external).");
}

TEST(CheckLinks, RealFilesAreFoundAndOnlyRegularFilesRead) {
    // The process id keeps test runs going on at the same time out of each other's folder.
    const auto root =
        std::filesystem::temp_directory_path() / ("tessary-links-" + std::to_string(::getpid()));
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root / "site" / "sub");
    // The temporary stream closes at the end of the statement, so the contents are on disk before
    // the check reads them.
    std::ofstream(root / "site" / "a b.html") << "<p id=\"z\">";
    const std::string fifo = (root / "site" / "pipe.html").string();
    // Opening a fifo for reading normally blocks until a writer appears, and none ever does here,
    // so a check that tried to read it would hang the test.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string text =
        "<a href=\"a%20b.html#z\"></a><a href=\"sub\"></a><a href=\"pipe.html#q\"></a>"
        "<a href=\"none.html\"></a>";
    // With no file system passed, the default one looks at the real disk. The document itself is
    // never written; only its folder matters, because its text is passed in. The escaped name and
    // the folder "sub" are found, which leaves two rows.
    const CheckReport r = CheckLinks(text, (root / "site" / "index.html").string());
    ASSERT_EQ(r.Rows.size(), 2u);
    EXPECT_EQ(r.Rows[0].Kind, "anchor");  // a fifo holds no anchors and is never waited on
    EXPECT_EQ(r.Rows[1].Kind, "missing");
    std::filesystem::remove_all(root);
}

TEST(ScanReferences, IsLinearOnUnclosedInput) {
    // Unclosed quotes, tags and comments take the rest of the text; nothing is scanned twice.
    for (const std::string unit : {"<a href=\"", "<a href=x ", "<!--", "<", "<a "}) {
        std::string text;
        // For the nine-character unit this makes 1.8 million characters. Scanning again from each
        // start would cost on the order of 10^11 steps, so a quadratic scan shows up as a test
        // that does not finish.
        for (int i = 0; i < 200000; ++i) text += unit;
        const ReferenceScan s = ScanReferences(text);
        // At most one reference for each repeated unit; the exact number depends on how the
        // unclosed pieces pair up.
        EXPECT_LE(s.References.size(), 200000u);
    }
}

}  // namespace
}  // namespace tessary::analysis
