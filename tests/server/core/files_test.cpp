#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "server/core/quorlin32.h"

namespace quorlin {
namespace {

namespace fs = std::filesystem;

class QuorlinFiles : public testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("quorlin-files-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override {
        std::error_code ec;
        fs::permissions(dir, fs::perms::owner_all, ec);
        fs::remove_all(dir, ec);
    }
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
    q.TextFileSaveAppend((dir / "new.txt").string(), "");
    EXPECT_EQ(Bytes(dir / "new.txt"), "\r\n");
}

TEST_F(QuorlinFiles, TextsAreWindows1252OnDisk) {
    const fs::path f = dir / "cp.txt";
    q.TextFileSaver(f.string(), "caf\xC3\xA9 \xE2\x82\xAC\n");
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
    std::string all;
    for (int i = 0; i < 256; ++i) all += char(i);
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
    struct Case {
        std::function<void()> call;
        const char* start;
        const char* cause;
    } cases[] = {
        {[&] { q.TextFileOpener((dir / "no" / "x.txt").string()); }, "TextFileOpener: cannot open",
         "No such file or directory"},
        {[&] { q.TextFileSaver((dir / "no" / "x.txt").string(), "a"); },
         "TextFileSaver: cannot open", "No such file or directory"},
        {[&] { q.TextFileSaveAppend(dir.string(), "a"); }, "TextFileSaveAppend: cannot open",
         "Is a directory"},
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
    if (::geteuid() != 0) {
        const fs::path ro = dir / "ro.txt";
        q.TextFileSaver(ro.string(), "keep");
        fs::permissions(ro, fs::perms::owner_read);
        EXPECT_THROW(q.TextFileSaver(ro.string(), "new"), QuorlinError);
        EXPECT_EQ(Bytes(ro), "keep\r\n");
    }
}

}  // namespace
}  // namespace quorlin
