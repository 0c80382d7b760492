#pragma once
// A clipboard holding text in memory; counts what was put on it.
#include <optional>
#include <string>

#include "core/seams/clipboard.h"

namespace tessary::test {

class FakeClipboard : public Clipboard {
public:
    std::optional<std::string> text;  // nullopt: the clipboard holds no text
    int sets = 0;

    std::string Text() const override { return text.value_or(""); }
    void SetText(std::string_view t) override {
        text = std::string(t);
        ++sets;
    }
};

}  // namespace tessary::test
