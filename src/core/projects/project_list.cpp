#include "core/projects/project_list.h"

#include <algorithm>

#include "core/documents/file_io.h"
#include "core/shell/editor.h"
#include "core/shell/recent_files.h"

namespace tessary {
namespace {
bool EqualNoCase(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               auto l = [](unsigned char c) { return (c >= 'A' && c <= 'Z') ? c + 32 : c; };
               return l(x) == l(y);
           });
}
}  // namespace

bool ProjectList::ProjectListContains(const std::string& path) const {
    return std::any_of(entries_.begin(), entries_.end(),
                       [&](const std::string& e) { return EqualNoCase(e, path); });
}

void ProjectList::AddToProjectList(const std::string& path) {
    if (!ProjectListContains(path)) entries_.push_back(path);
}

void ProjectList::OpenProjectFile(const std::string& path) {
    ReadResult r = ReadWholeFile(path);
    if (!r.ok) {
        WriteFileSafely(path, "");
        return;
    }
    std::string line;
    auto flush = [&] {
        if (line.size() > 2) entries_.push_back(line);
        line.clear();
    };
    for (std::size_t i = 0; i < r.bytes.size(); ++i) {
        char c = r.bytes[i];
        if (c == '\r' || c == '\n') {
            if (c == '\r' && i + 1 < r.bytes.size() && r.bytes[i + 1] == '\n') ++i;
            flush();
        } else {
            line += c;
        }
    }
    flush();
}

bool ProjectList::WriteProjectFile(const std::string& path) {
    std::string bytes;
    for (const std::string& e : entries_) bytes += e + "\r\n";
    return WriteFileSafely(path, bytes).empty();
}

void ProjectList::SaveProjectAs() {}

void ProjectList::OpenFileInEditor() {
    const std::string path = editor_.CommandLine;
    editor_.ShowMainWindow();
    ReadResult r = ReadWholeFile(path);
    if (!r.ok) return;
    editor_.OpenDocumentFile(path);
    editor_.Recent->AddRecentFile(path);
    AddToProjectList(path);
}

}  // namespace tessary
