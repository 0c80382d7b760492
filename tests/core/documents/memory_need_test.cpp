// What a document takes in memory, what the process can still have, and the refusal of a
// document that would not fit.
#include "core/documents/memory_need.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include "common/available_memory.h"
#include "core/documents/file_io.h"

namespace tessary {
namespace {

std::string Lines(std::size_t count, std::size_t length, const std::string& end = "\r\n") {
    std::string s;
    for (std::size_t i = 0; i < count; ++i) s += std::string(length, 'x') + end;
    return s;
}

TEST(MemoryNeed, TheFullestScreenIsTheMostBytesOnAnyRunOfLines) {
    struct Case {
        std::string text;
        std::size_t lines;
        std::uint64_t fullest;
    };
    const Case cases[] = {
        {"", 3, 0},
        {std::string(1000, '\0'), 3, 1000},  // no line end: one line
        {Lines(10, 5), 3, 15},
        {Lines(10, 5, "\n") + std::string(50, 'y') + "\r" + Lines(2, 7, "\r"), 3, 64},
        {"ab\r\ncd\r\n" + std::string(20, 'z') + "\n\n\n" + Lines(5, 1), 2, 22},
        {Lines(3, 4) + std::string(30, 'q'), 2, 34},
        {Lines(4, 4), 100, 16},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FullestScreen(c.text, c.lines), c.fullest) << c.text.substr(0, 30);
}

TEST(MemoryNeed, ALineOnScreenCostsItsLayoutBesideTextStylesAndUndo) {
    // Per byte: the text as read (1), the control's text and styles (2 and 2/64), one undo (1); a
    // layout of 6 a byte of the fullest screen; and what the control keeps for itself.
    struct Case {
        std::string text;
        std::uint64_t need;
    };
    const Case cases[] = {
        {"", kControlFixed},
        {std::string(1 << 20, '\0'), 4227072 + 6291456 + kControlFixed},
        {Lines(1 << 14, 62), 4227072 + 6 * 128 * 62 + kControlFixed},
    };
    for (const Case& c : cases) EXPECT_EQ(DocumentMemoryNeed(c.text), c.need) << c.text.size();
    EXPECT_EQ(DocumentMemoryNeedAtLeast(1 << 20), 3178496u);
}

TEST(MemoryNeed, TheRefusalSaysWhatItWouldTakeAndWhatThereIs) {
    EXPECT_EQ(MemoryRefusal(100, 100), std::nullopt);
    EXPECT_EQ(MemoryRefusal(10u << 20, 5u << 20),
              "it would take about 10 MB of memory to open, more than the 5 MB this computer can "
              "give now");
    EXPECT_EQ(MemoryRefusal((10u << 20) + 1, (5u << 20) + 1).value().substr(20, 8), "11 MB of");
}

// Runs body with the process's address space limited to what it has mapped now and `room` more.
template <class Body>
void WithAddressSpaceRoom(std::uint64_t room, Body body) {
    std::ifstream status("/proc/self/status");
    std::string line;
    std::uint64_t vmSize = 0;
    while (std::getline(status, line))
        if (line.rfind("VmSize:", 0) == 0) vmSize = std::stoull(line.substr(7)) * 1024;
    ASSERT_GT(vmSize, 0u);
    rlimit old{};
    ASSERT_EQ(getrlimit(RLIMIT_AS, &old), 0);
    rlimit limited = old;
    limited.rlim_cur = vmSize + room;
    ASSERT_EQ(setrlimit(RLIMIT_AS, &limited), 0);
    body();
    setrlimit(RLIMIT_AS, &old);
}

TEST(MemoryNeed, AnAddressSpaceLimitIsWhatTheProcessCanHave) {
    std::uint64_t limited = 0;
    WithAddressSpaceRoom(std::uint64_t(1) << 30,
                         [&] { limited = AvailableMemoryBytes().value_or(0); });
    EXPECT_LE(limited, std::uint64_t(1) << 30);
    EXPECT_GT(limited, std::uint64_t(900) << 20);
}

class MemoryRefusedFiles : public ::testing::Test {
protected:
    void SetUp() override {
        dir = std::filesystem::temp_directory_path() /
              ("tessary-memory-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    std::string Write(const std::string& name, const std::string& bytes) {
        const std::string path = (dir / name).string();
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    std::filesystem::path dir;
};

TEST_F(MemoryRefusedFiles, ADocumentThatWouldNotFitIsRefusedWithTheReasonAndNothingHeld) {
    constexpr std::uint64_t kMB = 1 << 20;
    // A sparse gigabyte of NUL bytes is turned down by its size, before a byte is read.
    const std::string huge = (dir / "huge.htm").string();
    {
        const int fd = ::open(huge.c_str(), O_CREAT | O_WRONLY, 0644);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::ftruncate(fd, off_t(1) << 30), 0);
        ::close(fd);
    }
    const auto t0 = std::chrono::steady_clock::now();
    ReadResult r =
        ReadDocumentFile(huge, []() -> std::optional<std::uint64_t> { return 2048 * kMB; });
    EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::milliseconds(500));
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.bytes.empty());
    EXPECT_EQ(OpenFailureMessage(huge, r),
              "Can't open file: " + huge +
                  ": it would take about 3104 MB of memory to open, more than the 2048 MB this "
                  "computer can give now.");

    // Once read, the shape of the text decides: 10 MB on one line needs its layout, the same
    // bytes in short lines do not.
    const std::string oneLine = Write("one.htm", std::string(10 * kMB, 'a'));
    const std::string shortLines = Write("short.htm", Lines(10 * kMB / 64, 62));
    r = ReadDocumentFile(oneLine, []() -> std::optional<std::uint64_t> { return 60 * kMB; });
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.bytes.empty());
    EXPECT_EQ(OpenFailureMessage(oneLine, r),
              "Can't open file: " + oneLine +
                  ": it would take about 99 MB of memory to open, more than the 60 MB this "
                  "computer can give now.");
    r = ReadDocumentFile(shortLines, []() -> std::optional<std::uint64_t> { return 60 * kMB; });
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.bytes.size(), 10 * kMB);
    r = ReadDocumentFile(oneLine, []() -> std::optional<std::uint64_t> { return 100 * kMB; });
    EXPECT_TRUE(r.ok);
}

}  // namespace
}  // namespace tessary
