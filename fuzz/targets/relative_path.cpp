// Two paths from one input. Any two paths give an answer of bounded length; for two clean
// absolute paths (no empty, "." or ".." components), the answer resolved against the current
// document's folder names the target again, with either separator and with drive letters.
#include "common/relative_path.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_check.h"

namespace {

using Parts = std::vector<std::string>;

Parts Split(std::string_view p) {
    Parts out;
    std::string cur;
    for (char c : p) {
        if (c == '/' || c == '\\') {
            out.push_back(cur);
            cur.clear();
        } else {
            cur += c;
        }
    }
    out.push_back(cur);
    return out;
}

// The components the relative answer names, taken from the current document's folder.
Parts Resolve(const Parts& folder, std::string_view rel) {
    Parts r = Split(rel);
    // An answer starting at a root ("/x" or "C:/x") names the target itself.
    if (r.size() > 1 && (r[0].empty() || r[0].find(':') != std::string::npos)) return r;
    Parts out = folder;
    for (const std::string& c : r) {
        if (c == "..") {
            if (out.size() > 1) out.pop_back();
        } else {
            out.push_back(c);
        }
    }
    return out;
}

class Reader {
public:
    Reader(const std::uint8_t* d, std::size_t n) : d_(d), n_(n) {}
    bool more() const { return i_ < n_; }
    std::uint8_t next() { return i_ < n_ ? d_[i_++] : 0; }

private:
    const std::uint8_t* d_;
    std::size_t n_, i_ = 0;
};

// A clean path: a root (empty, or a drive) and up to 8 components from a small set, so that
// shared folders are common.
std::string MakePath(Reader& in, bool drives) {
    static const char* const kNames[] = {"a", "b", "A", "web", "c d", "x.htm", "a.gif", "b.b"};
    std::string p = drives ? (in.next() & 1 ? "C:" : "D:") : "";
    const std::size_t count = 1 + in.next() % 8;
    for (std::size_t k = 0; k < count; ++k) {
        const std::uint8_t b = in.next();
        p += drives && (b & 0x80) ? '\\' : '/';
        p += kNames[b % 8];
    }
    return p;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::string_view all(reinterpret_cast<const char*>(data) + 1, size - 1);
    if (data[0] < 128) {
        // Any two texts, split at the first zero byte.
        const std::size_t z = all.find('\0');
        const std::string_view target = all.substr(0, z);
        const std::string_view current = z == std::string_view::npos ? "" : all.substr(z + 1);
        const std::string rel = tessary::RelativePath(target, current);
        std::size_t steps = 0;
        for (char c : current) steps += c == '/' || c == '\\';
        FUZZ_CHECK(rel.size() <= target.size() + 3 * steps);
        FUZZ_CHECK(rel.find('\\') == std::string::npos || target.find('\\') != std::string::npos);
        return 0;
    }
    Reader in(data + 1, size - 1);
    const bool drives = data[0] & 1;
    const std::string target = MakePath(in, drives);
    const std::string current = MakePath(in, drives);
    const std::string rel = tessary::RelativePath(target, current);
    FUZZ_CHECK(rel.find('\\') == std::string::npos);
    Parts folder = Split(current);
    folder.pop_back();
    FUZZ_CHECK(Resolve(folder, rel) == Split(target));
    return 0;
}
