#pragma once
#include <memory>
#include <vector>

#include "core/documents/document.h"

namespace tessary {

class DocumentWindow;

// The open documents, numbered from 1. It grows when no slot is free and never shrinks; each slot
// keeps its Document for the whole run.
class DocumentTable {
public:
    // The lowest free slot (no longer free), or a new slot past the highest.
    int FindFreeSlot();
    bool AnyDocumentOpen() const;
    // Slot n, 1-based.
    Document& Slot(int n) { return *slots_.at(std::size_t(n - 1)); }
    const Document& Slot(int n) const { return *slots_.at(std::size_t(n - 1)); }
    int Count() const { return int(slots_.size()); }
    bool Has(int n) const { return n >= 1 && n <= Count(); }
    // The document the window shows; nullptr when the window is not (or no longer) in the table.
    Document* Of(const DocumentWindow& window);
    // The table of the main-window initialisation: exactly slot 1, in use.
    void Reset();
    // Open documents and their windows in slot order.
    std::vector<Document*> OpenDocuments() const;
    std::vector<DocumentWindow*> OpenWindows() const;

private:
    std::vector<std::unique_ptr<Document>> slots_;
};

}  // namespace tessary
