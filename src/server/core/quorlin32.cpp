#include "server/core/quorlin32.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "common/codepage.h"
#include "common/relative_path.h"
#include "common/safe_file.h"
#include "server/core/bounded_read.h"

namespace quorlin {
namespace {

// Paths here may be written with either separator.
bool IsPathSeparator(char c) {
    return c == '\\' || c == '/';
}
bool IsDot(char c) {
    return c == '.';
}

// The position (from 1) of the last separator, looking from the last character down to the
// second; the first character is never examined. 0 when there is none.
template <class IsSeparator>
std::size_t BackwardScan(std::string_view s, IsSeparator isSeparator) {
    for (std::size_t i = s.size(); i >= 2; --i)
        if (isSeparator(s[i - 1])) return i;
    return 0;
}

void RequireArgument(std::string_view value, const char* member, const char* argument) {
    if (value.empty())
        throw QuorlinError(QuorlinError::Kind::InvalidArgument,
                           std::string(member) + ": invalid argument: " + argument + " is empty");
}

[[noreturn]] void FileError(const char* member, const char* what, std::string_view path, int err) {
    throw QuorlinError(QuorlinError::Kind::File, std::string(member) + ": cannot " + what + " \"" +
                                                     std::string(path) +
                                                     "\": " + std::strerror(err));
}

// Windows-1252 bytes of the text followed by CR LF.
std::string FileBytes(const char* member, std::string_view path, std::string_view text) {
    std::string bytes;
    bytes.reserve(text.size() + 2);
    if (tessary::EncodeError bad = tessary::Utf8ToCp1252(text, bytes))
        throw QuorlinError(QuorlinError::Kind::InvalidArgument,
                           std::string(member) + ": DataToSave holds the character " +
                               tessary::DescribeCodePoint(bad.codePoint) + " on line " +
                               std::to_string(bad.line) +
                               ", which a Windows-1252 text file cannot hold; nothing was written "
                               "to \"" +
                               std::string(path) + "\"");
    bytes += "\r\n";
    return bytes;
}

class Fd {
public:
    explicit Fd(int fd) : fd_(fd) {}
    Fd(Fd&& other) noexcept : fd_(other.release()) {}
    ~Fd() {
        if (fd_ >= 0) ::close(fd_);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }
    int release() { return std::exchange(fd_, -1); }

private:
    int fd_;
};

[[noreturn]] void NotRegular(const char* member, const char* what, std::string_view path) {
    throw QuorlinError(QuorlinError::Kind::File, std::string(member) + ": cannot " + what + " \"" +
                                                     std::string(path) +
                                                     "\": it is not a regular file");
}

// Opens a file the caller named, without waiting on a pipe or a device: those are refused
// before they are opened, and once more after, in case the name changed hands in between.
Fd OpenRegular(const char* member, const char* what, std::string_view path, int flags) {
    const std::string name(path);
    struct stat st {};
    if (::stat(name.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) NotRegular(member, what, path);
    Fd fd(::open(name.c_str(), flags | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666));
    if (fd.get() < 0) FileError(member, "open", path, errno);
    if (::fstat(fd.get(), &st) != 0) FileError(member, what, path, errno);
    if (!S_ISREG(st.st_mode)) NotRegular(member, what, path);
    return fd;
}

void WriteAll(const char* member, std::string_view path, int flags, const std::string& bytes) {
    Fd fd = OpenRegular(member, "write", path, flags | O_WRONLY);
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd.get(), bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) FileError(member, "write", path, n < 0 ? errno : ENOSPC);
        done += std::size_t(n);
    }
    if (::close(fd.release()) != 0) FileError(member, "write", path, errno);
}

}  // namespace

std::string Quorlin32::Result(const char* member, std::string result) const {
    RequireResultSize(member, result.size());
    return result;
}

void Quorlin32::RequireResultSize(const char* member, std::size_t bytes) const {
    if (bytes > resultLimit_)
        throw QuorlinError(QuorlinError::Kind::TooLarge,
                           std::string(member) + ": the result would be " + std::to_string(bytes) +
                               " bytes long, more than the " + std::to_string(resultLimit_) +
                               " bytes a text result can carry");
}

void PathBrowserOk(PathBrowserState& state, std::string_view pathBoxText) {
    state.Done = true;
    state.ChosenPath = std::string(pathBoxText);
}

void PathBrowserCancel(PathBrowserState& state) {
    state.Done = true;
    state.ChosenPath = state.StartingDirectory;
}

std::string Quorlin32::BrwsrRelPath(std::string_view PathNext, std::string_view curpath) const {
    return Result("BrwsrRelPath", tessary::RelativePath(PathNext, curpath));
}

std::string Quorlin32::RmvHtml(std::string_view WithHTML) const {
    return Result("RmvHtml", RemoveTags(WithHTML, progress_));
}

std::string Quorlin32::CTextUnxToDos(std::string_view UnxText) const {
    return Result("CTextUnxToDos", UnixToDos(UnxText, progress_));
}

