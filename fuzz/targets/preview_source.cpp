// Any text numbered for the preview: the given text is the source with the <base> and the numbers
// put in and nothing else changed; every record's places lie inside the texts in order, nested
// within its holder; a place maps to an element that holds it; a plan of an update between two
// texts names markup that lies inside the new one.
#include "core/preview/preview_source.h"

#include <cstdint>
#include <string>
#include <string_view>

#include "core/preview/preview_update.h"
#include "fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tessary;
    using namespace tessary::preview;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const AnnotatedSource a = AnnotateSource(text, "file:///site/");
    const std::int64_t n = std::int64_t(text.size()), m = std::int64_t(a.Html.size());
    FUZZ_CHECK(a.SourceLength == n);

    // Taking out what was put in gives the source back: each number right after its tag's name,
    // the base just before the first element.
    std::string back = a.Html;
    for (std::size_t k = a.Elements.size(); k-- > 0;) {
        const std::string attr =
            std::string(" ") + kOrdinalAttribute + "=\"" + std::to_string(k) + "\"";
        const std::size_t at = back.find(attr, std::size_t(a.Elements[k].HtmlStart));
        FUZZ_CHECK(at != std::string::npos);
        FUZZ_CHECK(back.find_first_of(" \t\r\n\f/>", std::size_t(a.Elements[k].HtmlStart)) == at);
        back.erase(at, attr.size());
    }
    const std::string base = "<base href=\"file:///site/\">";
    const std::size_t firstElement =
        a.Elements.empty() ? back.size() : std::size_t(a.Elements[0].HtmlStart);
    if (back.size() > text.size()) {
        const std::size_t b = back.rfind(base, firstElement);
        FUZZ_CHECK(b != std::string::npos);
        back.erase(b, base.size());
    }
    FUZZ_CHECK(back == text);

    for (std::size_t k = 0; k < a.Elements.size(); ++k) {
        const SourceElement& e = a.Elements[k];
        FUZZ_CHECK(0 <= e.Start && e.Start < e.End && e.End <= n);
        FUZZ_CHECK(0 <= e.HtmlStart && e.HtmlStart < e.ContentStart &&
                   e.ContentStart <= e.ContentEnd && e.ContentEnd <= e.HtmlEnd && e.HtmlEnd <= m);
        FUZZ_CHECK(text[std::size_t(e.Start)] == '<' && a.Html[std::size_t(e.HtmlStart)] == '<');
        if (k > 0) FUZZ_CHECK(a.Elements[k - 1].Start < e.Start);
        if (e.Parent >= 0) {
            FUZZ_CHECK(std::size_t(e.Parent) < k);
            const SourceElement& p = a.Elements[std::size_t(e.Parent)];
            FUZZ_CHECK(p.Start < e.Start && e.End <= p.End);
            FUZZ_CHECK(p.ContentStart <= e.HtmlStart && e.HtmlEnd <= p.ContentEnd);
            if (!e.SelfContained) FUZZ_CHECK(!p.SelfContained);
        }
        FUZZ_CHECK(InsideCount(a, int(k)) >= 0);
    }
    for (std::int64_t at = 0; at <= n; at += 1 + n / 64) {
        const int k = ElementAt(a, at);
        if (k >= 0) {
            const SourceElement& e = a.Elements[std::size_t(k)];
            FUZZ_CHECK(e.Start <= at && at < e.End);
        }
    }

    // The same text with its first half's last byte doubled.
    std::string edited(text);
    if (!edited.empty()) edited.insert(edited.size() / 2, 1, edited[edited.size() / 2]);
    const AnnotatedSource b = AnnotateSource(edited, "file:///site/");
    const PreviewUpdate u = PlanUpdate(a, b);
    if (u.What == PreviewUpdate::Kind::Element) {
        FUZZ_CHECK(u.Element >= 0 && std::size_t(u.Element) < b.Elements.size());
        FUZZ_CHECK(0 <= u.Begin && u.Begin < u.End && u.End <= std::int64_t(b.Html.size()));
    }
    if (edited == text) FUZZ_CHECK(u.What == PreviewUpdate::Kind::Nothing);
    return 0;
}
