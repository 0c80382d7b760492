#pragma once
// The text the preview's engine is given: the document's own text with each start tag numbered
// (an attribute data-tsy="N" right after the tag name, N counting start tags from 0), so that a
// place in the page and a place in the source can be told from each other, and a <base> naming
// the document's folder, so relative references load as they would from the saved file.
//
// Beside the text, one record per numbered start tag: where the element starts and ends in the
// source and in the given text, and which element holds it, as an HTML parser would nest them for
// well-formed markup. The page and the records agree on the numbers, not on the nesting: the
// pane looks an element up by number and falls back to the ones holding it.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/seams/text_target.h"

namespace tessary::preview {

inline constexpr char kOrdinalAttribute[] = "data-tsy";

struct SourceElement {
    Pos Start = 0;    // the source offset of its "<"
    Pos End = 0;      // just after its end tag, or where it was closed implicitly
    int Parent = -1;  // the number of the element holding it, -1 at the top
    // In the given text: from its "<" to just after its end tag, and its content between.
    std::int64_t HtmlStart = 0, HtmlEnd = 0, ContentStart = 0, ContentEnd = 0;
    // It and everything in it end with their own end tag (or are void): its markup stands alone.
    bool SelfContained = false;
    // A piece of the page's frame (html, head, body, frameset) or script, which no page part
    // replaces.
    bool Frame = false;
};

struct AnnotatedSource {
    std::string Html;
    std::vector<SourceElement> Elements;
    std::int64_t SourceLength = 0;
};

// base: the address the <base> names ("file:///site/"); empty for none (an Untitled document).
// A document whose own <base> names an absolute address keeps it.
AnnotatedSource AnnotateSource(std::string_view source, std::string_view base);

// The number of the innermost element holding the source offset (from its "<" up to its end),
// -1 when none does.
int ElementAt(const AnnotatedSource& source, Pos offset);
// How many numbered elements the element holds, at any depth.
int InsideCount(const AnnotatedSource& source, int element);
// The element and those holding it, innermost first.
std::vector<int> ElementChain(const AnnotatedSource& source, int element);

// The file: address of a document's folder, with a trailing "/", percent-encoded as a browser
// writes it; empty for a document that has no file.
std::string FolderAddress(std::string_view documentPath);
// A JavaScript string literal of UTF-8 text, in double quotes.
std::string JsStringLiteral(std::string_view text);

}  // namespace tessary::preview
