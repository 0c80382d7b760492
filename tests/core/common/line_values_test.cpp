// The escaping of values in the program's own record files.
#include "common/line_values.h"

#include <gtest/gtest.h>

namespace tessary {
namespace {

TEST(LineValues, EscapesRoundTripAndAnyOtherPercentStandsAsItIs) {
    // A value that already looks like an escape, such as "%0A", must come back as those three
    // characters, not as a line feed.
    for (const std::string value : {"/home/a/50% off\r\n.htm", "%0A", "%", "a%25", "\n\r%"})
        EXPECT_EQ(UnescapeLineValue(EscapeLineValue(value)), value) << value;
    // A percent followed by two hex digits of either case is decoded, so "%0d%0Ab" gives CR, LF
    // and b. The blank in "% 1x" and the sign in "%+1x", which strtol would accept, are no digits
    // here.
    const struct {
        const char* written;
        const char* read;
    } cases[] = {
        {"a%0A", "a\n"},  {"%0d%0Ab", "\r\nb"}, {"%25%", "%%"}, {"a%4", "a%4"},
        {"% 1x", "% 1x"}, {"%+1x", "%+1x"},     {"%-1", "%-1"}, {"%zz", "%zz"},
    };
    for (const auto& c : cases) EXPECT_EQ(UnescapeLineValue(c.written), c.read) << c.written;
}

}  // namespace
}  // namespace tessary
