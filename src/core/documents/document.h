#pragma once
// One document of the editor: its path (the caption its window shows), how its file is written,
// whether it has unsaved changes, what its file looked like on disk, and whether recovery holds a
// snapshot of it. The text itself is in the window's editing control, reached through Text().
//
// The document table keeps one Document per slot for the whole run, so a pointer to one stays
// valid; when the slot's next window opens, the same object starts afresh and its listeners are
// dropped.
#include <optional>
#include <string>
#include <vector>

#include "common/encoding.h"
#include "core/documents/disk_state.h"
#include "core/seams/text_target.h"

namespace tessary {

class Document;
class DocumentWindow;

// Told after a document's path, encoding or changed flag has changed, on the thread that changed
// it. A listener stays registered until it removes itself or the document's window closes.
class DocumentListener {
public:
    virtual ~DocumentListener() = default;
    virtual void PathChanged(const Document& /*document*/) {}
    virtual void EncodingChanged(const Document& /*document*/) {}
    virtual void ChangedFlagChanged(const Document& /*document*/) {}
};

// A document's file as the document last read or wrote it.
struct DiskRecord {
    std::string path;  // the document's path then; a save under a new name records it afresh
    DiskState state;
};

inline constexpr char kUntitled[] = "Untitled";
// A caption whose first 8 characters are "Untitled" marks a document that has no file yet.
bool IsUntitledCaption(const std::string& caption);

class Document {
public:
    explicit Document(int slot) : slot_(slot) {}
    Document(const Document&) = delete;
    Document& operator=(const Document&) = delete;

    int Slot() const { return slot_; }
    // The slot's window has closed; the slot may be reused.
    bool Free() const { return free_; }

    // "Untitled", "Untitled:" and the slot number, or the full path of the document's file.
    const std::string& Path() const { return path_; }
    // False for a document that has no file yet ("Untitled...").
    bool HasFile() const { return !IsUntitledCaption(path_); }
    void SetPath(std::string path);

    // How the document's file is written; read from the file when it was opened.
    const DocumentEncoding& Encoding() const { return encoding_; }
    void SetEncoding(DocumentEncoding encoding);

    // The text has changed since the document was opened, created or saved, or something else a
    // save would write differently has (its encoding, a text restored from a snapshot). Every edit
    // of the text sets it, which also ends TextAsRead.
    bool Changed() const { return changed_; }
    // Set: a change that taking the edits back does not undo. Cleared: the text is now what was
    // saved or read.
    void SetChanged(bool changed);
    // Told by the editing control: its text was edited; or it has come back by Undo or Redo to
    // the text last saved or read, which is unchanged again unless something beyond the text
    // changed since.
    void TextEdited();
    void TextBackAtSavePoint();

    // The text is the file's as it was read (opened or reloaded), not edited since: a save writes
    // it back as it is, without the CR LF a save puts after a text that does not end a line.
    bool TextAsRead() const { return textAsRead_; }
    void SetTextAsRead(bool asRead);

    // A save has told the user once that the declared charset differs from the encoding.
    bool CharsetNoted() const { return charsetNoted_; }
    void SetCharsetNoted() { charsetNoted_ = true; }

    // Nothing for a document that has no file, or whose file was never read or written.
    const std::optional<DiskRecord>& Disk() const { return disk_; }
    void SetDisk(std::optional<DiskRecord> record) { disk_ = std::move(record); }

    // Recovery holds (or is writing) a snapshot of the document.
    bool Snapshotted() const { return snapshotted_; }
    void SetSnapshotted(bool kept) { snapshotted_ = kept; }

    DocumentWindow* Window() const { return window_; }
    // The editing control that holds the text; nullptr while the document has no window.
    TextTarget* Text() const;

    void AddListener(DocumentListener& listener);
    void RemoveListener(DocumentListener& listener);

    // --- the life of a slot's document
    // A new document in the slot under the path, every state afresh, before its window exists.
    void Open(std::string path);
    void SetWindow(DocumentWindow* window) { window_ = window; }
    // The window has closed: the slot is free; Changed keeps its value until the slot's reuse.
    void Retire();

private:
    friend class DocumentTable;
    template <class Fn>
    void Tell(Fn fn);

    int slot_;
    bool free_ = false;
    std::string path_;
    DocumentEncoding encoding_;
    bool changed_ = false;
    bool changedBeyondText_ = false;
    bool textAsRead_ = false;
    bool savedAsRead_ = false;  // TextAsRead when the text was last unchanged
    bool charsetNoted_ = false;
    std::optional<DiskRecord> disk_;
    bool snapshotted_ = false;
    DocumentWindow* window_ = nullptr;
    std::vector<DocumentListener*> listeners_;
};

}  // namespace tessary
