// Publish settings and records read from any bytes: what is read is written back and read again
// to the same, and a target address read back from its own form is the same target.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "core/publish/publish_record.h"
#include "core/publish/publish_target.h"
#include "fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tessary::publish;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);

    const PublishTarget t = ParseTargetFile(bytes);
    const std::string written = FormatTargetFile(t);
    FUZZ_CHECK(FormatTargetFile(ParseTargetFile(written)) == written);

    std::string problem;
    if (const auto url = ParseTargetUrl(bytes, &problem)) {
        FUZZ_CHECK(TargetProblem(*url).empty());
        const auto again = ParseTargetUrl(TargetUrl(*url));
        FUZZ_CHECK(again && again->Host == url->Host && again->Port == url->Port &&
                   again->User == url->User && again->Folder == url->Folder);
    } else {
        FUZZ_CHECK(!problem.empty());
    }

    // Lines that are not whole records are skipped; what is taken is written and read back alike.
    std::map<std::string, SentFile> files;
    const std::string head = PublishRecord::Format("/p.tsp", "sftp://u@h/~/", {});
    FUZZ_CHECK(PublishRecord::Parse(head + std::string(bytes), "/p.tsp", "sftp://u@h/~/", files));
    std::map<std::string, SentFile> again;
    FUZZ_CHECK(PublishRecord::Parse(PublishRecord::Format("/p.tsp", "sftp://u@h/~/", files),
                                    "/p.tsp", "sftp://u@h/~/", again));
    FUZZ_CHECK(again.size() == files.size());
    for (const auto& [path, f] : files) {
        const auto it = again.find(path);
        FUZZ_CHECK(it != again.end() && it->second.Sha256 == f.Sha256 &&
                   it->second.Size == f.Size && it->second.ModifiedNs == f.ModifiedNs &&
                   it->second.RemoteSize == f.RemoteSize &&
                   it->second.RemoteModified == f.RemoteModified);
    }
    return 0;
}
