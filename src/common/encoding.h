#pragma once
// The two encodings a document file can have: Windows-1252 (the default) and UTF-8, with or
// without a byte-order mark. Detection, the charset a document declares, and the conversions.
//
// A file is UTF-8 when it starts with a byte-order mark, when its head declares a UTF-8 charset
// (a meta charset or http-equiv Content-Type within its first 1,024 bytes, as browsers pre-scan),
// or when its bytes are valid UTF-8 and hold at least one multi-byte sequence. Anything else is
// Windows-1252, which reads every byte.
//
// In the editor the text is always UTF-8. A UTF-8 document holds the file's bytes as they are
// (the byte-order mark aside), so even a stray invalid byte is written back unchanged.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace tessary {

enum class TextEncoding { Windows1252, Utf8 };

struct DocumentEncoding {
    TextEncoding encoding = TextEncoding::Windows1252;
    bool bom = false;  // only for UTF-8: the file starts with EF BB BF
    bool operator==(const DocumentEncoding&) const = default;
};

inline constexpr DocumentEncoding kWindows1252{TextEncoding::Windows1252, false};
inline constexpr DocumentEncoding kUtf8{TextEncoding::Utf8, false};
inline constexpr DocumentEncoding kUtf8WithBom{TextEncoding::Utf8, true};

inline constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";
// How far into a file a charset declaration counts.
inline constexpr std::size_t kCharsetPrescanBytes = 1024;

// The name the user reads: "Windows-1252", "UTF-8", "UTF-8 with byte-order mark".
std::string_view EncodingName(DocumentEncoding e);
// A short stable label for files the program keeps: "windows-1252", "utf-8", "utf-8-bom".
std::string_view EncodingLabel(DocumentEncoding e);
// The encoding of a label as EncodingLabel writes it; Windows-1252 for anything else.
DocumentEncoding EncodingFromLabel(std::string_view label);

// --- the charset a document's head declares

enum class CharsetKind { None, Utf8, Windows1252, Other };

struct CharsetDeclaration {
    CharsetKind kind = CharsetKind::None;
    std::string label;       // as written, blanks trimmed
    std::size_t offset = 0;  // where the label stands in the text
};

// The first charset declared by a meta element within the first 1,024 bytes: <meta charset=...>
// or <meta http-equiv="Content-Type" content="...; charset=...">. Comments are skipped.
CharsetDeclaration FindCharsetDeclaration(std::string_view head);
// The kind a charset label names (the labels browsers take for UTF-8 and for Windows-1252).
CharsetKind KindOfCharsetLabel(std::string_view label);
// True when a declaration names a charset other than the encoding the file is written in.
bool CharsetDisagrees(const CharsetDeclaration& declared, DocumentEncoding e);

// --- UTF-8 validity, fed a piece at a time

class Utf8Validator {
public:
    // Feeds the next bytes; false once anything fed so far is not valid UTF-8.
    bool Feed(std::string_view bytes);
    // The whole input was valid (a sequence cut off at the end is not).
    bool Finish() const { return valid_ && need_ == 0; }
    bool Valid() const { return valid_; }
    bool SawMultiByte() const { return multiByte_; }
    // Offset of the first byte that is not ASCII; -1 when there is none yet.
    std::int64_t FirstNonAscii() const { return firstNonAscii_; }

private:
    std::uint64_t fed_ = 0;
    std::int64_t firstNonAscii_ = -1;
    int need_ = 0;              // continuation bytes still expected
    unsigned char low_ = 0x80;  // bounds of the next continuation byte
    unsigned char high_ = 0xBF;
    bool valid_ = true;
    bool multiByte_ = false;
};

bool IsValidUtf8(std::string_view bytes);

// The encoding of a whole file's bytes by the rules above.
DocumentEncoding DetectEncoding(std::string_view bytes);

// A file's bytes as the editor's UTF-8 text in the given encoding (a byte-order mark is dropped
// for UTF-8 when the encoding has one and the bytes start with it).
std::string DecodeDocument(std::string_view bytes, DocumentEncoding e);
// Detects and decodes in one call.
std::string DecodeDetected(std::string_view bytes, DocumentEncoding* found = nullptr);

}  // namespace tessary
