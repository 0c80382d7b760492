// Sizes and memory checked before the work, the memory-file member, and a transform whose caller
// has gone.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <string>

#include "server/core/memory_budget.h"
#include "server/core/memory_file.h"
#include "server/core/quorlin32.h"

namespace quorlin {
namespace {

// Counts what the transforms ask of their window; can play a caller that has gone.
class CountingProgress : public ProgressWindow {
public:
    // The tests read shown to tell whether a refusal came before the window opened, and values to
    // count the steps a transform took.
    int shown = 0, values = 0;
    int abandonAfter = -1;  // values before the caller is gone; -1: never
    void Show() override { ++shown; }
    void SetMaximum(std::int64_t) override {}
    void SetLabel(std::string_view) override {}
    void SetValue(std::int64_t) override { ++values; }
    void EndThisForm() override {}
    // The comparison is strict: with abandonAfter at 2 the caller is still there after two values
    // and gone from the third on.
    bool Abandoned() const override { return abandonAfter >= 0 && values > abandonAfter; }
};

// Returns a descriptor the caller has to close. Writing leaves its offset at the end, so a
// conversion that read from the current position would find nothing.
int MemoryFile(const std::string& bytes) {
    const int fd = ::memfd_create("test-text", MFD_CLOEXEC);
    EXPECT_EQ(::write(fd, bytes.data(), bytes.size()), ssize_t(bytes.size()));
    return fd;
}

// Takes the size from fstat and reads with pread, which leaves the offset alone; a later check of
// the offset sees what the member under test left.
std::string Contents(int fd) {
    struct stat st {};
    ::fstat(fd, &st);
    std::string s(std::size_t(st.st_size), '\0');
    EXPECT_EQ(::pread(fd, s.data(), s.size(), 0), ssize_t(s.size()));
    return s;
}

TEST(MemoryBudget, ACallMayTakeHalfOfWhatIsAvailableLessWhatOthersHold) {
    std::uint64_t machine = 1000;
    // The budget asks this function for the machine's memory, so changing the variable between
    // calls plays a machine whose free memory changes.
    MemoryBudget budget([&] { return std::optional<std::uint64_t>(machine); });
    std::uint64_t available = 0;
    // Half of 1000 is 500, so 501 is one too many. The available figure is filled in on a refusal
    // too, for use in the error message.
    EXPECT_FALSE(budget.Reserve(501, available));
    EXPECT_EQ(available, 1000u);
    EXPECT_TRUE(budget.Reserve(300, available));
    EXPECT_FALSE(budget.Reserve(201, available)) << "300 are held already";
    // Held and new bytes together may reach the half exactly: 300 + 200 = 500, while 300 + 201 was
    // refused.
    EXPECT_TRUE(budget.Reserve(200, available));
    budget.Release(300);
    EXPECT_EQ(budget.held(), 200u);
    machine = 100;  // others took the machine's memory meanwhile
    // Half of 100 is 50, already less than the 200 held, so not even one byte fits. Subtracting
    // the two as unsigned numbers would wrap round to a huge allowance.
    EXPECT_FALSE(budget.Reserve(1, available));
    {
        MemoryHold hold(&budget);
        machine = 1000;
        EXPECT_TRUE(hold.Add(250, available));
        // 200 + 250 + 51 is 501, over the half. The refused part is not counted, so 450 stay held,
        // and the end of the block gives back the hold's 250.
        EXPECT_FALSE(hold.Add(51, available));
        EXPECT_EQ(budget.held(), 450u);
    }
    EXPECT_EQ(budget.held(), 200u) << "a hold gives back what it took";

    MemoryBudget unknown([] { return std::optional<std::uint64_t>(); });
    EXPECT_TRUE(unknown.Reserve(std::uint64_t(1) << 50, available))
        << "a machine that does not say is not second-guessed";
}

// What each member refuses, and that it refuses before the progress window opens.
TEST(QuorlinLimits, ResultsTooLongOrTooLargeForMemoryAreRefusedBeforeTheWork) {
    std::uint64_t machine = std::uint64_t(1) << 40;
    MemoryBudget budget([&] { return std::optional<std::uint64_t>(machine); });
    CountingProgress progress;
    Quorlin32 q(&progress);
    q.SetResultLimit(10);
    q.SetMemoryBudget(&budget);
    // The first cases have ample memory and meet just the limit of 10: five line ends grow to
    // exactly 10 bytes and pass, six grow to 12. A tagged text of 16 bytes passes because its
    // result has 9. The last two run short of memory: half of 7 is 3, less than the 4 needed, and
    // half of 11 is 5, less than the 8 reserved for the tagged input, though its result would be
    // one byte.
    const struct {
        const char* what;
        std::uint64_t machine;
        std::function<std::string()> run;
        std::string message;  // empty: the call succeeds
    } cases[] = {
        {"line ends double the text", machine, [&] { return q.CTextUnxToDos("\n\n\n\n\n\n"); },
         "CTextUnxToDos: the result would be 12 bytes long, more than the 10 bytes a text result "
         "can carry"},
        {"line ends that fit", machine, [&] { return q.CTextUnxToDos("\n\n\n\n\n"); }, ""},
        {"a long text whose tags go", machine, [&] { return q.RmvHtml("<b>bold</b> text"); }, ""},
        {"a long text without tags", machine, [&] { return q.RmvHtml("eleven char"); },
         "RmvHtml: the result would be 11 bytes long, more than the 10 bytes a text result can "
         "carry"},
        {"a prefix on every line", machine, [&] { return q.CLAddtoBbgn("a\r\nb\r\n", "1234"); },
         "CLAddtoBbgn: the result would be 14 bytes long, more than the 10 bytes a text result "
         "can carry"},
        {"no memory for the result", 7, [&] { return q.CTextUnxToDos("a\nb"); },
         "CTextUnxToDos: building the result needs 4 bytes of memory, more than this machine can "
         "give it now (7 bytes available)"},
        {"no memory for tags removed", 11, [&] { return q.RmvHtml("<i>x</i>"); },
         "RmvHtml: building the result needs 8 bytes of memory, more than this machine can give "
         "it now (11 bytes available)"},
    };
    for (const auto& c : cases) {
        // Set before the call, because the budget reads this variable while the member runs.
        machine = c.machine;
        progress.shown = 0;
        try {
            c.run();
            EXPECT_EQ(c.message, "") << c.what;
            EXPECT_EQ(progress.shown, 1) << c.what;
        } catch (const QuorlinError& e) {
            EXPECT_EQ(e.kind(), QuorlinError::Kind::TooLarge) << c.what;
            EXPECT_EQ(e.what(), c.message) << c.what;
            EXPECT_EQ(progress.shown, 0) << c.what << ": the window opened before the refusal";
        }
    }
    // Neither the finished calls nor the refused ones may leave memory reserved.
    EXPECT_EQ(budget.held(), 0u);
}

TEST(QuorlinMemoryFile, ConvertsAnyLengthAndRefusesWhatMemoryCannotHoldBeforeReadingIt) {
    std::uint64_t machine = std::uint64_t(1) << 40;
    MemoryBudget budget([&] { return std::optional<std::uint64_t>(machine); });
    CountingProgress progress;
    Quorlin32 q(&progress);
    q.SetResultLimit(16);  // a text result's limit; the memory file has none
    q.SetMemoryBudget(&budget);

    // Pieces of a MiB are read: line ends on both sides of the boundary between two.
    std::string text(3 << 20, 'x');
    for (std::size_t i = 0; i < text.size(); i += 1000) text[i] = '\n';
    // This \r ends the first MiB and its \n starts the second, so the pair is split between two
    // pieces and must not gain a byte. The \r at the end of the second MiB stands alone and needs
    // a \n added.
    text[(1 << 20) - 1] = '\r';
    text[1 << 20] = '\n';
    text[(2 << 20) - 1] = '\r';
    std::string expected;
    // Builds the expected text in one pass without pieces: a \n with no \r before it gets one, and
    // a \r with no \n after it gets one.
    for (std::size_t i = 0; i < text.size(); ++i) {
        const bool lf = text[i] == '\n', afterCr = i > 0 && text[i - 1] == '\r';
        if (lf && !afterCr) expected += '\r';
        expected += text[i];
        if (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n')) expected += '\n';
    }
    const int in = MemoryFile(text);
    {
        UniqueFd out(q.CTextUnxToDosFd(in));
        // Compared inside EXPECT_TRUE because EXPECT_EQ would print both texts of several
        // megabytes on a failure.
        EXPECT_TRUE(Contents(out.get()) == expected);
        EXPECT_EQ(::fcntl(out.get(), F_GET_SEALS) & F_SEAL_WRITE, F_SEAL_WRITE)
            << "the result cannot change under its reader";
        // The result is handed over at its start, so a reader can begin without seeking.
        EXPECT_EQ(::lseek(out.get(), 0, SEEK_CUR), 0);
        EXPECT_EQ(progress.shown, 1);
    }

    // Twice the text does not fit, the text counted does: converted.
    machine = 2 * expected.size() + 2;
    // The converted text has 3148875 bytes and half of the machine is 3148876, so it fits with one
    // byte to spare. A worst-case estimate of twice the input, 6291456 bytes, would have refused
    // it.
    EXPECT_EQ(UniqueFd(q.CTextUnxToDosFd(in)).get() >= 0, true);
    // It does not fit once counted: refused after a read, before any conversion.
    progress.shown = 0;
    // Half is now one byte less than the result needs but still more than the input's 3145728
    // bytes, so the input's size alone cannot decide and the line ends have to be counted.
    machine = 2 * expected.size() - 2;
    try {
        UniqueFd(q.CTextUnxToDosFd(in));
        ADD_FAILURE() << "converted without the memory for it";
    } catch (const QuorlinError& e) {
        EXPECT_EQ(e.kind(), QuorlinError::Kind::TooLarge);
        EXPECT_EQ(std::string(e.what()),
                  "CTextUnxToDosFd: UnxText is 3145728 bytes long; converting it needs " +
                      std::to_string(expected.size()) +
                      " bytes of memory, more than this machine can give it now (" +
                      std::to_string(machine) + " bytes available)");
    }
    EXPECT_EQ(progress.shown, 0);
    ::close(in);

    // A sparse file far beyond the machine is refused at once, without a byte read.
    machine = std::uint64_t(1) << 30;
    const int huge = ::memfd_create("test-huge", MFD_CLOEXEC);
    // Sets the length without storing data, so the terabyte takes up no real memory. The refusal
    // names the input's own size as the need, since nothing has been counted.
    ASSERT_EQ(::ftruncate(huge, off_t(1) << 40), 0);
    try {
        UniqueFd(q.CTextUnxToDosFd(huge));
        ADD_FAILURE() << "a terabyte was converted";
    } catch (const QuorlinError& e) {
        EXPECT_EQ(std::string(e.what()),
                  "CTextUnxToDosFd: UnxText is 1099511627776 bytes long; converting it needs "
                  "1099511627776 bytes of memory, more than this machine can give it now "
                  "(1073741824 bytes available)");
    }
    EXPECT_EQ(::lseek(huge, 0, SEEK_CUR), 0);
    ::close(huge);
    EXPECT_EQ(progress.shown, 0);
    EXPECT_EQ(budget.held(), 0u);

    int p[2];
    ASSERT_EQ(::pipe(p), 0);
    // An open descriptor of the wrong kind, a negative one and a number not in use get the same
    // answer.
    for (int fd : {p[0], -1, 12345}) {
        try {
            UniqueFd(q.CTextUnxToDosFd(fd));
            ADD_FAILURE() << fd;
        } catch (const QuorlinError& e) {
            EXPECT_EQ(e.kind(), QuorlinError::Kind::InvalidArgument);
            EXPECT_STREQ(e.what(),
                         "CTextUnxToDosFd: invalid argument: UnxText is not a memory file");
        }
    }
    ::close(p[0]);
    ::close(p[1]);
}

TEST(QuorlinTransforms, StopWhenTheirCallerHasGone) {
    // Four MiB give each transform more steps than the three it may take, so one that ignored the
    // caller would be seen to run on.
    std::string text;
    while (text.size() < (4u << 20)) text += "a line\n";
    CountingProgress progress;
    progress.abandonAfter = 2;
    Quorlin32 q(&progress);
    const struct {
        const char* what;
        std::function<void()> run;
    } cases[] = {
        {"CTextUnxToDos", [&] { q.CTextUnxToDos(text); }},
        {"RmvHtml", [&] { q.RmvHtml(text); }},
        {"CLAddtoBbgn", [&] { q.CLAddtoBbgn(text, "> "); }},
        {"CTextUnxToDosFd",
         [&] {
             UniqueFd in(MemoryFile(text));
             UniqueFd(q.CTextUnxToDosFd(in.get()));
         }},
    };
    for (const auto& c : cases) {
        // The cases share one progress window. Without the reset the next transform would find its
        // caller gone from the start.
        progress.values = 0;
        try {
            c.run();
            ADD_FAILURE() << c.what << " ran to the end";
        } catch (const QuorlinError& e) {
            EXPECT_EQ(e.kind(), QuorlinError::Kind::Abandoned) << c.what;
        }
        // The third step finds the caller gone; the window is shown the end as it closes.
        EXPECT_EQ(progress.values, 4) << c.what << " went on after its caller had gone";
    }
}

}  // namespace
}  // namespace quorlin
