// Go To Line with any typed text on any text: the caret lands on a character's start, on the line
// asked for (or the last), never past its line end.
#include "core/documents/go_to_line.h"

#include <cstdint>
#include <string>
#include <string_view>

#include "fake_prompts.h"
#include "fake_text_target.h"
#include "fuzz_check.h"

using namespace tessary;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view in(reinterpret_cast<const char*>(data), size);
    const std::size_t nul = in.find('\0');
    const std::string_view typed = in.substr(0, nul);
    const std::string text(nul == std::string_view::npos ? std::string_view() : in.substr(nul + 1));
    test::FakeTextTarget t(text);
    test::FakePrompts prompts;
    const std::optional<LinePlace> place = ParseLinePlace(typed);
    const bool moved = GoToLine(t, typed, prompts);
    FUZZ_CHECK(moved == place.has_value());
    FUZZ_CHECK(prompts.messages.size() == (moved ? 0u : 1u));
    if (!moved) return 0;
    FUZZ_CHECK(place->Line >= 1 && place->Column >= 1);
    const Pos at = t.selStart;
    FUZZ_CHECK(at >= 0 && at <= Pos(text.size()) && t.selLength == 0);
    // On the line asked for, or the last one: as many line ends before it.
    Pos line = 1;
    for (Pos i = 0; i < at; ++i)
        if (text[std::size_t(i)] == '\n' ||
            (text[std::size_t(i)] == '\r' &&
             (std::size_t(i) + 1 >= text.size() || text[std::size_t(i) + 1] != '\n')))
            ++line;
    FUZZ_CHECK(line == std::min(place->Line, t.LineCount()));
    // Never inside a line end or after it.
    FUZZ_CHECK(at == Pos(text.size()) || text[std::size_t(at)] != '\n' || at == 0 ||
               text[std::size_t(at) - 1] != '\r');
    return 0;
}
