/*
 * Checks how a target path is written relative to the document that refers to it. Leading folders
 * the two paths share drop out, each folder left on the document's side becomes "../", and the
 * rest of the target follows with "/" between its parts. A target on another drive, or one that is
 * no full path, gets no step up. A table covers the common shapes; the tests after it take very
 * deep paths and documents whose path has no folder.
 */
#include "common/relative_path.h"

#include <gtest/gtest.h>

namespace tessary {
namespace {

// With current C:\a\b\doc.htm and target C:\a\c\img.gif, "C:" and "a" are shared, "b" costs one
// "../" and "c/img.gif" is left over: "../c/img.gif".
struct Case {
    const char* current;
    const char* target;
    const char* result;
};

TEST(RelativePath, WorkedExamplesAndLinuxPaths) {
    const Case cases[] = {
        {"C:\\web\\index.htm", "C:\\web\\a.gif", "a.gif"},
        {"C:\\web\\index.htm", "C:\\web\\images\\a.gif", "images/a.gif"},
        {"C:\\a\\b\\doc.htm", "C:\\a\\img.gif", "../img.gif"},
        {"C:\\a\\doc.htm", "C:\\a\\b\\img.gif", "b/img.gif"},
        {"C:\\a\\b\\doc.htm", "C:\\a\\c\\img.gif", "../c/img.gif"},
        {"C:\\a\\b\\x\\y\\doc.htm", "C:\\a\\b\\p\\q\\img.gif", "../../p/q/img.gif"},
        {"C:\\a\\doc.htm", "C:\\b\\img.gif", "../b/img.gif"},
        {"C:\\a\\b\\doc.htm", "C:\\img.gif", "../../img.gif"},
        {"C:\\doc.htm", "C:\\x\\img.gif", "x/img.gif"},
        {"C:\\a\\doc.htm", "D:\\b\\img.gif", "D:/b/img.gif"},
        {"C:\\a\\b\\c\\doc.htm", "C:\\a\\b\\c\\doc.htm", "doc.htm"},
        {"C:\\web\\index.htm", "C:\\web\\images\\", "images/"},
        {"C:\\a\\doc.htm", "img.gif", "img.gif"},
        {"C:\\a\\doc.htm", "\\img.gif", "\\img.gif"},
        {"C:\\a\\doc.htm", "", ""},
        // Linux paths: component 0 is the empty text before the leading "/".
        {"/home/ann/site/index.htm", "/home/ann/site/img/a.gif", "img/a.gif"},
        {"/home/ann/site/pages/x.htm", "/home/ann/site/img/a.gif", "../img/a.gif"},
        {"/home/ann/site/index.htm", "/tmp/a.gif", "../../../tmp/a.gif"},
        {"/site/index.htm", "/site/index.htm", "index.htm"},
        // A file in the root has no separator after its first character: kept as it is.
        {"/a.htm", "/a.gif", "/a.gif"},
        {"/a.htm", "a.gif", "a.gif"},
        {"Untitled:2", "/home/ann/a.gif", "/home/ann/a.gif"},
        {"/home/ann/site/index.htm", "http://example.org/a.gif", "http://example.org/a.gif"},
        {"/w/index.htm", "/w/my pics/a b.gif", "my pics/a b.gif"},
    };
    // The call takes the target first, the reverse of the order in Case.
    for (const Case& c : cases)
        EXPECT_EQ(RelativePath(c.target, c.current), c.result) << c.current << " -> " << c.target;
}

TEST(RelativePath, LongPathsHaveNoComponentLimit) {
    // The paths share the 40 folders d0 to d39 and part at x and y. Leaving y is one step up; if
    // comparing stopped short of d39, more steps and folder names would appear in the result.
    std::string cur = "", tgt = "";
    for (int i = 0; i < 40; ++i) {
        cur += "/d" + std::to_string(i);
        tgt += "/d" + std::to_string(i);
    }
    EXPECT_EQ(RelativePath(tgt + "/x/img.gif", cur + "/y/doc.htm"), "../x/img.gif");
}

// A current path without any separator has no folders: no "../" step, and the call ends.
TEST(RelativePath, CurrentPathWithoutSeparatorWhoseTextStartsTheTarget) {
    EXPECT_EQ(RelativePath("Untitled\\a.gif", "Untitled"), "a.gif");
    // The empty current path equals the empty text before the target's leading "/", so that "/" is
    // dropped with it. In the table above "Untitled:2" does not match that empty text, and the
    // target stays whole.
    EXPECT_EQ(RelativePath("/home/ann/a.gif", ""), "home/ann/a.gif");
    EXPECT_EQ(RelativePath("index.htm/x", "index.htm"), "x");
}

}  // namespace
}  // namespace tessary
