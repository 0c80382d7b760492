/*
 * Holds settings in memory as sections of keys and text values, so a read returns what was set
 * earlier or what the test put into the map. Each object starts empty.
 */
#pragma once
#include <map>
#include <string>

#include "core/seams/settings_store.h"

namespace tessary::test {

class FakeSettings : public SettingsStore {
public:
    std::map<std::string, std::map<std::string, std::string>> values;
    std::optional<std::string> Get(std::string_view section, std::string_view key) const override {
        // An unknown section and an unknown key both give nullopt, whereas a key set to empty text
        // gives that text.
        auto s = values.find(std::string(section));
        if (s == values.end()) return std::nullopt;
        auto k = s->second.find(std::string(key));
        if (k == s->second.end()) return std::nullopt;
        return k->second;
    }
    void Set(std::string_view section, std::string_view key, std::string_view value) override {
        values[std::string(section)][std::string(key)] = std::string(value);
    }
    std::vector<std::pair<std::string, std::string>> All(std::string_view section) const override {
        // Pairs come out sorted by key, not in the order they were set.
        std::vector<std::pair<std::string, std::string>> out;
        auto s = values.find(std::string(section));
        if (s != values.end())
            for (auto& kv : s->second) out.push_back(kv);
        return out;
    }
};

}  // namespace tessary::test
