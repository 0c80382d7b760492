#pragma once
// A document window (frmNotePad) as the core sees it. Its caption is its document's path, which
// it follows as the document's listener.
#include <string>
#include <vector>

#include "core/seams/text_target.h"

namespace tessary {

class DocumentWindow {
public:
    virtual ~DocumentWindow() = default;
    virtual int Slot() const = 0;
    virtual TextTarget& Text() = 0;
    // Shows the window and makes it the active document window.
    virtual void Show() = 0;
    // Asks the window to close: its close dialogue decides (Editor::CloseDialogue).
    virtual void RequestClose() = 0;
    // Closes the window without asking (the decision was taken already).
    virtual void Discard() = 0;
    // Shows the recent files in the window's File menu (separator item 0, items 1 to 4).
    virtual void ShowRecentFiles(const std::vector<std::string>& paths) = 0;
};

}  // namespace tessary
