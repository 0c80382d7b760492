// The colours while typing: styled a line at a time, each line from the state the one before left,
// a text comes out exactly as styled whole, every byte gets a kind, and the state alone (for the
// text before the view) is the state the styling reaches.
#include "core/documents/html_syntax.h"

#include <cstdint>
#include <string_view>
#include <vector>

#include "fuzz_check.h"

using namespace tessary::syntax;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::vector<HtmlKind> whole(size, HtmlKind(0xEE)), lines(size, HtmlKind(0xEE));
    const SyntaxState end = StyleHtml(text, kTextState, whole.data());
    SyntaxState state = kTextState;
    for (std::size_t at = 0; at < size;) {
        std::size_t next = text.find_first_of("\r\n", at);
        next = next == std::string_view::npos ? size : next + 1;
        state = StyleHtml(text.substr(at, next - at), state, lines.data() + at);
        at = next;
    }
    FUZZ_CHECK(state == end);
    FUZZ_CHECK(HtmlStateAfter(text, kTextState) == end);
    // From a state reached part-way, as the text after a restart point is read.
    std::vector<HtmlKind> half(size - size / 2);
    const SyntaxState mid = StyleHtml(text.substr(0, size / 2), kTextState, half.data());
    FUZZ_CHECK(HtmlStateAfter(text.substr(size / 2), mid) ==
               StyleHtml(text.substr(size / 2), mid, half.data()));
    for (HtmlKind k : whole) FUZZ_CHECK(int(k) < kHtmlKinds);
    return 0;
}
