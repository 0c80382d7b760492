#pragma once
#include <string>
#include <vector>

#include "common/encoding.h"

namespace tessary {

class DocumentWindow;

struct DocumentSlot {
    DocumentWindow* window = nullptr;
    bool Free = false;
    bool Changed = false;
    // The text is the file's as it was read, not edited since: a save writes it back as it is,
    // without the CR LF a save puts after a text that does not end a line.
    bool TextAsRead = false;
    // How the document's file is written; read from the file when it was opened.
    DocumentEncoding Encoding;
    // The save has told the user once that the declared charset differs from the encoding.
    bool CharsetNoted = false;
};

// The open document windows, numbered from 1. It grows when no slot is free and never shrinks.
class DocumentTable {
public:
    // The lowest free slot (its Free flag cleared), or a new slot past the highest.
    int FindFreeSlot();
    bool AnyDocumentOpen() const;
    // Slot n, 1-based.
    DocumentSlot& Slot(int n) { return slots_.at(std::size_t(n - 1)); }
    const DocumentSlot& Slot(int n) const { return slots_.at(std::size_t(n - 1)); }
    int Count() const { return int(slots_.size()); }
    bool Has(int n) const { return n >= 1 && n <= Count(); }
    // The table of the main-window initialisation: exactly slot 1, in use.
    void Reset();
    // Open windows in slot order.
    std::vector<DocumentWindow*> OpenWindows() const;

private:
    std::vector<DocumentSlot> slots_;
};

inline constexpr char kUntitled[] = "Untitled";
// A caption whose first 8 characters are "Untitled" marks a document that has no file yet.
bool IsUntitledCaption(const std::string& caption);

}  // namespace tessary
