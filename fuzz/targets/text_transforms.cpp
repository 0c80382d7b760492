// The server's three transforms. RmvHtml keeps exactly the characters outside tags (never more
// than its input); CTextUnxToDos leaves no lone CR or LF and changes nothing else, whole or a
// piece at a time, and its length is known beforehand; CLAddtoBbgn adds the text after every
// CR LF and nowhere else.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "common/dos_line_ends.h"
#include "fuzz_check.h"
#include "server/core/quorlin32.h"

namespace {

std::string RemoveTagsOneByOne(std::string_view s) {
    std::string out;
    bool inTag = false;
    for (char c : s) {
        if (inTag)
            inTag = c != '>';
        else if (c == '<')
            inTag = true;
        else
            out += c;
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    const std::string plain = quorlin::RemoveTags(text);
    FUZZ_CHECK(plain.size() <= size);
    FUZZ_CHECK(plain == RemoveTagsOneByOne(text));

    const std::string dos = quorlin::UnixToDos(text);
    std::string stripped;  // the output without its line ends must be the input without its own
    for (std::size_t i = 0; i < dos.size(); ++i) {
        if (dos[i] == '\r') {
            FUZZ_CHECK(i + 1 < dos.size() && dos[i + 1] == '\n');
            ++i;
            continue;
        }
        FUZZ_CHECK(dos[i] != '\n');
        stripped += dos[i];
    }
    std::string inputStripped;
    for (char c : text)
        if (c != '\r' && c != '\n') inputStripped += c;
    FUZZ_CHECK(stripped == inputStripped);
    FUZZ_CHECK(quorlin::UnixToDos(dos) == dos);
    FUZZ_CHECK(tessary::DosLength(text) == dos.size());

    // Read and counted in pieces whose lengths the input chooses, so that a CR LF falls across
    // every kind of boundary: the same result and the same length.
    const std::size_t step = size ? std::size_t(data[size - 1] % 5) + 1 : 1;
    std::size_t at = 0;
    std::string streamed;
    tessary::DosLengthCounter counter;
    quorlin::UnixToDosStream(
        size,
        [&](char* buffer, std::size_t room) {
            const std::size_t n = std::min({room, step, size - at});
            std::memcpy(buffer, text.data() + at, n);
            counter.Add(text.substr(at, n));
            at += n;
            return n;
        },
        [&](std::string_view piece) { streamed += piece; });
    FUZZ_CHECK(streamed == dos);
    FUZZ_CHECK(counter.length() == dos.size());

    const std::size_t cut = size ? data[0] % 8 : 0;
    const std::string_view add = text.substr(0, cut);
    const std::string added = quorlin::AddAfterEveryLineEnd(text, add);
    std::string expected;
    for (std::size_t i = 0; i < size; ++i) {
        expected += text[i];
        if (text[i] == '\n' && i > 0 && text[i - 1] == '\r') expected += add;
    }
    FUZZ_CHECK(added == expected);
    return 0;
}
