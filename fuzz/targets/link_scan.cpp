// The reference scan and link resolution: every reference found is the text at its place, in text
// order (each srcset candidate at its own); resolved paths are normalised, and the resolver that
// does not allocate agrees with the one that does; each row's line and column lead back to its
// offset.
#include <cstdint>
#include <string>
#include <string_view>

#include "core/analysis/link_check.h"
#include "fuzz_check.h"

using namespace tessary;
using namespace tessary::analysis;

namespace {

bool Normalised(const std::string& p) {
    if (p.empty() || p[0] != '/') return false;
    if (p.size() > 1 && p.back() == '/') return false;
    return p.find("//") == std::string::npos && p.find("/./") == std::string::npos &&
           p.find("/../") == std::string::npos && !p.ends_with("/.") && !p.ends_with("/..");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const ReferenceScan scan = ScanReferences(text);
    LinkResolver resolver;
    Pos last = -1;
    for (const LinkReference& r : scan.References) {
        FUZZ_CHECK(r.ValueOffset > last && r.ValueLength >= 0);
        FUZZ_CHECK(std::size_t(r.ValueOffset + r.ValueLength) <= size);
        FUZZ_CHECK(text.compare(std::size_t(r.ValueOffset), std::size_t(r.ValueLength), r.Value) ==
                   0);
        last = r.ValueOffset;
        // A srcset candidate is one URL: no blank in it, never empty, not starting with a comma.
        if (r.Attribute == "srcset" || r.Attribute == "imagesrcset") {
            FUZZ_CHECK(!r.Value.empty() && r.Value[0] != ',' && r.Value.back() != ',');
            FUZZ_CHECK(r.Value.find_first_of(" \t\n\r\f") == std::string::npos);
        }
        const ResolvedLink link = ResolveReference(r.Value, "/site/pages");
        if (link.Target == LinkTarget::Local && !link.SameDocument)
            FUZZ_CHECK(Normalised(link.Path));
        if (link.Target == LinkTarget::Absolute && !link.Path.empty())
            FUZZ_CHECK(Normalised(link.Path));
        if (link.Target == LinkTarget::None || link.Target == LinkTarget::External)
            FUZZ_CHECK(link.Path.empty());
        for (const std::string_view folder : {"/site/pages", "/"}) {
            const ResolvedLink slow = ResolveReference(r.Value, folder);
            const LinkResolver::View& fast = resolver.Resolve(r.Value, folder);
            FUZZ_CHECK(fast.Target == slow.Target && fast.Path == slow.Path &&
                       fast.Fragment == slow.Fragment && fast.HasFragment == slow.HasFragment &&
                       fast.SameDocument == slow.SameDocument);
        }
    }
    // Nothing exists: every local reference is a row, and each row's place leads back to it.
    LinkFileSystem none;
    none.Probe = [](const std::string&) { return TargetInfo{}; };
    none.Read = [](const std::string&) { return std::string(); };
    const CheckReport report = CheckLinks(text, "/site/pages/index.html", nullptr, none);
    LineColumnMap map(text);
    for (const CheckRow& row : report.Rows) {
        FUZZ_CHECK(row.Offset >= 0 && std::size_t(row.Offset + row.Length) <= size);
        FUZZ_CHECK(row.Line >= 1 && row.Column >= 1);
        // A value starts after a quote, "=" or a blank: always where a character starts.
        const bool lfOfCrLf = std::size_t(row.Offset) < size &&
                              text[std::size_t(row.Offset)] == '\n' && row.Offset > 0 &&
                              text[std::size_t(row.Offset - 1)] == '\r';
        if (!lfOfCrLf) FUZZ_CHECK(map.OffsetOf(row.Line, row.Column) == row.Offset);
    }
    return 0;
}
