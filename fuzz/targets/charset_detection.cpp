// Any file's bytes come back byte for byte from the text they are read as, in the encoding found
// for them; the UTF-8 check agrees with a plain decoder and with itself when fed in two pieces;
// a charset declaration is found in the first 1,024 bytes only.
#include <cstdint>
#include <string>
#include <string_view>

#include "common/encoding.h"
#include "core/documents/document_encoding.h"
#include "fuzz_check.h"

namespace {

// Valid UTF-8 by the definition, one code point at a time.
bool PlainValid(std::string_view s, bool& multiByte) {
    multiByte = false;
    for (std::size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        if (c < 0x80) {
            ++i;
            continue;
        }
        const int len = c >= 0xF8 ? 0 : c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 0;
        if (len == 0 || i + std::size_t(len) > s.size()) return false;
        std::uint32_t cp = c & (0x7F >> len);
        for (int k = 1; k < len; ++k) {
            const auto d = static_cast<unsigned char>(s[i + std::size_t(k)]);
            if ((d & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (d & 0x3F);
        }
        static constexpr std::uint32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
        if (cp < kLeast[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        multiByte = true;
        i += std::size_t(len);
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tessary;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);

    const DocumentEncoding e = DetectEncoding(bytes);
    const std::string text = DecodeDocument(bytes, e);
    const std::optional<std::string> back = DocumentBytes(text, e);
    FUZZ_CHECK(back && *back == bytes);
    if (e.encoding == TextEncoding::Windows1252) FUZZ_CHECK(IsValidUtf8(text));

    bool multiByte = false;
    const bool valid = PlainValid(bytes, multiByte);
    FUZZ_CHECK(IsValidUtf8(bytes) == valid);
    Utf8Validator whole, split;
    whole.Feed(bytes);
    const std::size_t at = size ? data[0] % (size + 1) : 0;
    split.Feed(bytes.substr(0, at));
    split.Feed(bytes.substr(at));
    FUZZ_CHECK(whole.Finish() == valid && split.Finish() == valid);
    if (valid) FUZZ_CHECK(whole.SawMultiByte() == multiByte && split.SawMultiByte() == multiByte);
    if (whole.Valid() && split.Valid()) FUZZ_CHECK(whole.FirstNonAscii() == split.FirstNonAscii());

    const CharsetDeclaration declared = FindCharsetDeclaration(bytes);
    const CharsetDeclaration head = FindCharsetDeclaration(bytes.substr(0, kCharsetPrescanBytes));
    FUZZ_CHECK(declared.kind == head.kind && declared.label == head.label);
    if (declared.kind != CharsetKind::None) {
        FUZZ_CHECK(!declared.label.empty());
        FUZZ_CHECK(declared.offset + declared.label.size() <= kCharsetPrescanBytes);
        FUZZ_CHECK(bytes.substr(declared.offset, declared.label.size()) == declared.label);
    }
    // The rules: a mark, a UTF-8 declaration or valid multi-byte UTF-8, and nothing else.
    const bool utf8 = bytes.substr(0, 3) == kUtf8Bom || declared.kind == CharsetKind::Utf8 ||
                      (valid && multiByte);
    FUZZ_CHECK((e.encoding == TextEncoding::Utf8) == utf8);
    return 0;
}
