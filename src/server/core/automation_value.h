#pragma once
// Values that arrive where the interface takes a variant, and the text form the members use.
#include <cstdint>
#include <string>
#include <variant>

namespace quorlin {

// No value (an empty variant), a truth value, a whole number, a real number or a text.
using AutomationValue =
    std::variant<std::monostate, bool, std::int64_t, std::uint64_t, double, std::string>;

// The text form: no value gives the empty text, truth values "True" and "False", whole numbers
// their decimal digits, real numbers the shortest decimal that reads back as the same number
// ("0.1", "1e+20"), texts themselves.
std::string TextForm(const AutomationValue& value);

}  // namespace quorlin
