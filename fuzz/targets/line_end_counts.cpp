// Line-end counts kept edit by edit agree with a count of the whole text after every edit,
// whatever the edits split or join (a CR and its LF above all).
#include <cstdint>
#include <string>
#include <string_view>

#include "common/line_ends.h"
#include "fuzz_check.h"

namespace {

struct Naive {
    std::uint64_t crlf = 0, lf = 0, cr = 0;
};

// The kinds counted one character at a time.
Naive Recount(std::string_view text) {
    Naive n;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            ++n.crlf;
            ++i;
        } else if (text[i] == '\r') {
            ++n.cr;
        } else if (text[i] == '\n') {
            ++n.lf;
        }
    }
    return n;
}

char At(const std::string& s, std::size_t i) {
    return i < s.size() ? s[i] : 0;
}

}  // namespace

// Each edit is three bytes: kind and place, length (up to 39, so that texts pass the 16-byte
// steps of the count), and letters, few of them, so that CR and LF meet often.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string text;
    tessary::LineEndCounts counts;
    std::size_t i = 0;
    while (i + 2 < size) {
        const bool erase = data[i] & 1;
        const std::size_t at = text.empty() ? 0 : (data[i] >> 1) % (text.size() + 1);
        std::size_t length = data[i + 1] % 40;
        const std::uint8_t letters = data[i + 2];
        i += 3;
        if (erase) {
            length = std::min(length, text.size() - at);
            const std::string gone = text.substr(at, length);
            counts.Erase(at ? text[at - 1] : 0, gone, At(text, at + length));
            text.erase(at, length);
        } else {
            std::string piece;
            for (std::size_t k = 0; k < length; ++k) piece += "\r\nx"[(letters >> (k % 4 * 2)) % 3];
            counts.Insert(at ? text[at - 1] : 0, piece, At(text, at));
            text.insert(at, piece);
        }
        const Naive fresh = Recount(text);
        FUZZ_CHECK(counts.CrLf() == fresh.crlf);
        FUZZ_CHECK(counts.Lf() == fresh.lf);
        FUZZ_CHECK(counts.Cr() == fresh.cr);
        tessary::LineEndCounts whole;
        whole.Insert(0, text, 0);
        FUZZ_CHECK(whole.CrLf() == fresh.crlf && whole.Lf() == fresh.lf && whole.Cr() == fresh.cr);
        const std::uint64_t all = fresh.crlf + fresh.lf + fresh.cr;
        FUZZ_CHECK(counts.Dominant() == (2 * fresh.lf > all   ? tessary::LineEnd::Lf
                                         : 2 * fresh.cr > all ? tessary::LineEnd::Cr
                                                              : tessary::LineEnd::CrLf));
    }
    return 0;
}
