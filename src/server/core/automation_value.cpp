/*
 * Turns a variant into text by handing the alternative it holds to the matching overload of a
 * local visitor.
 */
#include "server/core/automation_value.h"

#include <charconv>

namespace quorlin {

std::string TextForm(const AutomationValue& value) {
    struct Visitor {
        std::string operator()(std::monostate) const { return {}; }
        std::string operator()(bool b) const { return b ? "True" : "False"; }
        std::string operator()(std::int64_t n) const { return std::to_string(n); }
        std::string operator()(std::uint64_t n) const { return std::to_string(n); }
        std::string operator()(double d) const {
            char buf[64];
            // to_chars ignores the locale, so the decimal sign is a point; the longest double
            // takes 24 characters, well inside the 64.
            auto r = std::to_chars(buf, buf + sizeof buf, d);
            return std::string(buf, r.ptr);
        }
        std::string operator()(const std::string& s) const { return s; }
    };
    return std::visit(Visitor{}, value);
}

}  // namespace quorlin
