// The server's name members on any text: the path and the name put together give the input
// back, the extension put back by ChangeFileExt gives the input back, and nothing throws but the
// invalid-argument error for an empty argument.
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "server/core/quorlin32.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view all(reinterpret_cast<const char*>(data), size);
    const std::size_t z = all.find('\0');
    const std::string_view a = all.substr(0, z);
    const std::string_view b = z == std::string_view::npos ? "" : all.substr(z + 1);
    quorlin::Quorlin32 q;
    try {
        const std::string path = q.FindFilePath(a);
        const std::string name = q.FindFileName(a);
        FUZZ_CHECK(path + name == a);
        const std::string ext = q.FindFileExt(a);
        FUZZ_CHECK(a.size() >= ext.size() && a.substr(a.size() - ext.size()) == ext);
        FUZZ_CHECK(q.ChangeFileExt(a, ext) == a);
        const std::string changed = q.ChangeFileExt(a, b);
        FUZZ_CHECK(changed.size() == a.size() - ext.size() + b.size());
        (void)q.BrwsrRelPath(a, b);
        (void)q.CharSearch(a, b);
        (void)q.Relativity(a, b);
    } catch (const quorlin::QuorlinError& e) {
        FUZZ_CHECK(e.kind() == quorlin::QuorlinError::Kind::InvalidArgument);
        FUZZ_CHECK(a.empty() || b.empty());
    }
    return 0;
}
