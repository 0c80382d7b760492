#include "server/core/quorlin32.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>

#include "common/codepage.h"
#include "common/dos_line_ends.h"
#include "common/relative_path.h"
#include "common/safe_file.h"
#include "server/core/bounded_read.h"
#include "server/core/memory_budget.h"
#include "server/core/memory_file.h"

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

[[noreturn]] void NotRegular(const char* member, const char* what, std::string_view path) {
    throw QuorlinError(QuorlinError::Kind::File, std::string(member) + ": cannot " + what + " \"" +
                                                     std::string(path) +
                                                     "\": it is not a regular file");
}

// Opens a file the caller named, without waiting on a pipe or a device: those are refused
// before they are opened, and once more after, in case the name changed hands in between.
UniqueFd OpenRegular(const char* member, const char* what, std::string_view path, int flags) {
    const std::string name(path);
    struct stat st {};
    if (::stat(name.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) NotRegular(member, what, path);
    UniqueFd fd(::open(name.c_str(), flags | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666));
    if (fd.get() < 0) FileError(member, "open", path, errno);
    if (::fstat(fd.get(), &st) != 0) FileError(member, what, path, errno);
    if (!S_ISREG(st.st_mode)) NotRegular(member, what, path);
    return fd;
}

void WriteAll(const char* member, std::string_view path, int flags, const std::string& bytes) {
    UniqueFd fd = OpenRegular(member, "write", path, flags | O_WRONLY);
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd.get(), bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) FileError(member, "write", path, n < 0 ? errno : ENOSPC);
        done += std::size_t(n);
    }
    if (::close(fd.release()) != 0) FileError(member, "write", path, errno);
}

// Holds the memory a member is about to take, or refuses the call before any work is done.
// `needs` is what the message names: the whole of what the work takes, of which `bytes` is the
// part not held yet.
void RequireMemory(MemoryHold& hold, const char* member, std::uint64_t bytes,
                   const std::string& work = "building the result", std::uint64_t needs = 0) {
    std::uint64_t available = 0;
    if (!hold.Add(bytes, available))
        throw QuorlinError(QuorlinError::Kind::TooLarge,
                           std::string(member) + ": " + work + " needs " +
                               std::to_string(needs ? needs : bytes) +
                               " bytes of memory, more than this machine can give it now (" +
                               std::to_string(available) + " bytes available)");
}

}  // namespace

Quorlin32 Quorlin32::ForCall(ProgressWindow* progress) const {
    Quorlin32 q(progress, nullptr);
    q.resultLimit_ = resultLimit_;
    q.budget_ = budget_;
    return q;
}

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

// Each transform measures its result before it builds it: one that is too long for a text, or
// for the memory left, is refused before the progress window opens.
std::string Quorlin32::RmvHtml(std::string_view WithHTML) const {
    // The result is never longer than the text; only a text beyond the limit is measured.
    std::size_t length = WithHTML.size();
    if (length > resultLimit_) length = RemoveTagsLength(WithHTML);
    RequireResultSize("RmvHtml", length);
    MemoryHold hold(budget_);
    RequireMemory(hold, "RmvHtml", WithHTML.size());
    return RemoveTags(WithHTML, progress_);
}

std::string Quorlin32::CTextUnxToDos(std::string_view UnxText) const {
    const std::size_t length = tessary::DosLength(UnxText);
    RequireResultSize("CTextUnxToDos", length);
    MemoryHold hold(budget_);
    RequireMemory(hold, "CTextUnxToDos", length);
    std::string out;
    out.resize(length);
    UnixToDosInto(UnxText, out.data(), progress_);
    return out;
}

std::string Quorlin32::CLAddtoBbgn(std::string_view curText, std::string_view addText) const {
    // The result can be far longer than both arguments.
    const std::size_t length = AddAfterEveryLineEndSize(curText, addText);
    RequireResultSize("CLAddtoBbgn", length);
    MemoryHold hold(budget_);
    RequireMemory(hold, "CLAddtoBbgn", length);
    return AddAfterEveryLineEnd(curText, addText, progress_);
}

int Quorlin32::CTextUnxToDosFd(int UnxText) const {
    const char* member = "CTextUnxToDosFd";
    const HandedFile file = InspectHandedFile(UnxText, member, "UnxText");
    // The text is read a piece at a time, so the result is all the memory the call takes: at
    // least as long as the text, at most twice. Where twice does not fit, the text is counted
    // first and only its true length is asked for; either way before any conversion.
    MemoryHold hold(budget_);
    const std::string work =
        "UnxText is " + std::to_string(file.size) + " bytes long; converting it";
    std::uint64_t available = 0;
    std::optional<std::uint64_t> length;
    if (!hold.Add(2 * file.size, available)) {
        RequireMemory(hold, member, file.size, work);
        tessary::DosLengthCounter counter;
        ForEachPiece(file, member, "UnxText", [&](std::string_view piece) { counter.Add(piece); });
        RequireMemory(hold, member, counter.length() - file.size, work, counter.length());
        length = counter.length();
    }
    MemoryFileOut out(member);
    std::uint64_t offset = 0;
    UnixToDosStream(
        std::size_t(file.size),
        [&](char* buffer, std::size_t size) {
            const std::size_t got = ReadPiece(file, buffer, size, offset, member, "UnxText");
            offset += got;
            return got;
        },
        [&](std::string_view bytes) { out.Write(bytes); }, progress_);
    if (length && out.written() != *length)
        throw QuorlinError(QuorlinError::Kind::File,
                           std::string(member) + ": UnxText changed while it was being converted");
    return out.Finish();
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
    UniqueFd fd = OpenRegular(member, "read", PathAFile, O_RDONLY);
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
