#pragma once
// How a new text reaches a page that shows an older one: the whole page swapped at once, or, when
// the edit stayed inside one element whose markup stands alone and no start tag came or went (so
// every other element keeps its number), that element alone, which the engine lays out in a
// fraction of the time a whole page of a megabyte takes.
#include <cstdint>
#include <string>

#include "core/preview/preview_source.h"

namespace tessary::preview {

struct PreviewUpdate {
    enum class Kind { Nothing, Whole, Element } What = Kind::Whole;
    int Element = -1;                 // Kind::Element: the element's number
    std::int64_t Begin = 0, End = 0;  // Kind::Element: its markup in the new text's Html
};

PreviewUpdate PlanUpdate(const AnnotatedSource& shown, const AnnotatedSource& next);

}  // namespace tessary::preview
