#include "core/documents/text_tools.h"

#include "common/available_memory.h"
#include "common/codepage.h"
#include "common/dos_line_ends.h"
#include "common/encoding.h"
#include "core/documents/document_encoding.h"
#include "core/documents/file_dialog.h"
#include "core/documents/file_io.h"
#include "core/seams/line_printer.h"
#include "core/seams/prompts.h"
#include "core/shell/program_paths.h"
#include "core/shell/ui.h"

namespace tessary {
namespace {

// Calls fn(line) for every line: a line ends at CR or at CR LF; what follows the last line end
// is a line too when it is not empty.
template <class Fn>
void ForEachLine(std::string_view bytes, Fn fn) {
    std::size_t i = 0;
    while (i < bytes.size()) {
        const std::size_t cr = bytes.find('\r', i);
        if (cr == std::string_view::npos) {
            fn(bytes.substr(i));
            return;
        }
        fn(bytes.substr(i, cr - i));
        i = cr + 1;
        if (i < bytes.size() && bytes[i] == '\n') ++i;
    }
}

}  // namespace

std::uint64_t UnixToDosMemory(std::uint64_t bytes, std::uint64_t result) {
    // The control's part is what a 100 MiB document was measured to take (bench/server_bench).
    return bytes + result + 2 * result;
}

void ConvertLineEnds(ActiveDocumentSource& documents, Prompts& prompts, Ui& ui,
                     std::unique_ptr<UtilityObject>& utility, UtilityActivation& activation,
                     MemoryProbe availableMemory) {
    Document* document = documents.ActiveDocument();
    if (!document) return;
    TextTarget& target = *document->Text();
    const std::string_view text = target.Text();
    // Measured before anything is sent, so that the system's memory killer never ends the editor
    // and its other documents half-way. The result is at most twice the text; only where that
    // does not fit is the text counted for its true length.
    const std::optional<std::uint64_t> available =
        availableMemory ? availableMemory() : AvailableMemoryBytes();
    std::uint64_t needed = UnixToDosMemory(text.size(), 2 * std::uint64_t(text.size()));
    if (available && needed > *available) needed = UnixToDosMemory(text.size(), DosLength(text));
    if (available && needed > *available) {
        prompts.Message("Unix To Dos needs about " + std::to_string(needed >> 20) +
                            " MB of memory for this document, and the machine has " +
                            std::to_string(*available >> 20) +
                            " MB available. Close other programs or documents and try "
                            "again.\n\nThe text is unchanged.",
                        kAppTitle, MsgIcon::Exclamation);
        return;
    }
    std::string error;
    if (!utility) {
        utility = activation.CreateUtilityObject(error);
        if (!utility) {
            prompts.Message("Unix To Dos cannot reach the text utility server Quorlin32: " + error +
                                "\n\nThe text is unchanged.",
                            kAppTitle, MsgIcon::Exclamation);
            return;
        }
    }
    HeldText result;
    ui.SetWaitCursor(true);
    const bool ok = utility->CTextUnxToDos(target.Text(), result, error);
    ui.SetWaitCursor(false);
    if (!ok) {
        // A server that failed once is asked for afresh next time.
        utility.reset();
        prompts.Message("Unix To Dos failed: " + error + "\n\nThe text is unchanged.", kAppTitle,
                        MsgIcon::Exclamation);
        return;
    }
    // The window may have closed while the editor waited.
    if (documents.ActiveDocument() != document || document->Text() != &target) return;
    // A text that comes back as it went keeps its caret and its undo history.
    if (result.text != target.Text()) target.SetText(result.text);
    document->SetChanged(true);
}

std::string ImportLines(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size() + 2);
    ForEachLine(bytes, [&](std::string_view line) {
        out += line;
        out += "\r\n";
    });
    return out;
}

