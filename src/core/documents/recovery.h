#pragma once
// Crash recovery for the editor: snapshots of documents with unsaved changes while the program
// runs, and at the next start the offer to restore those of a run that did not end normally.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/documents/snapshot_store.h"

namespace tessary {

class DiskChanges;
class Document;
class Prompts;

class Recovery {
public:
    // newDocument opens an empty document in a new window, as File › New does.
    Recovery(Prompts& prompts, DiskChanges& disk, std::function<Document&()> newDocument,
             std::string folder = RecoveryFolder());
    ~Recovery();  // a normal end removes this run's snapshots
    Recovery(const Recovery&) = delete;
    Recovery& operator=(const Recovery&) = delete;

    // Takes this run's lock; without it (no state folder) recovery is off for the run.
    void BeginRun();
    // Offers the snapshots of runs that did not end normally in one question.
    void OfferRestore();
    // Hands the document's text to the writing thread when it has unsaved changes. The text is
    // copied once here, so typing goes on while the copy is written.
    void Snapshot(Document& document);
    // The document was saved, reloaded or closed: its snapshot goes.
    void Forget(Document& document);
    void EndRun();

    SnapshotStore& Store() { return store_; }

private:
    void Restore(const tessary::Snapshot& s);
    Prompts& prompts_;
    DiskChanges& disk_;
    std::function<Document&()> newDocument_;
    SnapshotStore store_;
    std::shared_ptr<std::string> spare_;
};

// The question that offers snapshots, listing at most 15 of them by caption and time.
std::string RestoreQuestion(const std::vector<SnapshotInfo>& snapshots);

}  // namespace tessary
