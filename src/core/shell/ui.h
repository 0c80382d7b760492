#pragma once
// The main window (frmMDI) and the other top-level windows, as the core drives them.
#include <string>
#include <vector>

namespace tessary {

class Document;
class DocumentWindow;

class Ui {
public:
    virtual ~Ui() = default;
    virtual void ShowMainWindow() = 0;
    virtual void SetMainCaption(const std::string& caption) = 0;
    virtual std::string MainCaption() const = 0;
    // The project manager window: loaded (created) without showing, or shown.
    virtual void LoadProjectManager() = 0;
    virtual void ShowProjectManager() = 0;
    // A new, hidden, empty document window for the document, with a new window's font and size,
    // whose path it shows as its caption.
    virtual DocumentWindow* CreateDocumentWindow(Document& document) = 0;
    // The active document window, or nullptr when none is open.
    virtual DocumentWindow* ActiveDocumentWindow() = 0;
    // The toolbar rule: Cut, Copy, Paste, Save and Preview follow whether a document is open.
    virtual void ApplyToolbarRule(bool documentOpen) = 0;
    virtual void SetWaitCursor(bool on) = 0;
    // The main window's recent-file items 0 to 3.
    virtual void ShowMainRecentFiles(const std::vector<std::string>& paths) = 0;
    // Ends the program.
    virtual void Quit() = 0;
};

}  // namespace tessary
