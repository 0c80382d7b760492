#pragma once
// A document window (frmNotePad) as the core sees it.
#include <string>
#include <vector>

#include "core/seams/text_target.h"

namespace tessary {

class DocumentWindow {
public:
    virtual ~DocumentWindow() = default;
    virtual int Slot() const = 0;
    // The caption is also the document's file name; "Untitled..." marks one without a file.
    virtual std::string Caption() const = 0;
    virtual void SetCaption(const std::string& caption) = 0;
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
