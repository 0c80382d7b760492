// A journal record read from any bytes: what is accepted names its copies inside the journal
// folder, and writing it and reading it again gives the same record.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "common/save_journal.h"
#include "fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::string folder = "/state/saves";
    const std::optional<tessary::SaveRecord> r = tessary::ParseSaveRecord(bytes, folder);
    if (!r) return 0;
    for (const std::string* copy : {&r->oldCopy, &r->newCopy}) {
        FUZZ_CHECK(copy->starts_with(folder + "/"));
        FUZZ_CHECK(copy->find('/', folder.size() + 1) == std::string::npos);
    }
    FUZZ_CHECK(!r->path.empty() && r->path[0] == '/');
    FUZZ_CHECK((r->path + r->oldCopy + r->newCopy).find('\0') == std::string::npos);
    const std::optional<tessary::SaveRecord> again =
        tessary::ParseSaveRecord(tessary::FormatSaveRecord(*r), folder);
    FUZZ_CHECK(again && again->path == r->path && again->program == r->program &&
               again->oldCopy == r->oldCopy && again->newCopy == r->newCopy &&
               again->device == r->device && again->inode == r->inode &&
               again->oldSize == r->oldSize && again->newSize == r->newSize &&
               again->time == r->time);
    return 0;
}