std::string Quorlin32::CLAddtoBbgn(std::string_view curText, std::string_view addText) const {
    // The result can be far longer than both arguments: it is measured before it is built.
    if (resultLimit_ != std::numeric_limits<std::size_t>::max())
        RequireResultSize("CLAddtoBbgn", AddAfterEveryLineEndSize(curText, addText));
    return AddAfterEveryLineEnd(curText, addText, progress_);
}

std::string Quorlin32::CharSearch(std::string_view, std::string_view) const {
    return {};
}

std::string Quorlin32::FindFileName(std::string_view PathandFile) const {
    RequireArgument(PathandFile, "FindFileName", "PathandFile");
    const std::size_t p = BackwardScan(PathandFile, IsPathSeparator);
    return std::string(PathandFile.substr(p));
}

std::string Quorlin32::ChangeFileExt(std::string_view FileNme, std::string_view NewExt) const {
    RequireArgument(FileNme, "ChangeFileExt", "FileNme");
    const std::size_t p = BackwardScan(FileNme, IsDot);
    std::string out(FileNme.substr(0, p));
    out += NewExt;
    return Result("ChangeFileExt", std::move(out));
}

std::string Quorlin32::FindFilePath(std::string_view PathandFile) const {
    RequireArgument(PathandFile, "FindFilePath", "PathandFile");
    const std::size_t p = BackwardScan(PathandFile, IsPathSeparator);
    return std::string(PathandFile.substr(0, p));
}

std::string Quorlin32::Relativity(std::string_view, std::string_view) const {
    return {};
}

std::string Quorlin32::PathBrowser(std::string_view currentdir, std::string_view caption) {
    if (!picker_) return std::string(currentdir);
    pathState_.StartingDirectory.clear();
    picker_->SetTitle(caption);
    pathState_.StartingDirectory = std::string(currentdir);
    picker_->Show(pathState_);
    picker_->SetTitle(caption);
    pathState_.Done = false;
    picker_->WaitUntilDone(pathState_);
    return pathState_.ChosenPath;
}

void Quorlin32::TextFileSaver(std::string_view PathAFile, std::string_view DataToSave) const {
    const char* member = "TextFileSaver";
    const std::string bytes = FileBytes(member, PathAFile, DataToSave);
    const std::string path(PathAFile);
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode))
        NotRegular(member, "write", PathAFile);
    // The content is replaced the way the editor saves: a write that fails half-way leaves the
    // old file as it was.
    const std::string error = tessary::WriteFileSafely(path, bytes);
    if (!error.empty())
        throw QuorlinError(QuorlinError::Kind::File,
                           std::string(member) + ": cannot write \"" + path + "\": " + error);
}

void Quorlin32::TextFileSaveAppend(std::string_view PathAFile, std::string_view DataToSave) const {
    WriteAll("TextFileSaveAppend", PathAFile, O_APPEND,
             FileBytes("TextFileSaveAppend", PathAFile, DataToSave));
}

std::string Quorlin32::TextFileOpener(std::string_view PathAFile) const {
    const char* member = "TextFileOpener";
    Fd fd = OpenRegular(member, "read", PathAFile, O_RDONLY);
    std::string bytes;
    const BoundedRead r = ReadRegularFile(fd.get(), resultLimit_, bytes);
    switch (r.status) {
        case BoundedRead::Status::Ok:
            break;
        case BoundedRead::Status::NotRegular:
            NotRegular(member, "read", PathAFile);
        case BoundedRead::Status::TooLarge:
            RequireResultSize(member, r.size > SIZE_MAX ? SIZE_MAX : std::size_t(r.size));
            throw QuorlinError(QuorlinError::Kind::TooLarge,
                               std::string(member) + ": cannot read \"" + std::string(PathAFile) +
                                   "\": it is " + std::to_string(r.size) +
                                   " bytes long, more than this program can hold");
        case BoundedRead::Status::Failed:
            FileError(member, "read", PathAFile, r.error);
    }
    // A text result cannot carry NUL: the text would end there, and the rest would be lost
    // without a word.
    if (const void* nul = std::memchr(bytes.data(), 0, bytes.size()))
        throw QuorlinError(QuorlinError::Kind::File,
                           std::string(member) + ": cannot read \"" + std::string(PathAFile) +
                               "\": it holds a NUL byte (byte " +
                               std::to_string(static_cast<const char*>(nul) - bytes.data() + 1) +
                               "), which a text result cannot carry; nothing was returned");
    return Result(member, tessary::Cp1252ToUtf8(bytes));
}

std::string Quorlin32::FindFileExt(std::string_view PathandFile) const {
    RequireArgument(PathandFile, "FindFileExt", "PathandFile");
    const std::size_t p = BackwardScan(PathandFile, IsDot);
    return std::string(PathandFile.substr(p));
}

}  // namespace quorlin
