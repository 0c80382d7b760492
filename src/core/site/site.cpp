/*
 * Turns a project file and its entries, or a walk of its folder, into a SiteModel, and supplies
 * the texts and threads that work on it. BuildSite makes each path absolute, filters it, appends
 * it to Files and calls IndexLast, so that Find can later answer by hash; file existence is looked
 * up last, once Files no longer grows. SiteTexts prefers the text of an open document to the file
 * on disk, and must be filled before several threads read it. ParallelForThreads deals out indexes
 * from one shared counter, and the other parallel helper is a thin layer over it.
 */
#include "core/site/site.h"

#include <fnmatch.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <system_error>
#include <thread>

#include "common/available_memory.h"
#include "core/analysis/link_check.h"
#include "core/documents/file_io.h"

namespace tessary::site {
namespace {

char LowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? char(c + 32) : c;
}

// Only `s` is lowered, so `tail` must be given in lower case: ".HTM" matches ".htm", but a tail of
// ".HTM" would match nothing.
bool EndsWithNoCase(std::string_view s, std::string_view tail) {
    if (s.size() < tail.size()) return false;
    for (std::size_t i = 0; i < tail.size(); ++i)
        if (LowerAscii(s[s.size() - tail.size() + i]) != tail[i]) return false;
    return true;
}

// Blanks around a pattern are dropped and empty pieces skipped: "*.htm; ,b*" gives "*.htm" and
// "b*". A list of separators alone gives no pattern, the same as an empty list.
std::vector<std::string> SplitPatterns(std::string_view list) {
    std::vector<std::string> out;
    std::size_t i = 0;
    while (i <= list.size()) {
        std::size_t j = list.find_first_of(";,", i);
        if (j == std::string_view::npos) j = list.size();
        std::string_view p = list.substr(i, j - i);
        while (!p.empty() && p.front() == ' ') p.remove_prefix(1);
        while (!p.empty() && p.back() == ' ') p.remove_suffix(1);
        if (!p.empty()) out.emplace_back(p);
        i = j + 1;
    }
    return out;
}

bool AnyMatches(const std::vector<std::string>& patterns, const std::string& relative,
                const std::string& name) {
    // With no flags, fnmatch lets "*" match "/" too, so "old*" takes "old/a/b.html" by its
    // relative path. The second try, by name, lets "index.*" match in a subfolder.
    return std::any_of(patterns.begin(), patterns.end(), [&](const std::string& p) {
        return ::fnmatch(p.c_str(), relative.c_str(), 0) == 0 ||
               ::fnmatch(p.c_str(), name.c_str(), 0) == 0;
    });
}

}  // namespace

std::uint64_t BytesHash(std::string_view s) {
    // The length goes into the seed because the last word is padded with zeros: without it "a" and
    // "a" followed by a zero byte would hash alike.
    std::uint64_t h = 0x9E3779B97F4A7C15ull ^ s.size();
    std::size_t i = 0;
    for (; i + 8 <= s.size(); i += 8) {
        // memcpy reads the word at any alignment. The value depends on the machine's byte order,
        // which is harmless only while hashes stay in memory.
        std::uint64_t w;
        std::memcpy(&w, s.data() + i, 8);
        h = (h ^ w) * 0xff51afd7ed558ccdull;
        h ^= h >> 32;
    }
    std::uint64_t w = 0;
    std::memcpy(&w, s.data() + i, s.size() - i);
    h = (h ^ w) * 0xc4ceb9fe1a85ec53ull;
    return h ^ (h >> 29);
}

std::size_t SiteModel::Find(std::string_view path) const {
    // The mask below needs a table size that is a power of two, so an empty table has to return
    // first.
    if (slots_.empty()) return std::string::npos;
    const std::uint64_t h = BytesHash(path);
    const std::size_t mask = slots_.size() - 1;
    // Linear probing ends because IndexLast keeps at least half the slots free. The full hash is
    // compared before the path, so strings are rarely compared, yet two paths with one hash are
    // still told apart.
    for (std::size_t at = h & mask;; at = (at + 1) & mask) {
        const auto& [hash, index] = slots_[at];
        if (index == 0) return std::string::npos;
        if (hash == h && Files[index - 1].Path == path) return index - 1;
    }
}

