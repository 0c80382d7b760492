#pragma once
// The user's application settings (organisation and application "32tesv2").
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tessary {

class SettingsStore {
public:
    virtual ~SettingsStore() = default;
    virtual std::optional<std::string> Get(std::string_view section,
                                           std::string_view key) const = 0;
    virtual void Set(std::string_view section, std::string_view key, std::string_view value) = 0;
    // Every key and value of a section, in key order.
    virtual std::vector<std::pair<std::string, std::string>> All(
        std::string_view section) const = 0;
};

}  // namespace tessary
