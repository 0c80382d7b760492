// The outline's scan for every button: items are bounded, stored offsets lie in the text, and
// choosing an item finds its text again at or after its offset.
#include <cstdint>
#include <string>
#include <string_view>

#include "core/analysis/document_properties.h"
#include "fake_text_target.h"
#include "fuzz_check.h"

using namespace tessary;
using namespace tessary::analysis;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    for (PropertyButton b : {PropertyButton::Head, PropertyButton::Body, PropertyButton::Sources,
                             PropertyButton::Headers, PropertyButton::Links, PropertyButton::Font,
                             PropertyButton::Table}) {
        const PropertyCategory* category = CategoryOf(b);
        if (!category) continue;
        test::FakeTextTarget target(text);
        PropertyOutline outline;
        ScanDocument(target, *category, outline);
        FUZZ_CHECK(target.text == text);  // a scan never changes the document
        FUZZ_CHECK(outline.items.size() == outline.positions.size());
        FUZZ_CHECK(!outline.items.empty());
        // Every item but the heading is a span of the text, so there are at most as many as bytes.
        FUZZ_CHECK(outline.items.size() <= size + 1);
        for (std::size_t i = 0; i < outline.items.size(); ++i) {
            FUZZ_CHECK(outline.items[i].text.size() <= kMaxItemBytes + 64);
            if (outline.items[i].level == 0) continue;  // the heading, no place in the text
            FUZZ_CHECK(outline.positions[i] >= 0 && outline.positions[i] <= Pos(size));
            FUZZ_CHECK(ChooseItem(target, outline, i));
            FUZZ_CHECK(target.selStart >= outline.positions[i]);
            FUZZ_CHECK(target.selStart + target.selLength <= Pos(size));
        }
    }
    return 0;
}
