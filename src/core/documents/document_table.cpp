#include "core/documents/document_table.h"

namespace tessary {

int DocumentTable::FindFreeSlot() {
    for (std::size_t i = 0; i < slots_.size(); ++i) {
        if (slots_[i].Free) {
            slots_[i].Free = false;
            return int(i + 1);
        }
    }
    slots_.push_back(DocumentSlot{});
    return int(slots_.size());
}

bool DocumentTable::AnyDocumentOpen() const {
    for (const DocumentSlot& s : slots_)
        if (!s.Free) return true;
    return false;
}

void DocumentTable::Reset() {
    slots_.assign(1, DocumentSlot{});
}

std::vector<DocumentWindow*> DocumentTable::OpenWindows() const {
    std::vector<DocumentWindow*> out;
    for (const DocumentSlot& s : slots_)
        if (!s.Free && s.window) out.push_back(s.window);
    return out;
}

bool IsUntitledCaption(const std::string& caption) {
    return caption.compare(0, 8, kUntitled) == 0;
}

}  // namespace tessary
