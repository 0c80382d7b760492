// The record of what was sent: appended file by file, read back, rewritten whole.
#include "core/publish/publish_record.h"

#include <gtest/gtest.h>

#include "core/publish/publish_fixture.h"

namespace tessary::publish {
namespace {

// A well-formed hash field has 64 characters; a line with "bad" in its place is skipped on
// loading.
const std::string kHash(64, 'a');

TEST(PublishRecord, EachFileSentIsKeptAtOnceAndCompactedLater) {
    test::PublishFolder f;
    const std::string path = f.Path("state/publish/x.record");
    PublishRecord r = PublishRecord::Load(path, "/web/site.tsp", "sftp://u@h/w");
    EXPECT_TRUE(r.Files().empty());
    ASSERT_EQ(r.Note("index.html", {10, 1700000000123456789, kHash, 10, 1700000001}), "");
    // The name holds a space, a percent sign and a line feed. Only the last two are escaped, as
    // %25 and %0A: a raw line feed would split the record line, while a space does no harm because
    // the name is the last field.
    ASSERT_EQ(r.Note("my dir/%a\nb.html", {5, 2, kHash, 5, 3}), "");
    ASSERT_EQ(r.Note("index.html", {11, 4, kHash, 11, 5}), "");
    // Appended: the first file twice, as sent.
    const std::string appended = test::ReadBytes(path);
    // The header is written once, and a repeated file adds a line instead of changing the earlier
    // one, so a note never has to rewrite what is already on disk.
    EXPECT_EQ(appended,
              "tessary publish record 1\nproject /web/site.tsp\ntarget sftp://u@h/w\n"
              "sent 10 1700000000123456789 " +
                  kHash +
                  " 10 1700000001 index.html\n"
                  "sent 5 2 " +
                  kHash +
                  " 5 3 my dir/%25a%0Ab.html\n"
                  "sent 11 4 " +
                  kHash + " 11 5 index.html\n");

    // Reading goes from top to bottom and a later line replaces an earlier one of the same name:
    // three lines give two files, and index.html has size 11, not 10.
    PublishRecord back = PublishRecord::Load(path, "/web/site.tsp", "sftp://u@h/w");
    ASSERT_EQ(back.Files().size(), 2u);
    ASSERT_NE(back.Find("index.html"), nullptr);
    EXPECT_EQ(back.Find("index.html")->Size, 11u);
    EXPECT_EQ(back.Find("index.html")->RemoteModified, 5);
    ASSERT_NE(back.Find("my dir/%a\nb.html"), nullptr);

    // Compacting writes what is held in memory, one line per file, so the outdated line of size 10
    // goes away.
    ASSERT_EQ(back.Compact(), "");
    EXPECT_EQ(test::ReadBytes(path),
              "tessary publish record 1\nproject /web/site.tsp\ntarget sftp://u@h/w\n"
              "sent 11 4 " +
                  kHash +
                  " 11 5 index.html\n"
                  "sent 5 2 " +
                  kHash + " 5 3 my dir/%25a%0Ab.html\n");
}

TEST(PublishRecord, ALineCutOffAndAnotherProjectsRecordAreNotTaken) {
    test::PublishFolder f;
    const std::string head = "tessary publish record 1\nproject /p.tsp\ntarget sftp://u@h/~/\n";
    // Of the four lines only a.html counts. The second has a bad hash and the third a size that is
    // no number. The last is well formed up to "d.ht", so the missing line feed is the only sign
    // that the name was cut short.
    const std::string path =
        f.Write("r.record", head + "sent 1 2 " + kHash +
                                " 1 3 a.html\nsent 1 2 bad 1 3 b.html\n"
                                "sent x 2 " +
                                kHash + " 1 3 c.html\nsent 1 2 " + kHash + " 1 3 d.ht");
    PublishRecord r = PublishRecord::Load(path, "/p.tsp", "sftp://u@h/~/");
    ASSERT_EQ(r.Files().size(), 1u);
    EXPECT_NE(r.Find("a.html"), nullptr);

    // The header names /p.tsp, so none of the lines count for /q.tsp, even though the target is
    // the same.
    PublishRecord other = PublishRecord::Load(path, "/q.tsp", "sftp://u@h/~/");
    EXPECT_TRUE(other.Files().empty());
    // Noting into another's file starts the file afresh, as this record's.
    ASSERT_EQ(other.Note("z.html", {1, 1, kHash, 1, 1}), "");
    // Searching backwards from position 0 can only match at the very start, which makes this a
    // "begins with" check.
    EXPECT_EQ(test::ReadBytes(path).rfind("tessary publish record 1\nproject /q.tsp\n", 0), 0u);
    EXPECT_EQ(PublishRecord::Load(path, "/q.tsp", "sftp://u@h/~/").Files().size(), 1u);
}

TEST(PublishRecord, KeptInTheUsersStateFolderOnePerProjectAndTarget) {
    // The first argument is used only when it is an absolute path; a relative or null one falls
    // back to .local/state below the home folder.
    EXPECT_EQ(PublishRecordFolder("/s", "/home/u"), "/s/32tesv2/publish");
    EXPECT_EQ(PublishRecordFolder("relative", "/home/u"), "/home/u/.local/state/32tesv2/publish");
    EXPECT_EQ(PublishRecordFolder(nullptr, "/home/u"), "/home/u/.local/state/32tesv2/publish");
    PublishTarget a;
    a.Host = "h";
    a.User = "u";
    PublishTarget b = a;
    // The targets differ in the folder alone, so the record's name must depend on more than host
    // and user. Otherwise files sent to one folder would count as sent to the other.
    b.Folder = "/other";
    EXPECT_NE(PublishRecordPath("/p.tsp", a), PublishRecordPath("/p.tsp", b));
    EXPECT_NE(PublishRecordPath("/p.tsp", a), PublishRecordPath("/q.tsp", a));
    // The name must come out the same each time, or a later publish could not find its record.
    EXPECT_EQ(PublishRecordPath("/p.tsp", a), PublishRecordPath("/p.tsp", a));
}

}  // namespace
}  // namespace tessary::publish
