#include "core/documents/document.h"

#include <algorithm>

#include "core/documents/document_window.h"

namespace tessary {

bool IsUntitledCaption(const std::string& caption) {
    return caption.compare(0, 8, kUntitled) == 0;
}

template <class Fn>
void Document::Tell(Fn fn) {
    // A listener may remove itself while it is told.
    const std::vector<DocumentListener*> listeners = listeners_;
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
    if (changed) textAsRead_ = false;
    if (changed == changed_) return;
    changed_ = changed;
    Tell([this](DocumentListener& l) { l.ChangedFlagChanged(*this); });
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
    textAsRead_ = false;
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
