/*
 * Checks how a document's encoding is chosen from its bytes, how a charset declaration is found
 * and compared with that choice, and how the bytes become UTF-8 text. Detection and the
 * declaration search are tested separately first, then decoding, which reports the encoding it
 * chose along with the text.
 */
#include "common/encoding.h"

#include <gtest/gtest.h>

#include <string>

namespace tessary {
namespace {

const char* Name(DocumentEncoding e) {
    return EncodingName(e).data();
}

// A byte-order mark decides first, even before invalid bytes. A UTF-8 declaration then holds even
// if the bytes are invalid, while a Windows-1252 declaration gives way to valid multi-byte UTF-8.
// Pure ASCII without a declaration counts as Windows-1252.
TEST(DetectEncoding, FollowsTheMarkTheDeclarationAndTheBytes) {
    // Long enough to push the declaration beyond the first 1,024 bytes, where it is no longer
    // looked for.
    const std::string pad(1100, ' ');
    struct Case {
        const char* what;
        std::string bytes;
        DocumentEncoding expected;
    } cases[] = {
        {"byte-order mark", "\xEF\xBB\xBFhello", kUtf8WithBom},
        {"mark alone", "\xEF\xBB\xBF", kUtf8WithBom},
        {"mark before invalid bytes", "\xEF\xBB\xBF\xE9t\xE9", kUtf8WithBom},
        {"valid multi-byte", "caf\xC3\xA9", kUtf8},
        {"four-byte sequence", "\xF0\x9F\x98\x80", kUtf8},
        {"meta charset, ASCII text", "<html><head><meta charset=\"utf-8\"></head>", kUtf8},
        {"meta charset unquoted, upper case", "<META CHARSET=UTF-8>", kUtf8},
        {"http-equiv", "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">",
         kUtf8},
        {"http-equiv, content first",
         "<meta content='text/html;charset=UTF8' http-equiv='content-type'>", kUtf8},
        {"declared UTF-8, invalid bytes", "<meta charset=utf-8>caf\xE9", kUtf8},
        {"content without http-equiv", "<meta content=\"text/html; charset=utf-8\">", kWindows1252},
        {"declaration in a comment", "<!-- <meta charset=utf-8> --><p>", kWindows1252},
        {"declaration in an attribute", "<p title='<meta charset=utf-8>'>", kWindows1252},
        {"declaration past 1,024 bytes", pad + "<meta charset=utf-8>", kWindows1252},
        {"declared Windows-1252, valid UTF-8", "<meta charset=windows-1252>\xC3\xA9", kUtf8},
        {"pure ASCII", "<p>plain</p>\r\n", kWindows1252},
        {"empty", "", kWindows1252},
        {"Windows-1252 letters", "caf\xE9 \x80 \x93q\x94", kWindows1252},
        {"valid, then invalid", "\xC3\xA9 and \xE9", kWindows1252},
        {"sequence cut at the end", "abc\xC3", kWindows1252},
        {"overlong form", "\xC0\xAF", kWindows1252},
        {"surrogate", "\xED\xA0\x80", kWindows1252},
        {"above U+10FFFF", "\xF4\x90\x80\x80", kWindows1252},
        {"lone continuation byte", "a\x80", kWindows1252},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Name(DetectEncoding(c.bytes)), Name(c.expected)) << c.what;
}

// The first declaration wins even when a later one names another charset, and a name that merely
// begins with "meta" does not count.
TEST(CharsetDeclaration, NamesTheFirstDeclaredCharsetAndItsKind) {
    struct Case {
        std::string head;
        CharsetKind kind;
        std::string label;
    } cases[] = {
        {"<meta charset=\" utf-8 \">", CharsetKind::Utf8, "utf-8"},
        {"<meta charset=iso-8859-1><meta charset=utf-8>", CharsetKind::Windows1252, "iso-8859-1"},
        {"<meta http-equiv=Content-Type content=\"text/html; charset=Shift_JIS\">",
         CharsetKind::Other, "Shift_JIS"},
        {"<meta name=x><meta charset='windows-1252'>", CharsetKind::Windows1252, "windows-1252"},
        {"<metadata charset=utf-8>", CharsetKind::None, ""},
        {"<meta charset=\"utf-8", CharsetKind::None, ""},  // cut off
        {"no markup", CharsetKind::None, ""},
    };
    for (const Case& c : cases) {
        const CharsetDeclaration d = FindCharsetDeclaration(c.head);
        EXPECT_EQ(d.kind, c.kind) << c.head;
        EXPECT_EQ(d.label, c.label) << c.head;
        if (d.kind != CharsetKind::None) {  // where a check marks it
            // The offset points at the trimmed label: in the first case the quote is at 14 and the
            // blank at 15, so the label starts at 16.
            EXPECT_EQ(c.head.substr(d.offset, d.label.size()), d.label) << c.head;
        }
    }
    const CharsetDeclaration utf8{CharsetKind::Utf8, "utf-8"};
    const CharsetDeclaration latin{CharsetKind::Windows1252, "latin1"};
    const CharsetDeclaration other{CharsetKind::Other, "koi8-r"};
    // Without a declaration there is nothing to disagree with.
    EXPECT_FALSE(CharsetDisagrees({}, kUtf8));
    EXPECT_FALSE(CharsetDisagrees(utf8, kUtf8WithBom));
    EXPECT_TRUE(CharsetDisagrees(utf8, kWindows1252));
    EXPECT_FALSE(CharsetDisagrees(latin, kWindows1252));
    EXPECT_TRUE(CharsetDisagrees(latin, kUtf8));
    // A charset of any other kind disagrees even with Windows-1252, the encoding used when nothing
    // points to UTF-8.
    EXPECT_TRUE(CharsetDisagrees(other, kWindows1252));
}

TEST(DecodeDocument, KeepsUtf8BytesAndDropsOnlyTheMark) {
    DocumentEncoding e;
    // Only the three mark bytes go; the line end stays CR LF.
    EXPECT_EQ(DecodeDetected("\xEF\xBB\xBF\xC3\xA9\r\n", &e), "\xC3\xA9\r\n");
    EXPECT_EQ(e, kUtf8WithBom);
    EXPECT_EQ(DecodeDetected("caf\xE9", &e), "caf\u00E9");
    EXPECT_EQ(e, kWindows1252);
    // A declared UTF-8 file keeps a byte that is no character, so it is written back as it was.
    EXPECT_EQ(DecodeDetected("<meta charset=utf-8>\xE9", &e), "<meta charset=utf-8>\xE9");
    // Each encoding must survive the trip through its label, so UTF-8 with and without the mark
    // need different labels.
    for (DocumentEncoding k : {kWindows1252, kUtf8, kUtf8WithBom})
        EXPECT_EQ(EncodingFromLabel(EncodingLabel(k)), k) << Name(k);
}

}  // namespace
}  // namespace tessary
