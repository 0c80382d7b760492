// A page of any bytes, open in a window, while the file it links to moves to another folder:
// the plan's edits are in text order, apart, inside the text, and every rewritten reference names
// the file at its new place from the page's folder, whatever the page held.
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/analysis/link_check.h"
#include "core/site/site_rewrite.h"
#include "fuzz_check.h"

namespace {

// The moved file and the project file, in a folder that goes when the run ends.
struct SiteFolder {
    std::filesystem::path path = std::filesystem::temp_directory_path() /
                                 ("tessary-fuzz-site-move-" + std::to_string(::getpid()));
    SiteFolder() {
        std::filesystem::create_directories(path / "sub");
        std::ofstream(path / "a.htm") << "a";
        std::ofstream(path / "site.tsp");
    }
    ~SiteFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
};

const std::string& Folder() {
    static const SiteFolder site;
    static const std::string folder = site.path.string();
    return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tessary;
    const std::string folder = Folder();
    const std::string page = folder + "/sub/index.htm";
    site::SiteTexts texts;
    texts.AddOpen(page, std::string(reinterpret_cast<const char*>(data), size), kUtf8);
    const std::vector<std::string> entries{page, folder + "/a.htm"};
    const site::SiteModel model =
        site::BuildSite(folder + "/site.tsp", entries, site::SiteScope::ProjectFiles, texts);
    const std::string to = folder + "/deep er/b&c.htm";
    const site::RewritePlan plan = site::PlanMove(model, texts, folder + "/a.htm", to, entries);
    FUZZ_CHECK(plan.Refusal.empty());
    for (const site::FileChange& c : plan.Changes) {
        Pos end = 0;
        for (const TextEdit& e : c.Edits) {
            FUZZ_CHECK(e.Offset >= end && e.Length >= 0 && e.Offset + e.Length <= Pos(size));
            end = e.Offset + e.Length;
            FUZZ_CHECK(analysis::ResolveReference(e.Text, folder + "/sub").Path == to);
        }
    }
    return 0;
}
