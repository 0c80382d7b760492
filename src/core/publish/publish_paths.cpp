/*
 * Turns project list entries into local files to read and relative paths to send them under, and
 * builds the remote names from those paths. Paths are split into names and compared name by name,
 * first as text and then, where the file exists, with symbolic links resolved. An entry that fails
 * a check comes back with the reason in Refusal, which has to be looked at before its paths are
 * used.
 */
#include "core/publish/publish_paths.h"

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <set>

namespace tessary::publish {
namespace {

// The path's names between separators, without empty ones and ".".
std::vector<std::string> Components(const std::string& path) {
    std::vector<std::string> out;
    std::string part;
    // The added separator flushes the last name: "img//./a.gif" gives "img" and "a.gif". A ".." is
    // kept, since one caller folds it and another refuses it.
    for (char c : path + "/") {
        if (c == '/' || c == '\\') {
            if (!part.empty() && part != ".") out.push_back(part);
            part.clear();
        } else {
            part += c;
        }
    }
    return out;
}

std::string Join(const std::vector<std::string>& parts, std::size_t from = 0) {
    std::string s;
    for (std::size_t i = from; i < parts.size(); ++i) s += (s.empty() ? "" : "/") + parts[i];
    return s;
}

// The components of `path` below `folder`, or nothing when it does not lie below it.
std::optional<std::vector<std::string>> Below(const std::vector<std::string>& folder,
                                              const std::vector<std::string>& path) {
    // Must come before the loop, which indexes path up to the folder's length. Comparing whole
    // names keeps "/site2/a" from counting as below "/site"; equal paths give an empty list, not
    // nullopt.
    if (path.size() < folder.size()) return std::nullopt;
    for (std::size_t i = 0; i < folder.size(); ++i)
        if (path[i] != folder[i]) return std::nullopt;
    return std::vector<std::string>(path.begin() + long(folder.size()), path.end());
}

std::string Resolved(const std::string& path) {
    char buf[PATH_MAX];
    return ::realpath(path.c_str(), buf) ? std::string(buf) : std::string();
}

}  // namespace

std::string ProjectFolderOf(const std::string& projectPath, const std::string& startDirectory) {
    std::string path = projectPath;
    if (path.empty() || path.front() != '/') path = startDirectory + "/" + path;
    std::vector<std::string> parts = Components(path);
    if (!parts.empty()) parts.pop_back();
    // ".." in the project's own path is the user's choice: resolve it as the system would.
    std::vector<std::string> folded;
    // From "/home/u" and "../w/site.tsp" the names here are home, u, .., w: the ".." removes u,
    // which leaves "/home/w". A ".." with nothing left to remove is dropped.
    for (const std::string& p : parts) {
        if (p == "..") {
            if (!folded.empty()) folded.pop_back();
        } else {
            folded.push_back(p);
        }
    }
    return "/" + Join(folded);
}

std::string ProjectFileOf(const std::string& projectPath, const std::string& startDirectory) {
    const std::string folder = ProjectFolderOf(projectPath, startDirectory);
    const std::size_t slash = projectPath.find_last_of('/');
    return (folder == "/" ? "" : folder) + "/" +
           (slash == std::string::npos ? projectPath : projectPath.substr(slash + 1));
}

ProjectFile ResolveProjectEntry(const std::string& projectFolder, const std::string& entry) {
    ProjectFile f;
    f.Entry = entry;
    const std::vector<std::string> parts = Components(entry);
    // Only a whole name counts, so "a..b" passes, while "img/../a.gif" is refused although it
    // would stay inside.
    for (const std::string& p : parts) {
        if (p == "..") {
            f.Refusal = "it names \"..\", which could lead out of the project folder";
            return f;
        }
    }
    const std::vector<std::string> folder = Components(projectFolder);
    std::vector<std::string> relative;
    const bool absolute = !entry.empty() && (entry.front() == '/' || entry.front() == '\\');
    if (absolute) {
        if (auto below = Below(folder, parts)) {
            relative = std::move(*below);
        } else {
            // The project folder may be reached through a symbolic link the entry does not use.
            const std::string realFolder = Resolved(projectFolder);
            // If "/home/u/site" is a link to "/data/site", the entry "/data/site/a.gif" fails the
            // text comparison but gives "a.gif" here. realpath needs an existing file, so a
            // missing entry that gets this far is refused.
            const std::string realEntry = Resolved(entry);
            auto viaLinks = realFolder.empty() || realEntry.empty()
                                ? std::nullopt
                                : Below(Components(realFolder), Components(realEntry));
            if (!viaLinks) {
                f.Refusal = "it is outside the project folder " + projectFolder;
                return f;
            }
            relative = std::move(*viaLinks);
        }
    } else {
        relative = parts;
    }
    if (relative.empty()) {
        f.Refusal = "it names no file below the project folder";
        return f;
    }
    f.RelativePath = Join(relative);
    const std::string local = (projectFolder == "/" ? "" : projectFolder) + "/" + f.RelativePath;
    f.LocalPath = local;
    const std::string realLocal = Resolved(local);
    if (realLocal.empty()) return f;  // missing: reading it says so
    // The text checks cannot see where a link inside the folder leads. One whose target is also
    // inside passes: it is read from the target but keeps its own name in RelativePath.
    const std::string realFolder = Resolved(projectFolder);
    const auto inside =
        realFolder.empty() ? std::nullopt : Below(Components(realFolder), Components(realLocal));
    if (!inside || inside->empty()) {
        f.Refusal =
            "it is a symbolic link leading out of the project folder (to " + realLocal + ")";
        return f;
    }
    f.LocalPath = realLocal;
    return f;
}

std::vector<ProjectFile> ResolveProjectEntries(const std::string& projectFolder,
                                               const std::vector<std::string>& entries) {
    std::vector<ProjectFile> out;
    std::set<std::string> seen;
    for (const std::string& e : entries) {
        ProjectFile f = ResolveProjectEntry(projectFolder, e);
        // Refused entries skip the insert, so each one is returned and none hides a later valid
        // entry with the same path.
        if (f.Refusal.empty() && !seen.insert(f.RelativePath).second) continue;
        out.push_back(std::move(f));
    }
    return out;
}

std::string RemotePath(const std::string& remoteFolder, const std::string& relativePath) {
    // A "/" added here would turn the relative name into an absolute one.
    if (remoteFolder.empty()) return relativePath;
    if (remoteFolder.back() == '/') return remoteFolder + relativePath;
    return remoteFolder + "/" + relativePath;
}

std::string RemoteTemporaryPath(const std::string& remotePath) {
    const std::size_t slash = remotePath.rfind('/');
    const std::string folder = slash == std::string::npos ? "" : remotePath.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? remotePath : remotePath.substr(slash + 1);
    constexpr std::size_t kNameMax = 255;
    const std::string temp = "." + name + ".tessary-part";
    // The dot and the ending add 14 bytes, so names of up to 241 bytes fit unchanged.
    if (temp.size() <= kNameMax) return folder + temp;
    // A name near the limit keeps its start, and a checksum of the whole keeps it apart.
    std::uint64_t h = 1469598103934665603ull;
    for (unsigned char c : name) h = (h ^ c) * 1099511628211ull;
    static const char* hex = "0123456789abcdef";
    std::string tag;
    for (int i = 0; i < 16; ++i) tag += hex[(h >> (60 - 4 * i)) & 15];
    // At most 1 + 200 + 1 + 16 + 13 = 231 bytes. The tag depends on the name alone, so the next
    // publish arrives at the same temporary name.
    return folder + "." + name.substr(0, 200) + "." + tag + ".tessary-part";
}

std::vector<std::string> RemoteFoldersFor(const std::string& remoteFolder,
                                          const std::string& relativePath) {
    std::vector<std::string> out;
    const std::vector<std::string> parts = Components(relativePath);
    std::string at = remoteFolder;
    // For "www" and "img/icons/a.gif" this gives "www/img", then "www/img/icons". Writing i + 1
    // rather than size() - 1 keeps an empty path from wrapping around.
    for (std::size_t i = 0; i + 1 < parts.size(); ++i) {
        at = RemotePath(at, parts[i]);
        out.push_back(at);
    }
    return out;
}

}  // namespace tessary::publish