void SiteModel::Grow() {
    std::vector<std::pair<std::uint64_t, std::uint32_t>> old = std::move(slots_);
    // Starts at 64 and doubles, which keeps the size a power of two for the masks.
    slots_.assign(std::max<std::size_t>(64, old.size() * 2), {0, 0});
    const std::size_t mask = slots_.size() - 1;
    for (const auto& s : old) {
        if (s.second == 0) continue;
        // The stored hash places the entry again without reading its path. No duplicate check is
        // needed, as the old table held none.
        std::size_t at = s.first & mask;
        while (slots_[at].second != 0) at = (at + 1) & mask;
        slots_[at] = s;
    }
}

// Files must not be empty, and the entries before the last must be indexed already. Slots hold
// positions, so reordering Files or changing a Path afterwards would make Find answer wrongly.
bool SiteModel::IndexLast() {
    if (Find(Files.back().Path) != std::string::npos) {
        Files.pop_back();
        return false;
    }
    // Keeps the table at most half full: with 64 slots, the 33rd path gives 66 > 64 and doubles it
    // to 128 first.
    if ((used_ + 1) * 2 > slots_.size()) Grow();
    const std::uint64_t h = BytesHash(Files.back().Path);
    const std::size_t mask = slots_.size() - 1;
    std::size_t at = h & mask;
    while (slots_[at].second != 0) at = (at + 1) & mask;
    // The size after the push is the index plus one, which leaves 0 to mean a free slot.
    slots_[at] = {h, std::uint32_t(Files.size())};
    ++used_;
    return true;
}

bool IsHtmlName(std::string_view path) {
    return EndsWithNoCase(path, ".html") || EndsWithNoCase(path, ".htm") ||
           EndsWithNoCase(path, ".shtml") || EndsWithNoCase(path, ".xhtml");
}

bool MatchesPatterns(const FilePatterns& patterns, std::string_view relative, bool isHtml) {
    const std::string rel(relative);
    // Without a slash rfind gives npos, and npos + 1 wraps to 0, so the whole path is the name.
    const std::string name = rel.substr(rel.rfind('/') + 1);
    const std::vector<std::string> include = SplitPatterns(patterns.Include);
    // isHtml counts only when there is no include pattern; an include pattern can admit other
    // kinds of file. Exclude is applied after either choice.
    if (include.empty() ? !isHtml : !AnyMatches(include, rel, name)) return false;
    return !AnyMatches(SplitPatterns(patterns.Exclude), rel, name);
}

std::string AbsolutePath(std::string_view path, std::string_view base) {
    std::string p(path);
    std::replace(p.begin(), p.end(), '\\', '/');
    if (p.empty() || p[0] != '/') p = std::string(base) + "/" + p;
    return analysis::NormalisePath(p);
}

std::string FolderOf(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string_view::npos || slash == 0) return "/";
    return std::string(path.substr(0, slash));
}

// Both paths must be absolute and normalised. For "/a/b/c.html" from "/a/d", the common run ends
// at the slash at 2, one slash of the folder remains, and the result is "../b/c.html".
std::string RelativeTo(std::string_view path, std::string_view folder) {
    std::string out;
    std::string_view f = folder == "/" ? std::string_view() : folder;
    // The longest common run of whole folders.
    std::size_t common = 0;
    for (std::size_t i = 0; i <= f.size() && i < path.size(); ++i) {
        // The folder counts as a whole only if a slash follows it in the path: "/a/bc/x" is not
        // inside "/a/b" and becomes "../bc/x".
        if (i == f.size()) {
            if (path[i] == '/') common = i;
            break;
        }
        if (f[i] != path[i]) break;
        if (f[i] == '/') common = i;
    }
    for (std::size_t i = common; i < f.size(); ++i)
        if (f[i] == '/') out += "../";
    out += path.substr(common + 1);
    return out;
}

