// A project file's lines become its entries; writing the entries and reading them again gives the
// same list.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/projects/project_list.h"
#include "fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::vector<std::string> entries = tessary::ParseProjectFile(bytes);
    std::size_t total = 0;
    for (const std::string& e : entries) {
        FUZZ_CHECK(e.size() > 2);
        FUZZ_CHECK(e.find_first_of("\r\n") == std::string::npos);
        FUZZ_CHECK(bytes.find(e) != std::string_view::npos);
        total += e.size();
    }
    FUZZ_CHECK(total <= size);
    FUZZ_CHECK(tessary::ParseProjectFile(tessary::ProjectFileBytes(entries)) == entries);
    return 0;
}
