/*
 * Checks how the available memory is worked out from the kernel's text files, using small /proc
 * and /sys trees written to a temporary folder. Each case writes its files, asks for the number
 * with that folder as the root, and removes the tree again. The result is the smallest of the
 * kernel's estimate and what each control group limit leaves, or no value when there is no
 * estimate.
 */
#include "common/available_memory.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>

namespace tessary {
namespace {

namespace fs = std::filesystem;

// A /proc and /sys of the test's own.
class FakeRoot {
public:
    // The paths must be relative: joining an absolute path with "/" would replace the root and
    // write to the real /proc or /sys.
    explicit FakeRoot(const std::map<std::string, std::string>& files)
        : root(fs::temp_directory_path() / ("tessary-memory-" + std::to_string(::getpid()))) {
        // All cases of one process share this folder name, so files left over from another tree
        // would change the result.
        fs::remove_all(root);
        for (const auto& [path, text] : files) {
            fs::create_directories((root / path).parent_path());
            std::ofstream(root / path) << text;
        }
    }
    ~FakeRoot() { fs::remove_all(root); }
    std::optional<std::uint64_t> Available() const { return AvailableMemoryBytes(root.string()); }
    fs::path root;
};

// The figures are in kB and the result is in bytes, hence the factor 1024 in the expected values.
const std::string kMeminfo =
    "MemTotal:       16000000 kB\nMemFree:          100000 kB\nMemAvailable:    8000000 kB\n";

// Worked for the limited group: 4000000 - (1500000 - 500000) = 3000000. With a parent, the group
// leaves 3000000 and the parent 500000, so 500000 counts. For the older layout: 2000000 - (900000
// - 100000) = 1200000.
TEST(AvailableMemory, TheKernelsEstimateOrTheTighterControlGroupLimit) {
    const struct {
        const char* what;
        std::map<std::string, std::string> files;
        // No value means unknown and differs from 0, which is the answer when usage exceeds the
        // limit; the unsigned subtraction must not wrap.
        std::optional<std::uint64_t> bytes;
    } cases[] = {
        {"meminfo alone", {{"proc/meminfo", kMeminfo}}, 8000000ull * 1024},
        {"unified group without limit",
         {{"proc/meminfo", kMeminfo},
          {"proc/self/cgroup", "0::/user/app\n"},
          {"sys/fs/cgroup/user/app/memory.max", "max\n"},
          {"sys/fs/cgroup/user/app/memory.current", "1000\n"}},
         8000000ull * 1024},
        // Limit less usage, the file pages the kernel can drop not counted as used.
        {"unified group with limit",
         {{"proc/meminfo", kMeminfo},
          {"proc/self/cgroup", "0::/user/app\n"},
          {"sys/fs/cgroup/user/app/memory.max", "4000000\n"},
          {"sys/fs/cgroup/user/app/memory.current", "1500000\n"},
          {"sys/fs/cgroup/user/app/memory.stat", "anon 1000000\ninactive_file 500000\n"}},
         3000000},
        {"a tighter limit on a parent group",
         {{"proc/meminfo", kMeminfo},
          {"proc/self/cgroup", "0::/user/app\n"},
          {"sys/fs/cgroup/user/app/memory.max", "4000000\n"},
          {"sys/fs/cgroup/user/app/memory.current", "1000000\n"},
          {"sys/fs/cgroup/user/memory.max", "1500000\n"},
          {"sys/fs/cgroup/user/memory.current", "1000000\n"}},
         500000},
        {"memory controller of the first version",
         {{"proc/meminfo", kMeminfo},
          {"proc/self/cgroup", "5:cpu:/x\n4:memory:/docker/c1\n0::/\n"},
          {"sys/fs/cgroup/memory/docker/c1/memory.limit_in_bytes", "2000000\n"},
          {"sys/fs/cgroup/memory/docker/c1/memory.usage_in_bytes", "900000\n"},
          {"sys/fs/cgroup/memory/docker/c1/memory.stat", "total_inactive_file 100000\n"}},
         1200000},
        // Inside a container the group is mounted as the root of the hierarchy.
        {"group mounted as the root",
         {{"proc/meminfo", kMeminfo},
          {"proc/self/cgroup", "4:memory:/outer/c1\n"},
          {"sys/fs/cgroup/memory/memory.limit_in_bytes", "3000000\n"},
          {"sys/fs/cgroup/memory/memory.usage_in_bytes", "1000000\n"}},
         2000000},
        {"usage beyond the limit",
         {{"proc/meminfo", kMeminfo},
          {"proc/self/cgroup", "0::/\n"},
          {"sys/fs/cgroup/memory.max", "100\n"},
          {"sys/fs/cgroup/memory.current", "200\n"}},
         0},
        {"nothing to read", {}, std::nullopt},
        {"no estimate in meminfo", {{"proc/meminfo", "MemTotal: 100 kB\n"}}, std::nullopt},
    };
    for (const auto& c : cases) {
        const FakeRoot root(c.files);
        EXPECT_EQ(root.Available(), c.bytes) << c.what;
    }
    EXPECT_TRUE(AvailableMemoryBytes().has_value()) << "this machine says what it has";
}

}  // namespace
}  // namespace tessary
