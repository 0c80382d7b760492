/*
 * Escapes and restores values so that each fits on one line. "%" is escaped too, which makes the
 * two functions exact inverses: "5%" and a line feed become "5%25%0A".
 */
#include "common/line_values.h"

#include "common/ascii.h"

namespace tessary {

std::string EscapeLineValue(std::string_view s) {
    std::string out;
    for (char c : s) {
        if (c == '%')
            out += "%25";
        else if (c == '\n')
            out += "%0A";
        else if (c == '\r')
            out += "%0D";
        else
            out += c;
    }
    return out;
}

std::string UnescapeLineValue(std::string_view s) {
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        // Two hexadecimal digits exactly: strtol would also take a sign or a blank.
        if (s[i] == '%' && i + 2 < s.size() && HexDigitValue(s[i + 1]) >= 0 &&
            HexDigitValue(s[i + 2]) >= 0) {
            // Decoded output is not scanned again, so "%250A" gives "%0A" and not a line feed.
            out += char(HexDigitValue(s[i + 1]) * 16 + HexDigitValue(s[i + 2]));
            i += 2;
            continue;
        }
        out += s[i];
    }
    return out;
}

}  // namespace tessary
