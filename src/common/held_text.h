#pragma once
// Text bytes with whatever keeps them alive: a string of their own, or a mapping of the memory
// file they came in, which spares a copy of a large text.
#include <memory>
#include <string>
#include <string_view>

namespace tessary {

struct HeldText {
    std::string_view text;
    std::shared_ptr<const void> keeper;

    static HeldText Own(std::string s) {
        auto owned = std::make_shared<const std::string>(std::move(s));
        return HeldText{*owned, owned};
    }
};

}  // namespace tessary