std::optional<std::string> ImportOpen(SharedFileDialog& dialog, Prompts& prompts) {
    dialog.State().Title = "Open File For Insert";
    if (!dialog.Run(FileDialogKind::Open)) return std::nullopt;
    const std::string path = dialog.State().FileName;
    // Only what the file held when it was opened is read, so a file that grows meanwhile is cut
    // there. A FIFO or a device is refused as File Open refuses it, naming the reason: it is
    // not merely unreadable, and would otherwise look like an import that did nothing.
    ReadResult r = ReadWholeFile(path, kImportLimit);
    if (r.failure == ReadFailure::TooLarge) prompts.Message("File too large import");
    if (r.failure == ReadFailure::NotRegularFile) prompts.Message(OpenFailureMessage(path, r));
    if (!r.ok) return std::nullopt;
    // The file is read in its own encoding, found as a document's would be.
    const DocumentEncoding e = DetectEncoding(r.bytes);
    std::string_view bytes = r.bytes;
    if (e.bom) bytes.remove_prefix(kUtf8Bom.size());
    return DecodeDocument(ImportLines(bytes), DocumentEncoding{e.encoding, false});
}

void ImportPasteAll(ActiveDocumentSource& documents, std::string_view dialogText) {
    Document* document = documents.ActiveDocument();
    if (!document) return;
    TextTarget& target = *document->Text();
    std::string text(dialogText);
    text += target.SelText();
    target.ReplaceSelection(text);
    document->SetChanged(true);
}

std::vector<std::string_view> PrintLines(std::string_view bytes) {
    std::vector<std::string_view> lines;
    ForEachLine(bytes, [&](std::string_view line) { lines.push_back(line); });
    return lines;
}

std::string PrintFilePath(const EditorPaths& paths) {
    return ProgramFilesFolder(paths) + "/temp.tmp";
}

bool PrintDocument(ActiveDocumentSource& documents, Prompts& prompts, const std::string& printFile,
                   LinePrinter& printer) {
    Document* document = documents.ActiveDocument();
    if (!document) return false;
    std::string why;
    if (!printer.Available(why)) {
        prompts.Message("The document cannot be printed: " + why + ".", kAppTitle,
                        MsgIcon::Exclamation);
        return false;
    }
    // The print file holds the text in the document's own encoding, without a byte-order mark.
    DocumentEncoding encoding = document->Encoding();
    encoding.bom = false;
    const std::string_view text = document->Text()->Text();
    std::optional<std::string> encoded = DocumentBytes(text, encoding);
    if (!encoded) {
        const EncodeError bad = *FirstUnencodable(text);
        prompts.Message("The character " + DescribeCodePoint(bad.codePoint) + " on line " +
                            std::to_string(bad.line) +
                            " cannot be printed: the print file holds Windows-1252 text. "
                            "Nothing was printed.",
                        kAppTitle, MsgIcon::Exclamation);
        return false;
    }
    const std::string bytes = std::move(*encoded);
    const std::string& path = printFile;
    std::string error = WriteFileSafely(path, bytes, "\r\n");
    if (!error.empty()) {
        prompts.Message(
            "The print file " + path + " cannot be written: " + error + ". Nothing was printed.",
            kAppTitle, MsgIcon::Exclamation);
        return false;
    }
    ReadResult back = ReadWholeFile(path);
    if (!back.ok) {
        prompts.Message(
            "The print file " + path + " cannot be read: " + back.error + ". Nothing was printed.",
            kAppTitle, MsgIcon::Exclamation);
        return false;
    }
    if (!printer.BeginJob(error)) {
        prompts.Message("The document cannot be printed: " + error + ".", kAppTitle,
                        MsgIcon::Exclamation);
        return false;
    }
    std::string line;
    ForEachLine(back.bytes, [&](std::string_view l) {
        line.clear();
        if (encoding.encoding == TextEncoding::Utf8)
            line = l;
        else
            AppendCp1252AsUtf8(l, line);
        printer.PrintLine(line);
    });
    prompts.Message(std::to_string(back.bytes.size()));
    printer.EndJob();
    return true;
}

}  // namespace tessary
