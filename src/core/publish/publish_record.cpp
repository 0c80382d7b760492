/*
 * Keeps the record of sent files as a text file: a header naming the format, project and target,
 * then one "sent" line per upload. Load reads it into a map that Find looks up; Note changes the
 * map and appends a line, and Compact writes the whole map anew. Appending is allowed only while
 * fileMatches_ says that the file on disk carries this record's header; otherwise Note goes
 * through Compact, which also creates the file the first time.
 */
#include "core/publish/publish_record.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>

#include "common/line_values.h"
#include "common/safe_file.h"
#include "core/documents/file_io.h"
#include "core/publish/sha256.h"

namespace tessary::publish {
namespace {

// Parse compares this text exactly, so changing it makes existing records count as empty and every
// file as never sent.
constexpr std::string_view kMagic = "tessary publish record 1\n";
// Some 150 bytes a file: room for hundreds of thousands of files.
constexpr std::uint64_t kMaxRecordSize = std::uint64_t(64) << 20;

// Takes one number and the blank after it: "12 34" gives 12 and leaves "34". The whole field has
// to be a number, so "12x 34" fails, and s moves on only after success.
template <typename T>
bool Take(std::string_view& s, T& value) {
    const std::size_t blank = s.find(' ');
    if (blank == std::string_view::npos) return false;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + blank, value);
    if (ec != std::errc() || end != s.data() + blank) return false;
    s.remove_prefix(blank + 1);
    return true;
}

bool IsHex64(std::string_view s) {
    if (s.size() != 64) return false;
    for (char c : s)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

// The field order must match Parse. The path comes last because it may contain blanks: Parse takes
// all that remains of the line as the path.
std::string Line(const std::string& relativePath, const SentFile& f) {
    return "sent " + std::to_string(f.Size) + " " + std::to_string(f.ModifiedNs) + " " + f.Sha256 +
           " " + std::to_string(f.RemoteSize) + " " + std::to_string(f.RemoteModified) + " " +
           EscapeLineValue(relativePath) + "\n";
}

// Creates the folder and those above it, readable by the user alone.
bool MakeFolders(const std::string& folder) {
    // Starts at 1 to pass over the leading "/": "/a/b" creates "/a", then "/a/b". On failure
    // Compact reads errno, so nothing that could change it belongs after mkdir.
    for (std::size_t at = 1; at <= folder.size(); ++at) {
        if (at != folder.size() && folder[at] != '/') continue;
        const std::string part = folder.substr(0, at);
        if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
    }
    return true;
}

std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? "." : path.substr(0, slash);
}

}  // namespace

std::string PublishRecordFolder(const char* xdgStateHome, const char* home) {
    if (xdgStateHome && xdgStateHome[0] == '/')
        return std::string(xdgStateHome) + "/32tesv2/publish";
    return std::string(home ? home : "") + "/.local/state/32tesv2/publish";
}

std::string PublishRecordPath(const std::string& projectFile, const PublishTarget& target) {
    // The hash gives a file name of fixed length without separators. Should two keys ever share
    // it, the header check in Parse still tells the records apart.
    const std::string key = Sha256Hex(projectFile + "\n" + TargetUrl(target)).substr(0, 32);
    return PublishRecordFolder(std::getenv("XDG_STATE_HOME"), std::getenv("HOME")) + "/" + key +
           ".record";
}

std::string PublishRecord::Format(const std::string& projectFile, const std::string& targetUrl,
                                  const std::map<std::string, SentFile>& files) {
    std::string s = std::string(kMagic) + "project " + EscapeLineValue(projectFile) + "\ntarget " +
                    EscapeLineValue(targetUrl) + "\n";
    for (const auto& [path, f] : files) s += Line(path, f);
    return s;
}

std::string PublishRecord::Format() const {
    return Format(project_, target_, files_);
}

bool PublishRecord::Parse(std::string_view text, const std::string& projectFile,
                          const std::string& targetUrl, std::map<std::string, SentFile>& files) {
    // Built by Format itself, so writing and reading cannot drift apart. On a mismatch files is
    // left untouched.
    const std::string header = Format(projectFile, targetUrl, {});
    if (text.substr(0, header.size()) != header) return false;
    text.remove_prefix(header.size());
    // A line without its line end is an append cut off: it is not taken.
    while (true) {
        const std::size_t end = text.find('\n');
        if (end == std::string_view::npos) break;
        std::string_view line = text.substr(0, end);
        text.remove_prefix(end + 1);
        if (line.substr(0, 5) != "sent ") continue;
        line.remove_prefix(5);
        SentFile f;
        if (!Take(line, f.Size) || !Take(line, f.ModifiedNs)) continue;
        const std::size_t blank = line.find(' ');
        if (blank == std::string_view::npos || !IsHex64(line.substr(0, blank))) continue;
        f.Sha256 = std::string(line.substr(0, blank));
        line.remove_prefix(blank + 1);
        if (!Take(line, f.RemoteSize) || !Take(line, f.RemoteModified) || line.empty()) continue;
        // Lines are read in the order they were appended, so a file sent twice ends up with its
        // latest values. Damaged lines were skipped above without giving up the rest.
        files[UnescapeLineValue(line)] = f;
    }
    return true;
}

PublishRecord PublishRecord::Load(const std::string& path, const std::string& projectFile,
                                  const std::string& targetUrl, std::string* problem) {
    PublishRecord r;
    r.path_ = path;
    r.project_ = projectFile;
    r.target_ = targetUrl;
    const ReadResult read = ReadWholeFile(path, kMaxRecordSize);
    if (!read.ok) {
        // A missing file is normal for a first publish and is not reported as a problem.
        if (problem && !(read.failure == ReadFailure::CannotOpen && read.errorNumber == ENOENT))
            *problem = "The publish record " + path + " cannot be read (" + read.error +
                       "): every file is taken as never sent.";
        return r;
    }
    r.fileMatches_ = Parse(read.bytes, projectFile, targetUrl, r.files_);
    if (!r.fileMatches_) r.files_.clear();
    return r;
}

const SentFile* PublishRecord::Find(const std::string& relativePath) const {
    const auto it = files_.find(relativePath);
    return it == files_.end() ? nullptr : &it->second;
}

std::string PublishRecord::Note(const std::string& relativePath, const SentFile& file) {
    // Done before any writing, so that Compact includes this file. It stays in the map even if the
    // write fails.
    files_[relativePath] = file;
    if (!fileMatches_) return Compact();
    // Without O_CREAT, a record deleted meanwhile fails to open and is rewritten by Compact,
    // rather than started again without its header.
    const int fd = ::open(path_.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return Compact();
    const std::string line = Line(relativePath, file);
    // One write of one short line: a reader sees all of it or (cut off) a line without its end.
    const ssize_t n = ::write(fd, line.data(), line.size());
    // Saved now because close may change errno.
    const int err = errno;
    ::close(fd);
    // A short write sets no errno, so it is reported as a full disk.
    if (n != ssize_t(line.size())) return std::strerror(n < 0 ? err : ENOSPC);
    return {};
}

std::string PublishRecord::Compact() {
    if (!MakeFolders(FolderOf(path_))) return std::strerror(errno);
    std::string failure = WriteFileSafely(path_, Format());
    // Set only after success; until then each Note tries the full rewrite again.
    if (failure.empty()) fileMatches_ = true;
    return failure;
}

}  // namespace tessary::publish
