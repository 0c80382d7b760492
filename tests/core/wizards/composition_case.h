#pragma once
// One row of a wizard's composition table: what it shows, how the fields differ from the
// defaults, the selection at OK and the text the wizard inserts.
#include <functional>

namespace tessary::test {

template <class Fields>
struct Case {
    const char* what;
    std::function<void(Fields&)> set;
    const char* selection;
    const char* expected;
};

}  // namespace tessary::test
