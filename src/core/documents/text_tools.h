#pragma once
// Whole-document tools of a document window: Unix To Dos through the utility class, the import
// dialog's logic and Print.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/held_text.h"
#include "core/documents/active_document.h"
#include "core/shell/editor_paths.h"

namespace tessary {

class LinePrinter;
class Prompts;
class SharedFileDialog;
class Ui;

// The utility class as the editor reaches it: its server over the session bus, or the class
// linked into the editor when there is no bus.
class UtilityObject {
public:
    virtual ~UtilityObject() = default;
    // The converted text; on failure false with the description of what went wrong.
    virtual bool CTextUnxToDos(std::string_view text, HeldText& result, std::string& error) = 0;
};

// Creates the utility object by the class's registered name (the bus starts its server).
class UtilityActivation {
public:
    virtual ~UtilityActivation() = default;
    virtual std::unique_ptr<UtilityObject> CreateUtilityObject(std::string& error) = 0;
};

// What the machine can still give the editor, in bytes; nothing when it cannot be told.
using MemoryProbe = std::optional<std::uint64_t> (*)();

// The memory Unix To Dos takes beyond what the document holds, for a text of `bytes` bytes whose
// result is `result` bytes long: the copy sent to the server, the result that comes back, and
// the control's new text with its styles and its undo step (about twice the result).
std::uint64_t UnixToDosMemory(std::uint64_t bytes, std::uint64_t result);

// Tools › Unix To Dos. The object is created on first use and kept in `utility`; on any failure the
// text stays as it was, a message says why, and the next run starts afresh. A text whose
// conversion needs more memory than the machine has left is refused before it is sent.
void ConvertLineEnds(ActiveDocumentSource& documents, Prompts& prompts, Ui& ui,
                     std::unique_ptr<UtilityObject>& utility, UtilityActivation& activation,
                     MemoryProbe availableMemory = nullptr);

// --- the import dialog
inline constexpr std::uintmax_t kImportLimit = 32000;

// The lines of 8-bit text, each followed by CR LF: a line ends at CR or CR LF, never at LF alone.
std::string ImportLines(std::string_view bytes);
// "Open ": the chosen file's lines for the text field, or nothing (cancelled, unreadable, too
// large) when the field keeps what it holds.
std::optional<std::string> ImportOpen(SharedFileDialog& dialog, Prompts& prompts);
// "Paste All": the dialog's text goes in front of the selection, which stays behind it.
void ImportPasteAll(ActiveDocumentSource& documents, std::string_view dialogText);

// --- Print
// The lines that Print sends to the printer: a line ends at CR or CR LF.
std::vector<std::string_view> PrintLines(std::string_view bytes);
// The print file's path: "temp.tmp" in the folder for files beside the program.
std::string PrintFilePath(const EditorPaths& paths);
// File › Print, through the print file at printFile. True when the document was printed.
bool PrintDocument(ActiveDocumentSource& documents, Prompts& prompts, const std::string& printFile,
                   LinePrinter& printer);

}  // namespace tessary
