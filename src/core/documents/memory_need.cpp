#include "core/documents/memory_need.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace tessary {

namespace {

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

}  // namespace tessary
