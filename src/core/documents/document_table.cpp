/*
 * Hands out numbered document slots, reusing freed ones before growing, and finds a window's
 * document through its slot number.
 */
#include "core/documents/document_table.h"

#include "core/documents/document_window.h"

namespace tessary {

int DocumentTable::FindFreeSlot() {
    for (const std::unique_ptr<Document>& d : slots_) {
        if (d->free_) {
            d->free_ = false;
            return d->Slot();
        }
    }
    // The number is taken before the push: with three slots the new Document gets 4, which Count()
    // then returns.
    slots_.push_back(std::make_unique<Document>(Count() + 1));
    return Count();
}

bool DocumentTable::AnyDocumentOpen() const {
    for (const std::unique_ptr<Document>& d : slots_)
        if (!d->Free()) return true;
    return false;
}

Document* DocumentTable::Of(const DocumentWindow& window) {
    if (!Has(window.Slot())) return nullptr;
    Document& d = Slot(window.Slot());
    // The address must match too, as the slot may hold another window by now.
    return d.Window() == &window ? &d : nullptr;
}

void DocumentTable::Reset() {
    // Destroys the Documents, so pointers to them obtained earlier dangle.
    slots_.clear();
    slots_.push_back(std::make_unique<Document>(1));
}

// A slot in use without a window is left out, which keeps null pointers out of OpenWindows;
// AnyDocumentOpen still counts it.
std::vector<Document*> DocumentTable::OpenDocuments() const {
    std::vector<Document*> out;
    for (const std::unique_ptr<Document>& d : slots_)
        if (!d->Free() && d->Window()) out.push_back(d.get());
    return out;
}

std::vector<DocumentWindow*> DocumentTable::OpenWindows() const {
    std::vector<DocumentWindow*> out;
    for (Document* d : OpenDocuments()) out.push_back(d->Window());
    return out;
}

}  // namespace tessary