void SiteTexts::AddOpen(const std::string& path, std::string text, DocumentEncoding encoding) {
    Text& t = open_[path];
    t.Bytes = std::move(text);
    t.Encoding = encoding;
    t.Open = true;
    t.Ok = true;
}

namespace {
// What the machine can still allocate, asked at most ten times a second: a site is thousands of
// files, and each answer costs several reads of kernel files (most of the time a check took).
std::optional<std::uint64_t> RecentAvailableMemory() {
    static std::mutex lock;
    static std::chrono::steady_clock::time_point asked;
    static std::optional<std::uint64_t> answer;
    static bool known = false;
    // Held during the query as well, so threads arriving together wait for one answer instead of
    // each asking.
    const std::lock_guard hold(lock);
    const auto now = std::chrono::steady_clock::now();
    if (!known || now - asked > std::chrono::milliseconds(100)) {
        answer = AvailableMemoryBytes();
        asked = now;
        known = true;
    }
    return answer;
}
}  // namespace

SiteTexts::Text SiteTexts::Load(const std::string& path) const {
    if (const auto it = open_.find(path); it != open_.end()) return it->second;
    Text t;
    ReadResult r = ReadDocumentFile(path, &RecentAvailableMemory);
    t.Ok = r.ok;
    t.Error = r.error;
    t.Bytes = std::move(r.bytes);
    t.Encoding = r.encoding;
    return t;
}

SiteTexts::View SiteTexts::Read(const std::string& path, std::string& buffer) const {
    View v;
    if (const auto it = open_.find(path); it != open_.end()) {
        // A view into the stored text, not a copy: it holds only while that entry of open_ is left
        // unchanged.
        v.Bytes = it->second.Bytes;
        v.Encoding = it->second.Encoding;
        v.Ok = true;
        return v;
    }
    // Every thread of a check holds one file: none may take more than a share of the memory.
    const std::uint64_t limit = RecentAvailableMemory().value_or(UINT64_MAX) / 8;
    v.Ok = ReadDocumentInto(path, buffer, v.Encoding, v.Error, limit);
    // Taken after the read, since filling the buffer may move its storage.
    v.Bytes = buffer;
    return v;
}

