#pragma once
// The utility class Quorlin32: path and file-name helpers, whole text files, text transforms with
// a progress window and a directory picker. It is an ordinary class: the D-Bus server wraps it,
// and a program without a session bus can link it and call it directly.
//
// Texts are UTF-8 in memory; text files on disk are Windows-1252. Character positions in the
// algorithms are those of the UTF-8 bytes, which gives the same results because every character
// the members look for is ASCII.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <stdexcept>
#include <string>
#include <string_view>

namespace quorlin {

class MemoryBudget;

// What a failed member reports to its caller; the server turns it into a D-Bus error.
class QuorlinError : public std::runtime_error {
public:
    // TooLarge: a result longer than the class's result limit, or more than the machine's memory
    // can hold. Abandoned: the call's caller has gone, and its work was stopped.
    enum class Kind { InvalidArgument, File, TooLarge, Abandoned };
    QuorlinError(Kind kind, const std::string& message)
        : std::runtime_error(message), kind_(kind) {}
    Kind kind() const { return kind_; }

private:
    Kind kind_;
};

// The small window that shows a transform's progress. The transforms tell it where they stand
// every so often; the window itself decides when to repaint.
class ProgressWindow {
public:
    virtual ~ProgressWindow() = default;
    virtual void Show() = 0;  // shown without waiting; the bar's minimum is 0
    virtual void SetMaximum(std::int64_t maximum) = 0;
    virtual void SetLabel(std::string_view title) = 0;
    virtual void SetValue(std::int64_t value) = 0;
    virtual void EndThisForm() = 0;  // closes and unloads the window
    // True once nobody waits for the transform's result any more; the transform then stops.
    virtual bool Abandoned() const { return false; }
};

// State shared by the directory picker window and PathBrowser: one set for the whole server.
struct PathBrowserState {
    std::string StartingDirectory;
    std::string ChosenPath;
    bool Done = false;
};

// The picker's buttons, as the window calls them.
void PathBrowserOk(PathBrowserState& state, std::string_view pathBoxText);
void PathBrowserCancel(PathBrowserState& state);

// The directory picker window.
class DirectoryPicker {
public:
    virtual ~DirectoryPicker() = default;
    virtual void SetTitle(std::string_view caption) = 0;
    // Shows the window without blocking; it moves to state.StartingDirectory when activated.
    virtual void Show(PathBrowserState& state) = 0;
    // Lets the program go on serving until the done flag is set.
    virtual void WaitUntilDone(const PathBrowserState& state) = 0;
};

// Labels of the progress window, one per transform.
inline constexpr std::string_view kRmvHtmlTitle = " Remove HTML Codes";
inline constexpr std::string_view kUnxToDosTitle = " Converting UNIX to DOS";
inline constexpr std::string_view kAddToBeginningTitle = " Adding String To Beggining Of Line";

class Quorlin32 {
public:
    // Both windows may be missing: the transforms then run without progress, and PathBrowser
    // returns the starting directory.
    explicit Quorlin32(ProgressWindow* progress = nullptr, DirectoryPicker* picker = nullptr)
        : progress_(progress), picker_(picker) {}

    // The members, in the order of the interface's slots. Arguments that the interface passes as
    // variants arrive here in their text form (see automation_value.h).
    std::string BrwsrRelPath(std::string_view PathNext, std::string_view curpath) const;
    std::string RmvHtml(std::string_view WithHTML) const;
    std::string CTextUnxToDos(std::string_view UnxText) const;
    std::string CLAddtoBbgn(std::string_view curText, std::string_view addText) const;
    std::string CharSearch(std::string_view Character, std::string_view InString) const;
    std::string FindFileName(std::string_view PathandFile) const;
    std::string ChangeFileExt(std::string_view FileNme, std::string_view NewExt) const;
    std::string FindFilePath(std::string_view PathandFile) const;
    std::string Relativity(std::string_view currentPath, std::string_view NextPath) const;
    std::string PathBrowser(std::string_view currentdir, std::string_view caption);
    void TextFileSaver(std::string_view PathAFile, std::string_view DataToSave) const;
    void TextFileSaveAppend(std::string_view PathAFile, std::string_view DataToSave) const;
    std::string TextFileOpener(std::string_view PathAFile) const;
    std::string FindFileExt(std::string_view PathandFile) const;

    // CTextUnxToDos for texts of any length: the text in the memory file (or regular file) open
    // on UnxText, the result in a new sealed memory file whose descriptor the caller owns. The
    // text is read a piece at a time, so the result is all the memory the call takes; the text
    // result limit does not apply, the memory budget does.
    int CTextUnxToDosFd(int UnxText) const;

    // The class for one call on another thread: the same limits, its own progress window and no
    // directory picker.
    Quorlin32 ForCall(ProgressWindow* progress) const;

    PathBrowserState& pathBrowserState() { return pathState_; }

    // The longest text result, in UTF-8 bytes, a member may return; a longer one fails the call
    // with Kind::TooLarge, and members whose result could grow without bound (the file reader,
    // CLAddtoBbgn) check before they build it. No limit unless set.
    void SetResultLimit(std::size_t bytes) { resultLimit_ = bytes; }
    // The memory the transforms may take, checked before they start; none when not set.
    void SetMemoryBudget(MemoryBudget* budget) { budget_ = budget; }

private:
    std::string Result(const char* member, std::string result) const;
    void RequireResultSize(const char* member, std::size_t bytes) const;

    ProgressWindow* progress_;
    DirectoryPicker* picker_;
    PathBrowserState pathState_;
    std::size_t resultLimit_ = std::numeric_limits<std::size_t>::max();
    MemoryBudget* budget_ = nullptr;
};

// The three transforms with their common frame; the members call them with the class's window.
std::string RemoveTags(std::string_view text, ProgressWindow* progress = nullptr);
std::string UnixToDos(std::string_view text, ProgressWindow* progress = nullptr);
// UnixToDos into out, which has room for DosLength(text) bytes.
void UnixToDosInto(std::string_view text, char* out, ProgressWindow* progress = nullptr);
// UnixToDos of a text of n bytes that is read and written a piece at a time, so that neither the
// text nor its result need be held whole. read(buffer, size) fills up to size bytes and returns
// how many (more than 0); write(bytes) takes the next piece of the result.
using PieceReader = std::function<std::size_t(char* buffer, std::size_t size)>;
using PieceWriter = std::function<void(std::string_view bytes)>;
void UnixToDosStream(std::size_t n, const PieceReader& read, const PieceWriter& write,
                     ProgressWindow* progress = nullptr);
// The length RemoveTags gives, without building it.
std::size_t RemoveTagsLength(std::string_view text);
std::string AddAfterEveryLineEnd(std::string_view text, std::string_view addText,
                                 ProgressWindow* progress = nullptr);
// The length AddAfterEveryLineEnd gives, without building it.
std::size_t AddAfterEveryLineEndSize(std::string_view text, std::string_view addText);

}  // namespace quorlin
