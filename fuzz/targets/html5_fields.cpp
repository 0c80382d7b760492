// What users type into the HTML5 dialogs' fields that the program reads rather than copies: the
// picker's search, srcset descriptors and file names whose extension names a type. Lines of the
// input: the search, then four descriptors, then a file name.
#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "core/insertion/named_characters.h"
#include "core/wizards/media_wizard.h"
#include "core/wizards/responsive_image_wizard.h"
#include "fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> lines;
    while (lines.size() < 6) {
        const std::size_t end = bytes.find('\n');
        lines.emplace_back(bytes.substr(0, end));
        if (end == std::string_view::npos) break;
        bytes.remove_prefix(end + 1);
    }
    lines.resize(6);

    const auto found = tessary::SearchNamedCharacters(lines[0]);
    std::set<const tessary::NamedCharacter*> once(found.begin(), found.end());
    FUZZ_CHECK(once.size() == found.size());
    FUZZ_CHECK(found.size() <= 2125);
    for (const tessary::NamedCharacter* c : found) FUZZ_CHECK(c->Name.ends_with(';'));

    tessary::ResponsiveImageFields f;
    f.Alt = "a";
    for (int i = 0; i < 4; ++i) {
        auto& c = f.Candidates[std::size_t(i)];
        c.File = {"f" + std::to_string(i), "f" + std::to_string(i), true};
        c.Descriptor = lines[std::size_t(i) + 1];
    }
    const tessary::ComposedImage image = tessary::ComposeResponsiveImage(f, "");
    FUZZ_CHECK(image.Text.empty() != image.Refusal.empty());
    if (!image.Text.empty())
        for (int i = 0; i < 4; ++i)
            FUZZ_CHECK(image.Text.find(" f" + std::to_string(i)) != std::string::npos ||
                       image.Text.find("\"f" + std::to_string(i)) != std::string::npos);

    for (const bool audio : {false, true}) {
        const std::string type = tessary::GuessMediaType(lines[5], audio);
        FUZZ_CHECK(type.empty() || type.starts_with("video/") || type.starts_with("audio/"));
    }
    const std::string image_type = tessary::GuessImageType(lines[5]);
    FUZZ_CHECK(image_type.empty() || image_type.starts_with("image/"));
    return 0;
}
