// Replace All with any pattern, replacement, options and text: no crash, no read out of bounds,
// and a plain search replaces exactly what the same text quoted as a regular expression does.
// Input: one byte of options, then the pattern, the replacement and the text, split by NUL bytes.
#include <cstdint>
#include <string>
#include <string_view>

#include "common/encoding.h"
#include "core/documents/replace.h"
#include "fake_prompts.h"
#include "fake_text_target.h"
#include "fuzz_check.h"

using namespace tessary;

namespace {

std::string_view Take(std::string_view& in) {
    const std::size_t nul = in.find('\0');
    const std::string_view piece = in.substr(0, nul);
    in.remove_prefix(nul == std::string_view::npos ? in.size() : nul + 1);
    return piece;
}

struct Outcome {
    std::string text;
    std::int64_t count = 0;
    Pos selStart = 0, selLength = 0;
};

Outcome Run(const ReplaceFields& f, std::string_view text, Pos selStart, Pos selLength) {
    test::FakeTextTarget t{std::string(text)};
    t.SetSelection(selStart, selLength);
    test::FakePrompts prompts;
    ReplaceState state;
    Outcome o;
    o.count = ReplaceAll(state, f, t, prompts);
    o.text = t.text;
    o.selStart = t.selStart;
    o.selLength = t.selLength;
    FUZZ_CHECK(prompts.messages.size() == 1);
    FUZZ_CHECK(o.count > 0 || o.text == text);
    FUZZ_CHECK(o.selStart >= 0 && o.selStart + o.selLength <= Pos(o.text.size()));
    return o;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::uint8_t options = data[0];
    std::string_view in(reinterpret_cast<const char*>(data) + 1, size - 1);
    ReplaceFields f;
    f.FindWhat = std::string(Take(in));
    f.ReplaceWith = std::string(Take(in));
    const std::string_view text = in;
    f.MatchCase = options & 1;
    f.WholeWord = options & 2;
    f.RegularExpression = options & 4;
    f.InSelection = options & 8;
    const Pos selStart = Pos(text.size()) * ((options >> 4) & 3) / 4;
    const Pos selLength = (Pos(text.size()) - selStart) * ((options >> 6) & 3) / 3;
    const Outcome o = Run(f, text, selStart, selLength);

    // The same search as a quoted regular expression, where the two must agree: case matched
    // (a regular expression folds case beyond ASCII), a replacement without references and a
    // pattern the quote cannot end.
    if (f.RegularExpression || !f.MatchCase || f.FindWhat.empty() ||
        f.FindWhat.find("\\E") != std::string::npos || f.FindWhat.back() == '\\' ||
        f.ReplaceWith.find_first_of("$\\") != std::string::npos || !IsValidUtf8(f.FindWhat) ||
        !IsValidUtf8(text))
        return 0;
    ReplaceFields quoted = f;
    quoted.RegularExpression = true;
    quoted.FindWhat = "\\Q" + f.FindWhat + "\\E";
    const Outcome q = Run(quoted, text, selStart, selLength);
    FUZZ_CHECK(q.text == o.text);
    FUZZ_CHECK(q.count == o.count);
    return 0;
}
