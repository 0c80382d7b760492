#pragma once
// The system clipboard as text, for the editing commands.
#include "core/seams/clipboard.h"

namespace tessary::app {

class QtClipboard : public Clipboard {
public:
    std::string Text() const override;
    void SetText(std::string_view text) override;
};

// The one clipboard the commands use.
Clipboard& AppClipboard();

}  // namespace tessary::app
