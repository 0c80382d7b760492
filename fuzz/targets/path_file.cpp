// A path file's setting is its first field: a part of its bytes, which ends at the first comma or
// line end unless it was quoted.
#include <cstdint>
#include <string>
#include <string_view>

#include "core/shell/program_paths.h"
#include "fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::string field = tessary::FirstField(bytes);
    FUZZ_CHECK(field.size() <= size);
    FUZZ_CHECK(bytes.find(field) != std::string_view::npos);
    const std::size_t first = bytes.find_first_not_of(' ');
    const bool quoted = first != std::string_view::npos && bytes[first] == '"';
    if (quoted)
        FUZZ_CHECK(field.find('"') == std::string::npos);
    else
        FUZZ_CHECK(field.find_first_of(",\r\n") == std::string::npos);
    return 0;
}
