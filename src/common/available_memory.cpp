#include "common/available_memory.h"

#include <sys/resource.h>

#include <algorithm>
#include <charconv>
#include <fstream>
#include <sstream>
#include <string_view>
#include <vector>

namespace tessary {
namespace {

// The files read here are small kernel files; a bound keeps a strange one from costing much.
std::optional<std::string> Slurp(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    if (!f) return std::nullopt;
    std::string s(64 * 1024, '\0');
    f.read(s.data(), std::streamsize(s.size()));
    s.resize(std::size_t(f.gcount()));
    return s;
}

std::optional<std::uint64_t> Number(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    std::uint64_t v = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || end == s.data()) return std::nullopt;
    return v;
}

// The value of "key" in a file of "key value" lines (meminfo puts a colon after the key).
std::optional<std::uint64_t> Field(std::string_view text, std::string_view key) {
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find('\n', at);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(at, end - at);
        at = end + 1;
        if (line.substr(0, key.size()) != key) continue;
        line.remove_prefix(key.size());
        if (!line.empty() && line.front() == ':') line.remove_prefix(1);
        if (line.empty() || (line.front() != ' ' && line.front() != '\t')) continue;
        return Number(line);
    }
    return std::nullopt;
}

// Limit minus usage, not counting file pages the kernel can drop, for one cgroup folder.
std::optional<std::uint64_t> CgroupRoom(const std::string& dir, const char* limitFile,
                                        const char* usageFile, const char* inactiveKey) {
    const std::optional<std::string> limitText = Slurp(dir + "/" + limitFile);
    if (!limitText) return std::nullopt;
    const std::optional<std::uint64_t> limit = Number(*limitText);
    if (!limit) return std::nullopt;  // "max": no limit here
    const std::optional<std::string> usageText = Slurp(dir + "/" + usageFile);
    std::uint64_t usage = usageText ? Number(*usageText).value_or(0) : 0;
    if (const std::optional<std::string> stat = Slurp(dir + "/memory.stat"))
        usage -= std::min(usage, Field(*stat, inactiveKey).value_or(0));
    return *limit > usage ? *limit - usage : 0;
}

// The tightest limit of the process's memory cgroup and the groups above it.
std::optional<std::uint64_t> CgroupAvailable(const std::string& root) {
    const std::optional<std::string> membership = Slurp(root + "/proc/self/cgroup");
    if (!membership) return std::nullopt;
    std::optional<std::uint64_t> best;
    auto take = [&best](std::optional<std::uint64_t> v) {
        if (v && (!best || *v < *best)) best = v;
    };
    std::istringstream lines(*membership);
    for (std::string line; std::getline(lines, line);) {
        // "0::/path" for the unified hierarchy, "N:memory:/path" for the memory controller.
        const std::size_t c1 = line.find(':'), c2 = line.find(':', c1 + 1);
        if (c1 == std::string::npos || c2 == std::string::npos) continue;
        const std::string controllers = line.substr(c1 + 1, c2 - c1 - 1);
        std::string path = line.substr(c2 + 1);
        const bool unified = controllers.empty();
        if (!unified && controllers.find("memory") == std::string::npos) continue;
        const std::string mount = root + (unified ? "/sys/fs/cgroup" : "/sys/fs/cgroup/memory");
        // Inside a container the group is often mounted as the root itself; the walk up from the
        // path ends there either way.
        for (;;) {
            const std::string dir = mount + (path == "/" ? "" : path);
            if (unified)
                take(CgroupRoom(dir, "memory.max", "memory.current", "inactive_file"));
            else
                take(CgroupRoom(dir, "memory.limit_in_bytes", "memory.usage_in_bytes",
                                "total_inactive_file"));
            if (path.empty() || path == "/") break;
            const std::size_t slash = path.rfind('/');
            path = slash == 0 || slash == std::string::npos ? "/" : path.substr(0, slash);
        }
    }
    return best;
}

}  // namespace

std::optional<std::uint64_t> AvailableMemoryBytes(const std::string& root) {
    std::optional<std::uint64_t> available;
    if (const std::optional<std::string> meminfo = Slurp(root + "/proc/meminfo"))
        if (const std::optional<std::uint64_t> kb = Field(*meminfo, "MemAvailable"))
            available = *kb * 1024;
    if (const std::optional<std::uint64_t> group = CgroupAvailable(root))
        if (!available || *group < *available) available = group;
    return available;
}

std::optional<std::uint64_t> AvailableMemoryBytes() {
    std::optional<std::uint64_t> available = AvailableMemoryBytes("");
    // The process's own limits count what it has mapped, not what it uses.
    const std::optional<std::string> status = Slurp("/proc/self/status");
    const auto underLimit = [&](int resource, const char* entry) {
        rlimit l{};
        if (::getrlimit(resource, &l) != 0 || l.rlim_cur == RLIM_INFINITY) return;
        const std::uint64_t used =
            (status ? Field(*status, entry) : std::nullopt).value_or(0) * 1024;
        const std::uint64_t room = l.rlim_cur > used ? std::uint64_t(l.rlim_cur) - used : 0;
        if (!available || room < *available) available = room;
    };
    underLimit(RLIMIT_AS, "VmSize");
    underLimit(RLIMIT_DATA, "VmData");
    return available;
}

}  // namespace tessary
