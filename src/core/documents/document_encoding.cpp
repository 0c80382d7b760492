#include "core/documents/document_encoding.h"

#include <algorithm>

#include "core/documents/file_io.h"
#include "core/seams/prompts.h"

namespace tessary {
namespace {

// Pieces of about this size end on a whole UTF-8 character.
constexpr std::size_t kPiece = 1 << 20;

std::size_t PieceEnd(std::string_view text, std::size_t at) {
    std::size_t end = std::min(text.size(), at + kPiece);
    while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) ++end;
    return end;
}

std::string CharacterAndLine(const EncodeError& bad) {
    return "The character " + DescribeCodePoint(bad.codePoint) + " on line " +
           std::to_string(bad.line);
}

// A UTF-8 document may hold bytes of its file that are no UTF-8 character.
bool MalformedAt(std::string_view text, std::size_t at) {
    const auto c = static_cast<unsigned char>(text[at]);
    const std::size_t len = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
    return !IsValidUtf8(text.substr(at, len));
}

}  // namespace

std::optional<EncodeError> FirstUnencodable(std::string_view text) {
    std::string bytes;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = PieceEnd(text, at);
        if (Utf8ToCp1252(text.substr(at, end - at), bytes))
            return Utf8ToCp1252(text.substr(0, end), bytes);  // again from the start, for its line
        at = end;
    }
    return std::nullopt;
}

std::string WriteDocumentText(SafeFileWriter& file, std::string_view text, DocumentEncoding e,
                              EncodeError& bad) {
    bad = EncodeError();
    if (e.encoding == TextEncoding::Utf8) {
        // The editor holds a UTF-8 document's bytes as they are.
        std::string error = e.bom ? file.Write(kUtf8Bom) : std::string();
        if (error.empty()) error = file.Write(text);
        return error;
    }
    // Encoded a piece at a time: a big document needs no second copy in memory.
    std::string bytes;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = PieceEnd(text, at);
        if (Utf8ToCp1252(text.substr(at, end - at), bytes)) {
            bad = Utf8ToCp1252(text.substr(0, end), bytes);
            return {};
        }
        if (std::string error = file.Write(bytes); !error.empty()) return error;
        at = end;
    }
    return {};
}

std::optional<std::string> DocumentBytes(std::string_view text, DocumentEncoding e) {
    std::string bytes;
    if (e.encoding == TextEncoding::Utf8) {
        if (e.bom) bytes = kUtf8Bom;
        bytes += text;
        return bytes;
    }
    if (Utf8ToCp1252(text, bytes)) return std::nullopt;
    return bytes;
}

std::string Cp1252SaveRefusal(const EncodeError& bad, const std::string& path) {
    return CharacterAndLine(bad) +
           " cannot be stored in a Windows-1252 file. Nothing was saved to " + path + ".\n\n" +
           std::string(kOfferUtf8);
}

bool ChangeDocumentEncoding(Document& document, DocumentEncoding to, Prompts& prompts) {
    if (!document.Text()) return false;
    const DocumentEncoding from = document.Encoding();
    if (to.encoding == TextEncoding::Windows1252) to.bom = false;
    if (from == to) return true;
    TextTarget& target = *document.Text();
    const bool changed = document.Changed();
    // An encoding is no edit of the text: a text as read still ends as its file did.
    const bool asRead = document.TextAsRead();
    // An unchanged document is what its file holds: the same bytes are read in the new encoding.
    std::optional<std::string> bytes;
    if (!changed && from.encoding != to.encoding) bytes = DocumentBytes(target.Text(), from);
    if (bytes) {
        bool same = true;  // a save would write the file's bytes again
        if (to.encoding == TextEncoding::Utf8) {
            const bool hasBom = std::string_view(*bytes).substr(0, 3) == kUtf8Bom;
            same = hasBom || !to.bom;
            to.bom = hasBom || to.bom;
        }
        const std::string text = DecodeDocument(*bytes, to);
        bytes.reset();
        if (text != target.Text()) target.SetText(text);
        document.SetEncoding(to);
        document.SetChanged(!same);
        document.SetTextAsRead(asRead);
        return true;
    }
    if (to.encoding == TextEncoding::Windows1252) {
        if (std::optional<EncodeError> bad = FirstUnencodable(target.Text())) {
            const std::string what =
                MalformedAt(target.Text(), std::size_t(bad->offset))
                    ? std::string("The text on line ") + std::to_string(bad->line) +
                          " holds bytes that are not UTF-8 characters"
                    : CharacterAndLine(*bad) + " cannot be stored in Windows-1252";
            prompts.Message(
                what + ", so the document stays " + std::string(EncodingName(from)) + ".",
                kAppTitle, MsgIcon::Exclamation);
            return false;
        }
    }
    // The characters stay; the file changes at the next save.
    document.SetEncoding(to);
    document.SetChanged(true);
    document.SetTextAsRead(asRead);
    return true;
}

std::optional<DocumentEncoding> ActiveDocumentEncoding(ActiveDocumentSource& documents) {
    Document* d = documents.ActiveDocument();
    if (!d) return std::nullopt;
    return d->Encoding();
}

bool ChangeActiveDocumentEncoding(ActiveDocumentSource& documents, DocumentEncoding to,
                                  Prompts& prompts) {
    Document* d = documents.ActiveDocument();
    return d && ChangeDocumentEncoding(*d, to, prompts);
}

std::optional<std::string> CharsetNote(std::string_view text, DocumentEncoding e,
                                       const std::string& path) {
    const CharsetDeclaration declared = FindCharsetDeclaration(text);
    if (!CharsetDisagrees(declared, e)) return std::nullopt;
    return path + " was saved as " + std::string(EncodingName(e)) +
           ", but its head declares the charset \"" + declared.label +
           "\": a browser may show its characters wrongly. Change the declaration, or the "
           "encoding in Document Properties.";
}

}  // namespace tessary
