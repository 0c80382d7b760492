#include "common/relative_path.h"

#include <algorithm>

namespace tessary {
namespace {

bool IsSeparator(char c) {
    return c == '\\' || c == '/';
}

// Offset of the next separator at or after `from`, or npos.
std::size_t NextSeparator(std::string_view p, std::size_t from) {
    for (std::size_t i = from; i < p.size(); ++i)
        if (IsSeparator(p[i])) return i;
    return std::string_view::npos;
}

// The components from offset `from` on, joined by "/".
void AppendJoined(std::string& out, std::string_view t, std::size_t from) {
    const std::size_t start = out.size();
    out.append(t.substr(from));
    std::replace(out.begin() + std::ptrdiff_t(start), out.end(), '\\', '/');
}

}  // namespace

// It runs at every keystroke in a path field, so it walks both paths in place.
std::string RelativePath(std::string_view t, std::string_view p) {
    if (t.empty()) return {};
    const std::size_t tFirst = NextSeparator(t, 1);
    if (tFirst == std::string_view::npos) return std::string(t);
    if (p == t) return std::string(t.substr(t.find_last_of("\\/") + 1));
    const std::size_t t0 = NextSeparator(t, 0);
    const std::size_t p0 = NextSeparator(p, 0);
    std::string out;
    if (t.substr(0, t0) != p.substr(0, p0 == std::string_view::npos ? p.size() : p0)) {
        AppendJoined(out, t, 0);
        return out;
    }
    // Folders are the components between the first and the last separator; a current path
    // without a separator has none.
    std::size_t pFolders = 0;
    if (p0 != std::string_view::npos)
        for (std::size_t i = p0 + 1; i < p.size(); ++i) pFolders += IsSeparator(p[i]);
    std::size_t ti = t0 + 1, pi = p0 == std::string_view::npos ? p.size() : p0 + 1;
    std::size_t k = 0;
    while (k < pFolders) {
        const std::size_t te = NextSeparator(t, ti);
        const std::size_t pe = NextSeparator(p, pi);
        if (te == std::string_view::npos || pe == std::string_view::npos) break;
        if (t.substr(ti, te - ti) != p.substr(pi, pe - pi)) break;
        ++k;
        ti = te + 1;
        pi = pe + 1;
    }
    out.reserve(3 * (pFolders - k) + t.size() - ti);
    for (std::size_t i = k; i < pFolders; ++i) out += "../";
    AppendJoined(out, t, ti);
    return out;
}

}  // namespace tessary
