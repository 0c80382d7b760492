/*
 * Runs the path members of Quorlin32 over tables of names and compares the returned strings; the
 * paths need not exist. Path and name always join back into the argument, while the extension
 * follows a simpler rule that takes no account of folders. ChangeFileExt builds on that same rule,
 * so its odd results match those of FindFileExt.
 */
#include <gtest/gtest.h>

#include <functional>

#include "server/core/quorlin32.h"

namespace quorlin {
namespace {

// The ext column holds what follows the last dot beyond the first character, or the whole argument
// if there is no such dot. That is why a dot in a folder name gives "old\README" and ".profile"
// comes back whole.
struct NameCase {
    const char* argument;
    const char* path;
    const char* name;
    const char* ext;
};

// Both separators split paths; the first character is never looked at.
const NameCase kNames[] = {
    {"C:\\web\\pages\\index.htm", "C:\\web\\pages\\", "index.htm", "htm"},
    {"/home/ann/web/index.htm", "/home/ann/web/", "index.htm", "htm"},
    {"index.htm", "", "index.htm", "htm"},
    {"README", "", "README", "README"},
    {"\\a.htm", "", "\\a.htm", "htm"},
    {"/a.htm", "", "/a.htm", "htm"},
    {"C:\\web.old\\README", "C:\\web.old\\", "README", "old\\README"},
    {"archive.tar.gz", "", "archive.tar.gz", "gz"},
    {".profile", "", ".profile", ".profile"},
    {"dir/", "dir/", "", "dir/"},
    {"a.", "", "a.", ""},
    {"/", "", "/", "/"},
    {"caf\xC3\xA9/\xC3\xA9t\xC3\xA9.txt", "caf\xC3\xA9/", "\xC3\xA9t\xC3\xA9.txt", "txt"},
};

TEST(QuorlinNames, PathNameAndExtension) {
    Quorlin32 q;
    for (const NameCase& c : kNames) {
        EXPECT_EQ(q.FindFilePath(c.argument), c.path) << c.argument;
        EXPECT_EQ(q.FindFileName(c.argument), c.name) << c.argument;
        EXPECT_EQ(q.FindFileExt(c.argument), c.ext) << c.argument;
    }
}

TEST(QuorlinNames, ChangeFileExt) {
    // The part FindFileExt would return is cut off and ext is put in its place unchanged. "a.htm"
    // leaves "a.", so ".txt" gives two dots, and "README" is replaced entirely.
    struct Case {
        const char* name;
        const char* ext;
        const char* result;
    } cases[] = {
        {"C:\\web\\index.htm", "txt", "C:\\web\\index.txt"},
        {"a.htm", ".txt", "a..txt"},
        {"README", "txt", "txt"},
        {".profile", "x", "x"},
        {"/srv/web.old/README", "txt", "/srv/web.txt"},
        {"a.htm", "", "a."},
    };
    Quorlin32 q;
    for (const Case& c : cases) EXPECT_EQ(q.ChangeFileExt(c.name, c.ext), c.result) << c.name;
}

TEST(QuorlinNames, EmptyArgumentFailsWithItsName) {
    Quorlin32 q;
    struct Case {
        std::function<void()> call;
        const char* message;
    } cases[] = {
        {[&] { q.FindFilePath(""); }, "FindFilePath: invalid argument: PathandFile is empty"},
        {[&] { q.FindFileName(""); }, "FindFileName: invalid argument: PathandFile is empty"},
        {[&] { q.FindFileExt(""); }, "FindFileExt: invalid argument: PathandFile is empty"},
        {[&] { q.ChangeFileExt("", "txt"); }, "ChangeFileExt: invalid argument: FileNme is empty"},
    };
    for (const Case& c : cases) {
        try {
            c.call();
            ADD_FAILURE() << c.message;
        } catch (const QuorlinError& e) {
            EXPECT_EQ(e.kind(), QuorlinError::Kind::InvalidArgument);
            EXPECT_STREQ(e.what(), c.message);
        }
    }
}

TEST(QuorlinNames, NoLengthLimit) {
    const std::string longName = std::string(40000, 'd') + "/" + std::string(30000, 'n') + ".htm";
    Quorlin32 q;
    EXPECT_EQ(q.FindFileName(longName), std::string(30000, 'n') + ".htm");
    EXPECT_EQ(q.FindFileExt(longName), "htm");
    EXPECT_EQ(q.FindFilePath(longName).size(), 40001u);
    // "txt" is as long as "htm", so the length must stay the same; a cut anywhere in the 70005
    // bytes would show.
    EXPECT_EQ(q.ChangeFileExt(longName, "txt").size(), longName.size());
}

TEST(QuorlinNames, MembersWithoutFunctionAndRelativePath) {
    Quorlin32 q;
    // These two return an empty text even where a match or a relation exists, and empty arguments
    // do not make CharSearch throw.
    EXPECT_EQ(q.CharSearch("a", "banana"), "");
    EXPECT_EQ(q.Relativity("/a/b.htm", "/a/c.htm"), "");
    EXPECT_EQ(q.CharSearch("", ""), "");
    EXPECT_EQ(q.BrwsrRelPath("/web/img/a.gif", "/web/index.htm"), "img/a.gif");
    EXPECT_EQ(q.BrwsrRelPath("C:\\web\\a.gif", "C:\\web\\sub\\index.htm"), "../a.gif");
    EXPECT_EQ(q.BrwsrRelPath("/web/a.gif", "/web/a.gif"), "a.gif");
}

}  // namespace
}  // namespace quorlin
