#include "core/documents/memory_need.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

namespace tessary {

namespace {

std::optional<std::uint64_t> NumberOf(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    std::uint64_t n = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), n);
    if (ec != std::errc() || end == s.data()) return std::nullopt;
    return n;
}

// The start of a small system file; nothing when it cannot be read.
std::optional<std::string> ReadSmall(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::string s(4096, '\0');
    in.read(s.data(), std::streamsize(s.size()));
    s.resize(std::size_t(in.gcount()));
    return s;
}

// A "Name:   123 kB" entry of /proc/meminfo or /proc/self/status, in bytes.
std::optional<std::uint64_t> KilobytesEntry(std::string_view text, std::string_view name) {
    for (std::size_t at = 0; at < text.size();) {
        std::size_t end = text.find('\n', at);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view line = text.substr(at, end - at);
        if (line.size() > name.size() && line.substr(0, name.size()) == name &&
            line[name.size()] == ':') {
            const std::optional<std::uint64_t> kb = NumberOf(line.substr(name.size() + 1));
            if (kb) return *kb * 1024;
        }
        at = end + 1;
    }
    return std::nullopt;
}

std::uint64_t Scaled(std::uint64_t bytes, double perByte) {
    return std::uint64_t(double(bytes) * perByte);
}

}  // namespace

std::uint64_t FullestScreen(std::string_view text, std::size_t lines) {
    // The lengths of the last `lines` lines in a ring, and their sum.
    std::vector<std::uint64_t> ring(std::max<std::size_t>(lines, 1), 0);
    std::size_t next = 0;
    std::uint64_t sum = 0, most = 0;
    const char* const end = text.data() + text.size();
    // The next CR and LF, each looked for again only once passed, so that a text with one kind of
    // line end is not searched to its end for the other at every line.
    if (text.empty()) return 0;
    auto find = [end](const char* from, char c) {
        const void* at = std::memchr(from, c, std::size_t(end - from));
        return at ? static_cast<const char*>(at) : end;
    };
    const char* cr = find(text.data(), '\r');
    const char* lf = find(text.data(), '\n');
    for (const char* p = text.data();;) {
        if (cr < p) cr = find(p, '\r');
        if (lf < p) lf = find(p, '\n');
        const char* lineEnd = std::min(cr, lf);
        const std::uint64_t length = std::uint64_t(lineEnd - p);
        sum = sum - ring[next] + length;
        ring[next] = length;
        next = (next + 1) % ring.size();
        most = std::max(most, sum);
        if (lineEnd == end) break;
        p = lineEnd + 1;
        if (*lineEnd == '\r' && p < end && *p == '\n') ++p;
    }
    return most;
}

std::uint64_t DocumentMemoryNeed(std::string_view text) {
    const std::uint64_t n = text.size();
    return Scaled(n, MemoryPerByte::kRead + MemoryPerByte::kControl + MemoryPerByte::kUndo) +
           Scaled(FullestScreen(text), MemoryPerByte::kLayout) + kControlFixed;
}

std::uint64_t DocumentMemoryNeedAtLeast(std::uint64_t size) {
    return Scaled(size, MemoryPerByte::kRead + MemoryPerByte::kControl);
}

std::optional<std::string> MemoryRefusal(std::uint64_t need, std::uint64_t available) {
    if (need <= available) return std::nullopt;
    constexpr std::uint64_t kMB = 1 << 20;
    return "it would take about " + std::to_string((need + kMB - 1) / kMB) +
           " MB of memory to open, more than the " + std::to_string(available / kMB) +
           " MB this computer can give now";
}

std::optional<std::uint64_t> MemAvailableOf(std::string_view procMeminfo) {
    return KilobytesEntry(procMeminfo, "MemAvailable");
}

std::optional<std::string> CgroupOf(std::string_view procSelfCgroup) {
    // Version 2 only: the one line "0::PATH".
    for (std::size_t at = 0; at < procSelfCgroup.size();) {
        std::size_t end = procSelfCgroup.find('\n', at);
        if (end == std::string_view::npos) end = procSelfCgroup.size();
        const std::string_view line = procSelfCgroup.substr(at, end - at);
        if (line.substr(0, 3) == "0::" && line.size() > 3 && line[3] == '/')
            return std::string(line.substr(3));
        at = end + 1;
    }
    return std::nullopt;
}

std::optional<std::uint64_t> CgroupLimitOf(std::string_view memoryMax) {
    return NumberOf(memoryMax);
}

std::uint64_t AvailableMemory() {
    std::uint64_t available = UINT64_MAX;
    if (const auto meminfo = ReadSmall("/proc/meminfo"))
        if (const auto a = MemAvailableOf(*meminfo)) available = *a;
    // The address-space and data limits count what the process has mapped, not what it uses.
    const std::optional<std::string> status = ReadSmall("/proc/self/status");
    const auto underLimit = [&](int resource, std::string_view entry) {
        rlimit l{};
        if (::getrlimit(resource, &l) != 0 || l.rlim_cur == RLIM_INFINITY) return;
        const std::optional<std::uint64_t> used = status ? KilobytesEntry(*status, entry) : 0;
        const std::uint64_t u = used.value_or(0);
        available = std::min(available, l.rlim_cur > u ? std::uint64_t(l.rlim_cur) - u : 0);
    };
    underLimit(RLIMIT_AS, "VmSize");
    underLimit(RLIMIT_DATA, "VmData");
    if (const auto cgroups = ReadSmall("/proc/self/cgroup")) {
        if (std::optional<std::string> group = CgroupOf(*cgroups)) {
            // A limit anywhere above the group holds too.
            for (std::string g = *group;;) {
                const std::string dir = "/sys/fs/cgroup" + (g == "/" ? std::string() : g);
                const auto max = ReadSmall(dir + "/memory.max");
                const auto current = ReadSmall(dir + "/memory.current");
                if (max && current) {
                    const std::optional<std::uint64_t> limit = CgroupLimitOf(*max);
                    const std::uint64_t used = NumberOf(*current).value_or(0);
                    if (limit) available = std::min(available, *limit > used ? *limit - used : 0);
                }
                if (g == "/" || g.empty()) break;
                const std::size_t slash = g.rfind('/');
                g = slash == 0 ? "/" : g.substr(0, slash);
            }
        }
    }
    return available;
}

}  // namespace tessary
