#include "server/core/quorlin32.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "common/codepage.h"
#include "common/relative_path.h"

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

void WriteAll(const char* member, std::string_view path, int flags, const std::string& bytes) {
    Fd fd(::open(std::string(path).c_str(), flags | O_WRONLY | O_CREAT | O_CLOEXEC, 0666));
    if (fd.get() < 0) FileError(member, "open", path, errno);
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

void PathBrowserOk(PathBrowserState& state, std::string_view pathBoxText) {
    state.Done = true;
    state.ChosenPath = std::string(pathBoxText);
}

void PathBrowserCancel(PathBrowserState& state) {
    state.Done = true;
    state.ChosenPath = state.StartingDirectory;
}

std::string Quorlin32::BrwsrRelPath(std::string_view PathNext, std::string_view curpath) const {
    return tessary::RelativePath(PathNext, curpath);
}

std::string Quorlin32::RmvHtml(std::string_view WithHTML) const {
    return RemoveTags(WithHTML, progress_);
}

std::string Quorlin32::CTextUnxToDos(std::string_view UnxText) const {
    return UnixToDos(UnxText, progress_);
}

std::string Quorlin32::CLAddtoBbgn(std::string_view curText, std::string_view addText) const {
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
    return out;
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
    WriteAll("TextFileSaver", PathAFile, O_TRUNC,
             FileBytes("TextFileSaver", PathAFile, DataToSave));
}

void Quorlin32::TextFileSaveAppend(std::string_view PathAFile, std::string_view DataToSave) const {
    WriteAll("TextFileSaveAppend", PathAFile, O_APPEND,
             FileBytes("TextFileSaveAppend", PathAFile, DataToSave));
}

std::string Quorlin32::TextFileOpener(std::string_view PathAFile) const {
    const char* member = "TextFileOpener";
    Fd fd(::open(std::string(PathAFile).c_str(), O_RDONLY | O_CREAT | O_CLOEXEC, 0666));
    if (fd.get() < 0) FileError(member, "open", PathAFile, errno);
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0) FileError(member, "read", PathAFile, errno);
    std::string bytes;
    bytes.resize(st.st_size > 0 ? std::size_t(st.st_size) : 0);
    std::size_t got = 0;
    for (;;) {
        if (got == bytes.size()) bytes.resize(got + 65536);
        ssize_t n = ::read(fd.get(), bytes.data() + got, bytes.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) FileError(member, "read", PathAFile, errno);
        if (n == 0) break;
        got += std::size_t(n);
    }
    bytes.resize(got);
    return tessary::Cp1252ToUtf8(bytes);
}

std::string Quorlin32::FindFileExt(std::string_view PathandFile) const {
    RequireArgument(PathandFile, "FindFileExt", "PathandFile");
    const std::size_t p = BackwardScan(PathandFile, IsDot);
    return std::string(PathandFile.substr(p));
}

}  // namespace quorlin
