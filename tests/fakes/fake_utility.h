#pragma once
// The utility object behind Tools › Unix To Dos and its activation: the object converts as the
// server does, records every text it is sent and fails as a test tells it; the activation counts
// the objects it makes and can refuse to start the server.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/documents/text_tools.h"

namespace tessary::test {

class FakeUtility : public UtilityObject {
public:
    FakeUtility(std::vector<std::string>& calls, std::string failure)
        : failure(std::move(failure)), calls_(calls) {}

    std::string failure;  // non-empty: every call fails with this description

    bool CTextUnxToDos(std::string_view text, HeldText& held, std::string& error) override {
        calls_.emplace_back(text);
        if (!failure.empty()) {
            error = failure;
            return false;
        }
        std::string result;
        for (std::size_t i = 0; i < text.size(); ++i) {
            if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) result += '\r';
            result += text[i];
        }
        held = HeldText::Own(std::move(result));
        return true;
    }

private:
    std::vector<std::string>& calls_;
};

class FakeUtilityActivation : public UtilityActivation {
public:
    std::vector<std::string> calls;  // every text sent to any of the objects, in order
    int created = 0;
    std::string createError;      // non-empty: the server cannot be started
    std::string callError;        // non-empty: every call of an object made from now on fails
    FakeUtility* last = nullptr;  // the object made last

    std::unique_ptr<UtilityObject> CreateUtilityObject(std::string& error) override {
        if (!createError.empty()) {
            error = createError;
            return nullptr;
        }
        ++created;
        auto object = std::make_unique<FakeUtility>(calls, callError);
        last = object.get();
        return object;
    }
};

}  // namespace tessary::test
