#pragma once
// Notices when a document's file changes or disappears on disk behind the editor's back, and asks
// what to do: reload (one undoable step) or keep what is in the window. A window without changes of
// its own is reloaded at once, since nothing of the user's can be lost.
#include <functional>
#include <string>

#include "core/documents/disk_state.h"

namespace tessary {

class Document;
class DocumentTable;
class Prompts;
class Ui;

class DiskChanges {
public:
    DiskChanges(DocumentTable& documents, Prompts& prompts, Ui& ui)
        : documents_(documents), prompts_(prompts), ui_(ui) {}

    // The program's file-system watch: told to watch (true) or drop (false) a path.
    std::function<void(const std::string& path, bool watch)> Watch;
    // The document's text was read again from its file.
    std::function<void(Document& document)> Reloaded;

    // The document's text now matches the file at its path (opened, saved or reloaded).
    void Record(Document& document);
    // A restored document: its text was based on the file at its path as it stood then.
    void RecordAs(Document& document, const DiskState& state);
    void Forget(Document& document);

    // Compares the document's file with its record and acts (window activation, a file-system
    // event).
    void Check(Document& document);
    // Every document showing the file at path.
    void CheckPath(const std::string& path);
    // Before a save to path: false when the file was changed outside and the user declined to
    // overwrite it.
    bool MaySave(Document& document, const std::string& path);

private:
    void Reload(Document& document);
    bool PathInUse(const std::string& path, const Document* except) const;

    DocumentTable& documents_;
    Prompts& prompts_;
    Ui& ui_;
    bool asking_ = false;  // a question is on screen: activation and watch events wait for it
};

}  // namespace tessary
