#pragma once
// How much memory a document takes in the editing control, and how much this process can still
// have: a document that would not fit is refused before it is loaded, rather than the system's
// memory killer ending the editor with every unsaved window.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tessary {

// What the machine can still give the editor, in bytes; nothing when it cannot be told. Null: the
// system's reading (common/available_memory.h).
using MemoryProbe = std::optional<std::uint64_t> (*)();

// The figures behind the estimate, per byte of the document's text (UTF-8), as measured on the
// real program with a 50 MB document (peak and resting size of the process, and by allocation).
struct MemoryPerByte {
    // The text as read, held until the control has its own copy.
    static constexpr double kRead = 1.0;
    // The control's text and its style bytes, each with room for a sixty-fourth more after it.
    static constexpr double kControl = 2.0 * (1.0 + 1.0 / 64);
    // The first change of the whole text (Unix To Dos, a replacement of everything) keeps the old
    // text for undo.
    static constexpr double kUndo = 1.0;
    // Each line on screen is laid out whole and kept: a copy of its bytes and of its styles and a
    // 4-byte position per byte. A document of one line (a file of NUL bytes has no line end) has
    // all of its text on screen.
    static constexpr double kLayout = 6.0;
};

// Lines laid out at once: the lines a tall screen shows.
inline constexpr std::size_t kScreenLines = 128;
// The control's own: the position cache of the long-line pieces and the styling buffers.
inline constexpr std::uint64_t kControlFixed = std::uint64_t(8) << 20;

// The most bytes any kScreenLines consecutive lines of text hold (CR, LF and CR LF end a line).
std::uint64_t FullestScreen(std::string_view text, std::size_t lines = kScreenLines);

// What opening the text takes beyond what the program already uses.
std::uint64_t DocumentMemoryNeed(std::string_view text);
// The least a file of `size` bytes can take once read (its text at least as long as the file),
// before a byte of it is read.
std::uint64_t DocumentMemoryNeedAtLeast(std::uint64_t size);

// The reason a document that needs `need` bytes is refused when only `available` are left, or
// nothing when it fits.
std::optional<std::string> MemoryRefusal(std::uint64_t need, std::uint64_t available);

}  // namespace tessary
