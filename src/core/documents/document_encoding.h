#pragma once
// A document's encoding at the edges of the editor: the bytes a save writes, the refusal when a
// Windows-1252 document holds a character the code page lacks, switching a document between
// Windows-1252 and UTF-8, and the note when the declared charset differs from the encoding.
#include <optional>
#include <string>
#include <string_view>

#include "common/codepage.h"
#include "common/encoding.h"
#include "core/documents/active_document.h"

namespace tessary {

class Prompts;
class SafeFileWriter;

// Writes the editor's text as a file in the given encoding (the byte-order mark first where the
// encoding has one), a piece at a time. Returns the writer's error, or "" on success. When a
// Windows-1252 text holds a character the code page lacks, `bad` tells which and where, and
// nothing more is written (the caller aborts the writer).
std::string WriteDocumentText(SafeFileWriter& file, std::string_view text, DocumentEncoding e,
                              EncodeError& bad);

// The file's bytes for the text in the given encoding, without the CR LF a save appends; nothing
// when Windows-1252 cannot hold the text.
std::optional<std::string> DocumentBytes(std::string_view text, DocumentEncoding e);

// Where the text first fails to fit Windows-1252, with its line; nothing when it fits.
std::optional<EncodeError> FirstUnencodable(std::string_view text);

// The refusal of a Windows-1252 save, with the offer to save as UTF-8 instead.
std::string Cp1252SaveRefusal(const EncodeError& bad, const std::string& path);
inline constexpr std::string_view kOfferUtf8 = "Save the document as UTF-8 instead?";

// Switches the window's document to another encoding. An unchanged document is read again from
// the same bytes in the new encoding; a changed one keeps its characters and is written in the new
// encoding at the next save. Refused with a message when the text does not fit Windows-1252.
bool ChangeDocumentEncoding(Document& document, DocumentEncoding to, Prompts& prompts);

// The encodings a document can be switched to, in the order they are offered.
inline constexpr DocumentEncoding kEncodingChoices[] = {kWindows1252, kUtf8, kUtf8WithBom};

// The active document's encoding; nothing without one.
std::optional<DocumentEncoding> ActiveDocumentEncoding(ActiveDocumentSource& documents);
// ChangeDocumentEncoding on the active document; false without one or when refused.
bool ChangeActiveDocumentEncoding(ActiveDocumentSource& documents, DocumentEncoding to,
                                  Prompts& prompts);

// The note a save shows when the text's head declares a charset other than the encoding the file
// was written in; nothing when they agree or nothing is declared.
std::optional<std::string> CharsetNote(std::string_view text, DocumentEncoding e,
                                       const std::string& path);

}  // namespace tessary
