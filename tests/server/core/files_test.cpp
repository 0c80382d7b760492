/*
 * Saves, appends and opens real files in a scratch folder through one Quorlin32, then compares the
 * bytes on disk, the returned text and the errors. Text goes in as UTF-8 and lands as Windows-1252
 * with a line end added; opening converts it back. Bytes reads the disk without the members under
 * test, so a mistake in one direction cannot cancel out one in the other. The failed-write test
 * swaps the write function for the whole process and has to put it back before it ends.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "common/safe_file.h"
#include "fakes/ordinary_user.h"
#include "server/core/quorlin32.h"

namespace quorlin {
namespace {

namespace fs = std::filesystem;

// The folder's name holds the process id, so test programs running at the same time do not meet.
// Tests within one process reuse the name, which is why SetUp clears it first.
class QuorlinFiles : public testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("quorlin-files-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override {
        std::error_code ec;
        // The owner's rights are given back first, because a folder without them could not be
        // emptied. The error_code forms keep a failed cleanup from throwing out of TearDown.
        fs::permissions(dir, fs::perms::owner_all, ec);
        fs::remove_all(dir, ec);
    }
    // Binary mode keeps \r\n and other bytes as they are. A file that cannot be opened gives an
    // empty string, so an empty result alone does not prove that the file exists.
    std::string Bytes(const fs::path& p) {
        std::ifstream f(p, std::ios::binary);
        std::stringstream s;
        s << f.rdbuf();
        return s.str();
    }
    fs::path dir;
    Quorlin32 q;
};

TEST_F(QuorlinFiles, SaverAndAppendWriteTheTextWithCrLf) {
    const fs::path f = dir / "a.txt";
    q.TextFileSaver(f.string(), "abc");
    EXPECT_EQ(Bytes(f), "abc\r\n");
    q.TextFileSaveAppend(f.string(), "def");
    EXPECT_EQ(Bytes(f), "abc\r\ndef\r\n");
    q.TextFileSaver(f.string(), "x");
    EXPECT_EQ(Bytes(f), "x\r\n");
    // Appending creates a missing file, and an empty text still adds its line end.
    q.TextFileSaveAppend((dir / "new.txt").string(), "");
    EXPECT_EQ(Bytes(dir / "new.txt"), "\r\n");
}

TEST_F(QuorlinFiles, ASaverThatFailsHalfWayLeavesTheOldContent) {
    const fs::path f = dir / "keep.txt";
    q.TextFileSaver(f.string(), "old text");
    // The disk fills after four bytes of the new content.
    static int budget;
    budget = 4;
    tessary::SetWriteFunctionForTesting([](int fd, const void* data, std::size_t size) -> ssize_t {
        if (budget <= 0) {
            errno = ENOSPC;
            return -1;
        }
        // The first call writes at most 4 of the 24 bytes and reports a short write; the next one
        // fails with ENOSPC. The saver therefore has to go on after a short write to meet the
        // error at all.
        const ssize_t n = ::write(fd, data, std::min<std::size_t>(size, std::size_t(budget)));
        if (n > 0) budget -= int(n);
        return n;
    });
    EXPECT_THROW(q.TextFileSaver(f.string(), "a much longer new text"), QuorlinError);
    tessary::SetWriteFunctionForTesting(nullptr);
    EXPECT_EQ(Bytes(f), "old text\r\n");
    // One entry means that the failed save left no temporary file beside the old one.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
}

TEST_F(QuorlinFiles, TextsAreWindows1252OnDisk) {
    const fs::path f = dir / "cp.txt";
    q.TextFileSaver(f.string(), "caf\xC3\xA9 \xE2\x82\xAC\n");
    // The accented letter shrinks from C3 A9 to E9 and the euro sign from E2 82 AC to 80. The bare
    // \n is kept as it is, and the saver's \r\n follows it.
    EXPECT_EQ(Bytes(f), "caf\xE9 \x80\n\r\n");
    EXPECT_EQ(q.TextFileOpener(f.string()), "caf\xC3\xA9 \xE2\x82\xAC\n\r\n");

    try {
        q.TextFileSaver(f.string(), "\xE4\xB8\xAD");
        ADD_FAILURE();
    } catch (const QuorlinError& e) {
        EXPECT_NE(std::string(e.what()).find("U+4E2D"), std::string::npos) << e.what();
    }
    EXPECT_EQ(Bytes(f), "caf\xE9 \x80\n\r\n") << "a refused text leaves the file alone";
}

TEST_F(QuorlinFiles, OpenerReadsEveryByteAndCreatesAMissingFile) {
    const fs::path f = dir / "all.bin";
    std::string all;  // every byte but NUL, which a text result cannot carry
    // Some of these bytes, such as 0x81, have no character assigned in Windows-1252, yet they too
    // must survive the way to UTF-8 and back. The copy ends in one more \r\n because the saver
    // adds it.
    for (int i = 1; i < 256; ++i) all += char(i);
    std::ofstream(f, std::ios::binary) << all << "\r\nend";
    std::string back;
    const std::string text = q.TextFileOpener(f.string());
    Quorlin32 writer;
    writer.TextFileSaver((dir / "copy.bin").string(), text);
    EXPECT_EQ(Bytes(dir / "copy.bin"), all + "\r\nend\r\n");

    const fs::path missing = dir / "missing.txt";
    EXPECT_EQ(q.TextFileOpener(missing.string()), "");
    ASSERT_TRUE(fs::exists(missing));
    EXPECT_EQ(fs::file_size(missing), 0u);
}

TEST_F(QuorlinFiles, FileErrorsNameTheFileAndTheCause) {
    // The path stands between the two parts of the message, so start is compared as a prefix and
    // cause is searched for anywhere.
    struct Case {
        std::function<void()> call;
        const char* start;
        const char* cause;
    } cases[] = {
        {[&] { q.TextFileOpener((dir / "no" / "x.txt").string()); }, "TextFileOpener: cannot open",
         "No such file or directory"},
        {[&] { q.TextFileSaver((dir / "no" / "x.txt").string(), "a"); },
         "TextFileSaver: cannot write", "No such file or directory"},
        {[&] { q.TextFileOpener(""); }, "TextFileOpener: cannot open", "No such file"},
    };
    for (const Case& c : cases) {
        try {
            c.call();
            ADD_FAILURE() << c.start;
        } catch (const QuorlinError& e) {
            const std::string m = e.what();
            EXPECT_EQ(e.kind(), QuorlinError::Kind::File);
            EXPECT_EQ(m.rfind(c.start, 0), 0u) << m;
            EXPECT_NE(m.find(c.cause), std::string::npos) << m;
        }
    }
    const fs::path ro = dir / "ro.txt";
    q.TextFileSaver(ro.string(), "keep");
    fs::permissions(ro, fs::perms::owner_read);
    {
        // Root ignores permission bits, so the refusal is tried under this guard. Replacing the
        // file by renaming a new one over it would need no write permission on the old one; the
        // saver must refuse all the same.
        tessary::test::OrdinaryUser user(dir);
        EXPECT_THROW(q.TextFileSaver(ro.string(), "new"), QuorlinError);
    }
    EXPECT_EQ(Bytes(ro), "keep\r\n");
}

TEST_F(QuorlinFiles, OnlyRegularFilesAreReadOrWrittenAndNothingWaits) {
    // A pipe nobody writes to, an endless device and a folder: each would hang the server, fill
    // its memory or make no sense as a text.
    const fs::path fifo = dir / "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const fs::path zero = dir / "zero.htm";
    // The link checks that the type of the target decides, not that of the link or the .htm in its
    // name.
    fs::create_symlink("/dev/zero", zero);
    for (const fs::path& p : {fifo, zero, dir}) {
        struct Case {
            std::function<void()> call;
            std::string message;
        } cases[] = {
            {[&] { q.TextFileOpener(p.string()); },
             "TextFileOpener: cannot read \"" + p.string() + "\": it is not a regular file"},
            {[&] { q.TextFileSaver(p.string(), "a"); },
             "TextFileSaver: cannot write \"" + p.string() + "\": it is not a regular file"},
            {[&] { q.TextFileSaveAppend(p.string(), "a"); },
             "TextFileSaveAppend: cannot write \"" + p.string() + "\": it is not a regular file"},
        };
        for (const Case& c : cases) {
            try {
                c.call();
                ADD_FAILURE() << c.message;
            } catch (const QuorlinError& e) {
                EXPECT_EQ(e.kind(), QuorlinError::Kind::File);
                EXPECT_EQ(e.what(), c.message);
            }
        }
    }
}

TEST_F(QuorlinFiles, OpenerRefusesWhatATextCannotCarryInsteadOfCuttingIt) {
    const fs::path nul = dir / "nul.htm";
    // The length is passed because a string built from the literal alone would end at the first
    // NUL. That NUL is the second byte, and the message counts from 1.
    std::ofstream(nul, std::ios::binary) << std::string("x\0\0yz", 5);
    const fs::path big = dir / "big.htm";
    std::ofstream(big, std::ios::binary) << std::string(11, 'a');
    // The 5-byte file is under this limit, so it is refused for its NUL; the 11-byte file has no
    // NUL and is refused for its length.
    q.SetResultLimit(10);
    struct Case {
        fs::path file;
        QuorlinError::Kind kind;
        std::string message;
    } cases[] = {
        {nul, QuorlinError::Kind::File,
         "TextFileOpener: cannot read \"" + nul.string() +
             "\": it holds a NUL byte (byte 2), which a text result cannot carry; nothing was "
             "returned"},
        {big, QuorlinError::Kind::TooLarge,
         "TextFileOpener: the result would be 11 bytes long, more than the 10 bytes a text "
         "result can carry"},
    };
    for (const Case& c : cases) {
        try {
            const std::string text = q.TextFileOpener(c.file.string());
            ADD_FAILURE() << "returned " << text.size() << " bytes";
        } catch (const QuorlinError& e) {
            EXPECT_EQ(e.kind(), c.kind);
            EXPECT_EQ(e.what(), c.message);
        }
    }
    // Two bytes of Windows-1252 that take four in UTF-8: the result's length is what counts.
    std::ofstream(big, std::ios::binary | std::ios::trunc) << "\xE9\xE9\xE9\xE9\xE9\xE9";
    // Six bytes on disk become 12 in UTF-8, over the limit of 10. The five written next become
    // exactly 10, which is still allowed.
    EXPECT_THROW(q.TextFileOpener(big.string()), QuorlinError);
    std::ofstream(big, std::ios::binary | std::ios::trunc) << "\xE9\xE9\xE9\xE9\xE9";
    EXPECT_EQ(q.TextFileOpener(big.string()), "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9");
}

}  // namespace
}  // namespace quorlin
