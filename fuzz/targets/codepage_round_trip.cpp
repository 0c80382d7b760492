// Windows-1252 text decodes to UTF-8 and encodes back to the same bytes; UTF-8 that encodes
// without error decodes back to itself.
#include <cstdint>
#include <string>
#include <string_view>

#include "common/codepage.h"
#include "fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);

    const std::string utf8 = tessary::Cp1252ToUtf8(bytes);
    std::string back;
    FUZZ_CHECK(!tessary::Utf8ToCp1252(utf8, back));
    FUZZ_CHECK(back == bytes);

    std::string pieces;
    tessary::AppendCp1252AsUtf8(bytes.substr(0, size / 2), pieces);
    tessary::AppendCp1252AsUtf8(bytes.substr(size / 2), pieces);
    FUZZ_CHECK(pieces == utf8);

    std::string encoded;
    const tessary::EncodeError err = tessary::Utf8ToCp1252(bytes, encoded);
    if (!err) {
        FUZZ_CHECK(tessary::Cp1252ToUtf8(encoded) == bytes);
    } else {
        FUZZ_CHECK(err.offset >= 0 && std::size_t(err.offset) <= size);
        FUZZ_CHECK(err.line >= 1);
        FUZZ_CHECK(tessary::Cp1252ToUtf8(encoded) == bytes.substr(0, std::size_t(err.offset)));
    }
    return 0;
}
