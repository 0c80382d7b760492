#include "common/relative_path.h"

#include <vector>

namespace tessary {
namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

std::vector<std::string_view> Components(std::string_view p) {
    std::vector<std::string_view> out;
    std::size_t start = 0;
    for (std::size_t i = 0; i < p.size(); ++i) {
        if (IsSeparator(p[i])) {
            out.push_back(p.substr(start, i - start));
            start = i + 1;
        }
    }
    out.push_back(p.substr(start));
    return out;
}

}  // namespace

std::string RelativePath(std::string_view t, std::string_view p) {
    if (t.empty()) return {};
    bool separatorAfterFirst = false;
    for (std::size_t i = 1; i < t.size() && !separatorAfterFirst; ++i) separatorAfterFirst = IsSeparator(t[i]);
    if (!separatorAfterFirst) return std::string(t);
    const std::vector<std::string_view> tc = Components(t);
    if (p == t) return std::string(tc.back());
    const std::vector<std::string_view> pc = Components(p);
    std::string out;
    auto join = [&](std::size_t from) {
        for (std::size_t i = from; i < tc.size(); ++i) {
            if (i > from) out += '/';
            out += tc[i];
        }
    };
    if (tc[0] != pc[0]) {
        join(0);
        return out;
    }
    // Folders are components 1 .. size-2 of each path; a current path without a separator has
    // none (the target has at least two components here).
    const std::size_t pFolders = pc.size() >= 2 ? pc.size() - 2 : 0;
    const std::size_t tFolders = tc.size() - 2;
    std::size_t k = 0;
    while (k < pFolders && k < tFolders && pc[k + 1] == tc[k + 1]) ++k;
    out.reserve(3 * (pFolders - k) + t.size());
    for (std::size_t i = k; i < pFolders; ++i) out += "../";
    join(k + 1);
    return out;
}

}  // namespace tessary
