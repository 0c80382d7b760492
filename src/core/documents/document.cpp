/*
 * Holds a document's state and tells its listeners when the path, encoding or changed flag takes a
 * new value. The value is stored before Tell runs, so a listener reads the new state. Beside
 * changed_, changedBeyondText_ keeps Undo from clearing the flag, and savedAsRead_ holds the
 * textAsRead_ to restore at the save point. Open and Retire drop the listeners without telling
 * them.
 */
#include "core/documents/document.h"

#include <algorithm>

#include "core/documents/document_window.h"

namespace tessary {

bool IsUntitledCaption(const std::string& caption) {
    // A shorter caption compares unequal, so an empty path does not count as untitled.
    return caption.compare(0, 8, kUntitled) == 0;
}

template <class Fn>
void Document::Tell(Fn fn) {
    // A listener may remove itself while it is told.
    const std::vector<DocumentListener*> listeners = listeners_;
    // Walks the copy but checks the live list: a listener removed by an earlier one is skipped,
    // and one added meanwhile waits for the next change.
    for (DocumentListener* l : listeners)
        if (std::find(listeners_.begin(), listeners_.end(), l) != listeners_.end()) fn(*l);
}

void Document::SetPath(std::string path) {
    if (path == path_) return;
    path_ = std::move(path);
    Tell([this](DocumentListener& l) { l.PathChanged(*this); });
}

void Document::SetEncoding(DocumentEncoding encoding) {
    if (encoding == encoding_) return;
    encoding_ = encoding;
    Tell([this](DocumentListener& l) { l.EncodingChanged(*this); });
}

void Document::SetChanged(bool changed) {
    changedBeyondText_ = changed;
    if (changed) {
        TextEdited();
        return;
    }
    // Stands before the early return, so the save point is renewed even when the flag was already
    // clear.
    savedAsRead_ = textAsRead_;
    if (!changed_) return;
    changed_ = false;
    Tell([this](DocumentListener& l) { l.ChangedFlagChanged(*this); });
}

void Document::TextEdited() {
    textAsRead_ = false;
    if (changed_) return;
    changed_ = true;
    Tell([this](DocumentListener& l) { l.ChangedFlagChanged(*this); });
}

void Document::TextBackAtSavePoint() {
    // A file just read has savedAsRead_ true; an edit clears textAsRead_ and Undo brings it back
    // here. After SetChanged(true), Undo leaves the document changed.
    if (!changed_ || changedBeyondText_) return;
    changed_ = false;
    // Saved or read as it is, it is written back as then.
    textAsRead_ = savedAsRead_;
    Tell([this](DocumentListener& l) { l.ChangedFlagChanged(*this); });
}

void Document::SetTextAsRead(bool asRead) {
    textAsRead_ = asRead;
    if (!changed_) savedAsRead_ = asRead;
}

TextTarget* Document::Text() const {
    return window_ ? &window_->Text() : nullptr;
}

void Document::AddListener(DocumentListener& listener) {
    if (std::find(listeners_.begin(), listeners_.end(), &listener) == listeners_.end())
        listeners_.push_back(&listener);
}

void Document::RemoveListener(DocumentListener& listener) {
    listeners_.erase(std::remove(listeners_.begin(), listeners_.end(), &listener),
                     listeners_.end());
}

void Document::Open(std::string path) {
    free_ = false;
    path_ = std::move(path);
    encoding_ = DocumentEncoding();
    changed_ = false;
    changedBeyondText_ = false;
    textAsRead_ = false;
    savedAsRead_ = false;
    charsetNoted_ = false;
    disk_.reset();
    snapshotted_ = false;
    window_ = nullptr;
    listeners_.clear();
}

void Document::Retire() {
    free_ = true;
    window_ = nullptr;
    listeners_.clear();
}

}  // namespace tessary
