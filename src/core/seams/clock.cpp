#include "core/seams/clock.h"

#include <stdexcept>

namespace tessary {

std::tm SystemClock::Now() const {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return local;
}

std::locale SystemClock::Locale() const {
    try {
        return std::locale(std::locale::classic(), std::locale(""), std::locale::time);
    } catch (const std::runtime_error&) {
        return std::locale::classic();  // an environment naming a locale that is not installed
    }
}

}  // namespace tessary
