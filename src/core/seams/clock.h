#pragma once
// The current local time and the locale whose date and time formats the user chose.
#include <ctime>
#include <locale>

namespace tessary {

class Clock {
public:
    virtual ~Clock() = default;
    virtual std::tm Now() const = 0;
    virtual std::locale Locale() const = 0;
};

// The system's clock and the locale of the environment (LC_TIME, LANG); the classic locale when
// the environment names one this system does not have.
class SystemClock : public Clock {
public:
    std::tm Now() const override;
    std::locale Locale() const override;
};

}  // namespace tessary
