#pragma once
// The system clipboard, holding text.
#include <string>
#include <string_view>

namespace tessary {

class Clipboard {
public:
    virtual ~Clipboard() = default;
    // The clipboard's text; empty when it holds no text.
    virtual std::string Text() const = 0;
    virtual void SetText(std::string_view text) = 0;
};

}  // namespace tessary