SiteModel BuildSite(const std::string& projectFile, const std::vector<std::string>& entries,
                    SiteScope scope, const SiteTexts& texts, const FilePatterns& patterns) {
    SiteModel site;
    std::error_code ec;
    const std::string cwd = std::filesystem::current_path(ec).string();
    site.ProjectFile = AbsolutePath(projectFile, cwd);
    site.Folder = FolderOf(site.ProjectFile);
    auto add = [&](std::string path, std::string entry, int line) {
        if (site.Find(path) != std::string::npos) return;  // a project may list a file twice
        SiteFile f;
        f.Display = RelativeTo(path, site.Folder);
        f.IsHtml = IsHtmlName(path);
        f.Entry = std::move(entry);
        f.ProjectLine = line;
        // Moved last, because Display and IsHtml are worked out from the path above.
        f.Path = std::move(path);
        site.Files.push_back(std::move(f));
        site.IndexLast();
    };
    // Whether each file is there, looked up on all cores for a big project: one lookup is a few
    // microseconds, and a project lists thousands.
    auto lookUp = [&] {
        const auto one = [&](std::size_t i) {
            SiteFile& f = site.Files[i];
            // An open document keeps the default Exists = true, even when it has no file on disk
            // yet.
            if (texts.IsOpen(f.Path)) return;
            struct stat st {};
            f.Exists = ::stat(f.Path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
        };
        // Each call writes only its own element of Files, so the parallel run needs no lock.
        if (site.Files.size() >= 256) {
            ParallelFor(site.Files.size(), one);
        } else {
            for (std::size_t i = 0; i < site.Files.size(); ++i) one(i);
        }
    };
    if (scope == SiteScope::ProjectFiles) {
        site.Files.reserve(entries.size());
        for (std::size_t i = 0; i < entries.size(); ++i) {
            std::string path = AbsolutePath(entries[i], site.Folder);
            const std::string rel = RelativeTo(path, site.Folder);
            const bool patterned = !patterns.Include.empty() || !patterns.Exclude.empty();
            // Passing true for isHtml lets a listed file that is not a page through when only
            // Exclude is set.
            if (patterned && !MatchesPatterns(patterns, rel, true)) continue;
            add(std::move(path), entries[i], int(i) + 1);
        }
        lookUp();
        return site;
    }
    // The project's own entries keep their lines, so the first entry stays the start page.
    std::map<std::string, int> listed;
    // emplace keeps the first of two equal paths, so a file listed twice has its earlier line.
    for (std::size_t i = 0; i < entries.size(); ++i)
        listed.emplace(AbsolutePath(entries[i], site.Folder), int(i) + 1);
    std::vector<std::string> found;
    auto it = std::filesystem::recursive_directory_iterator(
        site.Folder, std::filesystem::directory_options::skip_permission_denied, ec);
    for (; !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        // Kept apart from `ec`, so an entry whose type cannot be read is skipped without ending
        // the walk.
        std::error_code kind;
        if (!it->is_regular_file(kind)) continue;
        const std::string path = analysis::NormalisePath(it->path().string());
        if (MatchesPatterns(patterns, RelativeTo(path, site.Folder), IsHtmlName(path)))
            found.push_back(path);
    }
    // The walk's order is unspecified; sorting makes the file order repeatable.
    std::sort(found.begin(), found.end());
    for (std::string& path : found) {
        const auto l = listed.find(path);
        add(std::move(path),
            l == listed.end() ? std::string() : entries[std::size_t(l->second - 1)],
            l == listed.end() ? 0 : l->second);
    }
    lookUp();
    return site;
}

std::size_t ParallelThreads(std::size_t count) {
    // hardware_concurrency may return 0, which counts as one core; a count of 0 gives 0 threads.
    return std::min<std::size_t>(count, std::max(1u, std::thread::hardware_concurrency()));
}

// `work` must not throw: an exception leaving a pool thread ends the program. One thread number is
// never used by two threads at once, so state kept under it needs no lock.
void ParallelForThreads(std::size_t count,
                        const std::function<void(std::size_t, std::size_t)>& work,
                        const std::atomic<bool>* cancel) {
    const std::size_t threads = ParallelThreads(count);
    std::atomic<std::size_t> next{0};
    auto run = [&](std::size_t thread) {
        for (;;) {
            // Checked before an index is taken, so items already started are finished after a
            // cancel.
            if (cancel && cancel->load(std::memory_order_relaxed)) return;
            // The atomic add gives each index to one thread, and slow items do not hold up the
            // others.
            const std::size_t i = next.fetch_add(1, std::memory_order_relaxed);
            if (i >= count) return;
            work(i, thread);
        }
    };
    if (threads <= 1) {
        run(0);
        return;
    }
    std::vector<std::thread> pool;
    pool.reserve(threads - 1);
    for (std::size_t t = 1; t < threads; ++t) {
        try {
            pool.emplace_back(run, t);
        } catch (const std::system_error&) {
            break;  // no more threads to be had: the ones there are do the work
        }
    }
    // The calling thread works as number 0, so the work completes even if no other thread could
    // start.
    run(0);
    // The threads use this function's locals by reference and must end before it returns; joining
    // also makes their results visible to the caller.
    for (std::thread& t : pool) t.join();
}

void ParallelFor(std::size_t count, const std::function<void(std::size_t)>& work,
                 const std::atomic<bool>* cancel) {
    ParallelForThreads(
        count, [&work](std::size_t i, std::size_t) { work(i); }, cancel);
}

}  // namespace tessary::site
