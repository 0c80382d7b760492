// The restart points of the colours: after any edits, told as the control tells them and with the
// frontier anywhere when they come, every line's state is the one a styling from the start of the
// new text gives.
#include "core/documents/syntax_restarts.h"

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/documents/long_line_pieces.h"
#include "fuzz_check.h"
#include "text_lines.h"

using namespace tessary;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    // The last bytes are the edits, four each; the text before them is repeated into a few hundred
    // lines, so that there are points to move and to find as they were.
    const std::size_t edits = std::min<std::size_t>(data[0] % 8, (size - 1) / 4);
    const std::string_view seed(reinterpret_cast<const char*>(data) + 1, size - 1 - edits * 4);
    const std::uint8_t* edit = data + size - edits * 4;
    std::string text;
    while (!seed.empty() && text.size() < 16 * 1024) text += seed;
    test::TextLines lines(text);
    syntax::RestartPoints points;
    static const std::string kInserts[] = {"<!--",
                                           "-->",
                                           "<script>",
                                           "</script>",
                                           "\"",
                                           "'",
                                           "\r",
                                           "\n",
                                           "\r\n",
                                           "<b ",
                                           ">",
                                           "x",
                                           std::string(long_lines::kLongLine + 1, 'a')};
    for (std::size_t e = 0; e < edits; ++e, edit += 4) {
        for (int step = 0; step < edit[3] % 5; ++step)
            points.Advance(lines, std::chrono::steady_clock::now());
        const std::size_t n = lines.text().size();
        const std::size_t at = n ? (std::size_t(edit[0]) << 8 | edit[1]) * 97 % (n + 1) : 0;
        const std::size_t erase =
            std::min<std::size_t>(n - at, edit[2] & 0x80 ? edit[2] & 0x7F : 0);
        const std::string& insert = kInserts[(edit[2] & 0x7F) % std::size(kInserts)];
        lines.Replace(points, at, erase, edit[2] & 0x80 ? std::string_view() : insert);
    }
    while (points.Advance(lines, std::chrono::steady_clock::now())) {
    }
    const std::vector<syntax::SyntaxState> expected = lines.StatesFromTheStart();
    for (long line = 0; line < lines.Count(); ++line) {
        const syntax::RestartPoints::Guess g = points.StateAt(lines, line);
        FUZZ_CHECK(g.known);
        FUZZ_CHECK(g.state == expected[std::size_t(line)]);
    }
    return 0;
}
