#pragma once
// A site: the files of a project (or every HTML file under the project file's folder), the texts
// they hold (an open window's text as it stands, otherwise the file's), and the pool of threads
// that works through them.
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/encoding.h"

namespace tessary::site {

enum class SiteScope {
    ProjectFiles,  // the project's entries
    Folder,        // every HTML file under the project file's folder
};

struct SiteFile {
    std::string Path;     // absolute, normalised, "/" separated
    std::string Display;  // relative to the project file's folder, as rows name it
    std::string Entry;    // the project entry as written; empty for a file found in the folder
    int ProjectLine = 0;  // the entry's line in the project file, from 1; 0 when not listed
    bool IsHtml = false;  // checked and searched as a page
    bool Exists = true;   // false: listed in the project, but neither a file nor an open window
};

struct SiteModel {
    std::string ProjectFile;  // absolute, normalised
    std::string Folder;       // the project file's folder
    std::vector<SiteFile> Files;
    // Where a path is within Files, or npos. A check asks this for every reference, millions of
    // times, so the index is one flat table of hashes (a node per path cost a cache miss each).
    std::size_t Find(std::string_view path) const;
    // Files.back() joins the index; false (and it is taken out of Files) when its path is there.
    bool IndexLast();

private:
    std::vector<std::pair<std::uint64_t, std::uint32_t>> slots_;  // hash, index + 1 (0: free)
    std::size_t used_ = 0;
    void Grow();
};

// Include and exclude patterns of a folder search: shell patterns separated by ";" or ",", each
// matched against the path relative to the folder and against the file name. No include pattern
// takes every HTML file.
struct FilePatterns {
    std::string Include;
    std::string Exclude;
};
bool MatchesPatterns(const FilePatterns& patterns, std::string_view relative, bool isHtml);

// A page by its name: .htm, .html, .shtml, .xhtml in any letter case.
bool IsHtmlName(std::string_view path);

// A fast hash of bytes, eight a step, for tables and fingerprints held in memory (never stored):
// a check hashes a path for every reference, millions of them.
std::uint64_t BytesHash(std::string_view bytes);

// The absolute, normalised form of a path; a relative one is taken from `base` (a folder).
std::string AbsolutePath(std::string_view path, std::string_view base);
// The folder of an absolute path ("/" for a file at the root).
std::string FolderOf(std::string_view path);
// `path` written relative to `folder` ("../" steps, "/" separators).
std::string RelativeTo(std::string_view path, std::string_view folder);

// Where the site's texts come from. Open documents are copied in on the user-interface thread
// before a job starts; the texts are then read from any thread.
class SiteTexts {
public:
    struct Text {
        std::string Bytes;  // UTF-8, as the editor holds the document
        DocumentEncoding Encoding;
        bool Open = false;  // from a window, not from the file
        bool Ok = false;
        std::string Error;
    };
    void AddOpen(const std::string& path, std::string text, DocumentEncoding encoding);
    bool IsOpen(const std::string& path) const { return open_.count(path) != 0; }
    // An open document's text, else the file read and decoded as File Open reads it.
    Text Load(const std::string& path) const;
    // Load for a reader of many texts in turn that keeps none: Bytes is the open window's text,
    // or the file's read into `buffer` (its room kept from one file to the next), until the next
    // Read into the same buffer.
    struct View {
        std::string_view Bytes;
        DocumentEncoding Encoding;
        bool Ok = false;
        std::string Error;
    };
    View Read(const std::string& path, std::string& buffer) const;

private:
    std::map<std::string, Text> open_;
};

// The site of a project file and its entries. Entries that are relative are taken from the
// project file's folder. Folder scope walks the folder (symbolic links to folders are not
// followed) for every HTML file the patterns admit; project scope applies the patterns too.
SiteModel BuildSite(const std::string& projectFile, const std::vector<std::string>& entries,
                    SiteScope scope, const SiteTexts& texts, const FilePatterns& patterns = {});

// Runs work(i) for every i below count on all cores; stops handing out work once cancel is set.
void ParallelFor(std::size_t count, const std::function<void(std::size_t)>& work,
                 const std::atomic<bool>* cancel = nullptr);
// How many threads ParallelFor uses for count items.
std::size_t ParallelThreads(std::size_t count);
// ParallelFor for work that keeps a state per thread: work(i, thread), thread below
// ParallelThreads(count).
void ParallelForThreads(std::size_t count,
                        const std::function<void(std::size_t, std::size_t)>& work,
                        const std::atomic<bool>* cancel = nullptr);

}  // namespace tessary::site
