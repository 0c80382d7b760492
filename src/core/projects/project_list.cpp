/*
 * Keeps the list of a project's files, reads and writes it as one path per line, and opens its
 * entries in the editor. Changes to the list are passed on to the view, if one is set, after they
 * are made. Paths are compared without regard to case, and adding a path already listed does
 * nothing. The file dialog is shared with the rest of the program, so this code lends it a state
 * of its own for each run and puts the other state back afterwards.
 */
#include "core/projects/project_list.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <ostream>
#include <system_error>
#include <utility>

#include "core/documents/file_dialog.h"
#include "core/documents/file_io.h"
#include "core/shell/recent_files.h"

namespace tessary {
namespace {

// The next character of UTF-8 text; a byte that starts no valid sequence stands for itself,
// apart from every character, so such names still compare byte for byte.
std::uint32_t NextChar(std::string_view s, std::size_t& i) {
    // The caller must make sure that `i` is inside the text; it always moves on by at least one
    // byte.
    const auto b = static_cast<unsigned char>(s[i]);
    int len = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 0;
    if (len == 1 || len == 0 || i + std::size_t(len) > s.size()) {
        ++i;
        // Unicode ends at 0x10FFFF, so a stray byte placed from 0x110000 up can equal no real
        // character.
        return len == 1 ? b : 0x110000u + b;
    }
    // The mask keeps the lead byte's payload, and each further byte adds six bits: C3 A9 gives 3,
    // then 0xE9.
    std::uint32_t cp = b & (0x7F >> len);
    for (int k = 1; k < len; ++k) {
        const auto c = static_cast<unsigned char>(s[i + std::size_t(k)]);
        if ((c & 0xC0) != 0x80) {
            // Only the lead byte is used up; the byte that broke the sequence is read afresh as
            // the next character.
            ++i;
            return 0x110000u + b;
        }
        cp = (cp << 6) | (c & 0x3F);
    }
    i += std::size_t(len);
    return cp;
}

// Lower case for the letters of the 8-bit code page the project's names come from.
std::uint32_t Lower(std::uint32_t c) {
    // Capitals lie 0x20 below their small letters in both ranges, 0xC9 becoming 0xE9. The one
    // exception, 0xD7, is the multiplication sign.
    if ((c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7)) return c + 0x20;
    switch (c) {
        case 0x160:
            return 0x161;  // S caron
        case 0x152:
            return 0x153;  // OE
        case 0x17D:
            return 0x17E;  // Z caron
        case 0x178:
            return 0xFF;  // Y diaeresis
        default:
            return c;
    }
}

}  // namespace

// Each entry ends with a line break, the last one too.
std::string ProjectFileBytes(const std::vector<std::string>& entries) {
    std::string bytes;
    for (const std::string& e : entries) {
        bytes += e;
        bytes += "\r\n";
    }
    return bytes;
}

std::vector<std::string> ParseProjectFile(std::string_view bytes) {
    std::vector<std::string> out;
    std::size_t start = 0;
    auto take = [&](std::size_t end) {
        // Lines of two bytes or fewer, blank ones among them, are not taken as entries.
        if (end - start > 2) out.emplace_back(bytes.substr(start, end - start));
    };
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (c != '\r' && c != '\n') continue;
        take(i);
        // "\r\n" counts as one break, while a single "\r" or "\n" also ends a line.
        if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
        start = i + 1;
    }
    if (start < bytes.size()) take(bytes.size());
    return out;
}

bool SamePathIgnoringCase(std::string_view a, std::string_view b) {
    std::size_t i = 0, j = 0;
    while (i < a.size() && j < b.size())
        if (Lower(NextChar(a, i)) != Lower(NextChar(b, j))) return false;
    // Both must be used up, or a path would equal any longer one that begins with it.
    return i == a.size() && j == b.size();
}

ProjectList::ProjectList(ProjectHost& host, Prompts& prompts, SharedFileDialog& fileDialog,
                         RecentFiles& recent)
    : host_(host), prompts_(prompts), fileDialog_(fileDialog), recent_(recent) {
    dialog_.FileName.clear();
    dialog_.DefaultExt.clear();
}

void ProjectList::SetView(ProjectView* view) {
    view_ = view;
    // A new view is given the present list at once; a null pointer detaches the old one.
    if (view_) view_->EntriesReset(entries_);
}

bool ProjectList::ProjectListContains(const std::string& path) const {
    return std::any_of(entries_.begin(), entries_.end(),
                       [&](const std::string& e) { return SamePathIgnoringCase(e, path); });
}

void ProjectList::AddToProjectList(const std::string& path) {
    if (path.empty() || ProjectListContains(path)) return;  // the list holds no empty entry
    entries_.push_back(path);
    if (view_) view_->EntryAdded(path);
}

