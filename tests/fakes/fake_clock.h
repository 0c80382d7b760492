#pragma once
// A clock that stands at the time a test sets: 7 March 2026, 23:00 unless told otherwise.
#include <ctime>
#include <locale>

#include "core/seams/clock.h"

namespace tessary::test {

class FakeClock : public Clock {
public:
    FakeClock() {
        now.tm_year = 2026 - 1900;
        now.tm_mon = 2;
        now.tm_mday = 7;
        now.tm_hour = 23;
    }
    std::tm Now() const override { return now; }
    std::locale Locale() const override { return std::locale::classic(); }

    std::tm now{};
};

}  // namespace tessary::test
