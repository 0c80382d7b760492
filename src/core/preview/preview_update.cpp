/*
 * Compares the text a page shows with a new one and plans the smallest replacement it can justify.
 * It narrows the change to one differing range, finds the innermost element holding that range in
 * each text, and settles for that element only if both agree on its number. Every earlier return
 * leaves the default, a swap of the whole page.
 */
#include "core/preview/preview_update.h"

#include <algorithm>

namespace tessary::preview {
namespace {

// The innermost element whose content holds [begin, end) of its text.
int Holding(const AnnotatedSource& a, std::int64_t begin, std::int64_t end) {
    // Content starts rise with the numbers, which the binary search needs; from the last one at or
    // before `begin`, the parents are tried outward.
    const auto& es = a.Elements;
    auto it =
        std::upper_bound(es.begin(), es.end(), begin,
                         [](std::int64_t o, const SourceElement& e) { return o < e.ContentStart; });
    for (int k = int(it - es.begin()) - 1; k >= 0; k = es[std::size_t(k)].Parent) {
        const SourceElement& e = es[std::size_t(k)];
        if (e.ContentStart <= begin && end <= e.ContentEnd) return k;
    }
    return -1;
}

}  // namespace

PreviewUpdate PlanUpdate(const AnnotatedSource& shown, const AnnotatedSource& next) {
    PreviewUpdate u;
    const std::string& a = shown.Html;
    const std::string& b = next.Html;
    if (a == b) {
        u.What = PreviewUpdate::Kind::Nothing;
        return u;
    }
    // A different number of start tags would leave later elements with other numbers than the page
    // has.
    if (shown.Elements.size() != next.Elements.size()) return u;
    const auto mismatch = std::mismatch(a.begin(), a.end(), b.begin(), b.end());
    const std::int64_t prefix = mismatch.first - a.begin();
    // Keeps the common end from overlapping the common start: for "aa" and "aaa" the prefix is 2
    // and the suffix 0.
    const std::int64_t room = std::int64_t(std::min(a.size(), b.size())) - prefix;
    std::int64_t suffix = 0;
    while (suffix < room &&
           a[a.size() - 1 - std::size_t(suffix)] == b[b.size() - 1 - std::size_t(suffix)])
        ++suffix;
    const int before = Holding(shown, prefix, std::int64_t(a.size()) - suffix);
    const int after = Holding(next, prefix, std::int64_t(b.size()) - suffix);
    // A change in a tag itself lies outside that element's content, so an element around it is
    // found instead.
    if (before < 0 || before != after) return u;
    const SourceElement& was = shown.Elements[std::size_t(before)];
    const SourceElement& is = next.Elements[std::size_t(after)];
    if (!was.SelfContained || !is.SelfContained || is.Frame) return u;
    u.What = PreviewUpdate::Kind::Element;
    u.Element = after;
    u.Begin = is.HtmlStart;
    u.End = is.HtmlEnd;
    return u;
}

}  // namespace tessary::preview