void ProjectList::ReadProjectInto(const std::string& path, bool createMissing) {
    std::error_code ec;
    if (createMissing && !path.empty() && !std::filesystem::exists(path, ec)) {
        // O_EXCL makes the call fail if the file has appeared since the check, so an existing
        // project is never emptied.
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) ::close(fd);  // a project that cannot be created simply reads as empty
    }
    // Cleared before reading, so a file that cannot be read leaves an empty list and not the
    // previous project's.
    entries_.clear();
    ReadResult r = ReadWholeFile(path);
    if (r.ok) entries_ = ParseProjectFile(r.bytes);
    if (view_) view_->EntriesReset(entries_);
}

void ProjectList::OpenProjectFile(const std::string& path, bool createMissing) {
    // The dialog's state takes the name as well, and the next project dialog is handed it.
    dialog_.FileName = path;
    CurrentProjectPath = path;
    ReadProjectInto(path, createMissing);
}

bool ProjectList::WriteProjectFile(const std::string& path) {
    return WriteFileSafely(path, ProjectFileBytes(entries_)).empty();
}

// Opens a file and records it as recent and as part of the project. With a `skipped` stream the
// reason for a failure is written there; without one a missing file is passed over silently.
void ProjectList::OpenFileInEditor(const std::string& path, std::ostream* skipped) {
    host_.ShowMainWindow();
    if (skipped) {
        // Nobody is asked at start-up, but whoever started the program can read why.
        BoundedFile probe;
        if (!probe.Open(path)) {
            *skipped << "tessary32: Can't open file: " << path << ": " << probe.error() << ".\n";
            return;
        }
    } else {
        std::error_code ec;
        (void)std::filesystem::file_size(path, ec);
        if (ec) return;  // no such file (or a folder): skipped without a message
    }
    // A file that did not open joins neither list, so File Open may try it again later.
    if (!host_.OpenDocumentFile(path)) return;
    recent_.AddRecentFile(path);
    AddToProjectList(path);
}

// Used for a file already listed: it becomes a recent file but is not added to the project.
void ProjectList::OpenListedFile(const std::string& path) {
    host_.ShowMainWindow();
    std::error_code ec;
    (void)std::filesystem::file_size(path, ec);
    if (ec || !host_.OpenDocumentFile(path)) return;
    recent_.AddRecentFile(path);
}

bool ProjectList::RunDialog(FileDialogKind kind, const char* title, const char* filter,
                            const char* defaultExt) {
    dialog_.Title = title;
    dialog_.Filter = filter;
    dialog_.DefaultExt = defaultExt;
    // The shared dialog works on this list's state while the other is held aside. The result is
    // copied back only after a choice, so cancelling keeps the earlier file name, and the held
    // state returns in either case.
    FileDialogState mainDialog = std::exchange(fileDialog_.State(), dialog_);
    const bool chosen = fileDialog_.Run(kind);
    if (chosen) dialog_ = fileDialog_.State();
    fileDialog_.State() = std::move(mainDialog);
    return chosen;
}

void ProjectList::OpenProject() {
    if (!RunDialog(FileDialogKind::Open, kOpenProjectTitle, kOpenProjectFilter, "")) return;
    CurrentProjectPath = dialog_.FileName;
    ReadProjectInto(dialog_.FileName);
}

void ProjectList::SaveProject() {
    // When the current path cannot be written, the user is asked for another.
    if (!WriteProjectFile(CurrentProjectPath)) SaveProjectAs();
}

void ProjectList::SaveProjectAs() {
    if (!RunDialog(FileDialogKind::Save, kSaveProjectTitle, kSaveProjectFilter,
                   kProjectExtension)) {
        // Cancelling and a failed write both end in the same message.
        prompts_.Message(kNothingSaved);
        return;
    }
    CurrentProjectPath = dialog_.FileName;
    if (!WriteProjectFile(dialog_.FileName)) prompts_.Message(kNothingSaved);
}

void ProjectList::AddFile() {
    if (!RunDialog(FileDialogKind::Open, kAddFileTitle, kAddFileFilter, "")) return;
    AddToProjectList(dialog_.FileName);
}

void ProjectList::ReplaceEntries(std::vector<std::string> entries) {
    // The entries are taken as given, without the checks AddToProjectList makes.
    entries_ = std::move(entries);
    if (view_) view_->EntriesReset(entries_);
}

void ProjectList::RemoveFile(int index) {
    if (index < 0 || std::size_t(index) >= entries_.size()) return;
    // The entry is gone before the view hears of it, so the index it receives is the former one.
    entries_.erase(entries_.begin() + index);
    if (view_) view_->EntryRemoved(index);
}

void ProjectList::OpenInEditor(int index) {
    if (entries_.empty()) return;
    // An index outside the list, such as -1, yields an empty path in place of a read beyond the
    // entries.
    const std::string text =
        index >= 0 && std::size_t(index) < entries_.size() ? entries_[std::size_t(index)] : "";
    prompts_.Message(text);
    OpenFileInEditor(text);
}

}  // namespace tessary
