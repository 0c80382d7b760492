#pragma once
// Crash recovery for the editor: snapshots of documents with unsaved changes while the program
// runs, and at the next start the offer to restore those of a run that did not end normally.
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/documents/snapshot_store.h"

namespace tessary {

class DiskChanges;
class Document;
class Prompts;

// When a changed document's snapshot is taken: after a pause in typing, and while typing goes on
// at the latest this long after the first change that no snapshot holds. Each snapshot copies the
// whole text on the typing thread, so a big document is copied less often.
struct SnapshotTiming {
    int PauseMs = 2000;
    int LongestMs = 5000;
    int LongestForBigMs = 30000;
    std::size_t BigFrom = std::size_t(8) << 20;  // bytes of text
    int LongestWaitMs(std::size_t textBytes) const {
        return textBytes < BigFrom ? LongestMs : LongestForBigMs;
    }
};

class Recovery {
public:
    // newDocument opens an empty document in a new window, as File › New does.
    Recovery(Prompts& prompts, DiskChanges& disk, std::function<Document&()> newDocument,
             std::string folder = RecoveryFolder());
    ~Recovery();  // a normal end removes this run's snapshots
    Recovery(const Recovery&) = delete;
    Recovery& operator=(const Recovery&) = delete;

    SnapshotTiming Timing;

    // Takes this run's lock; without it (the folder cannot be made or written) the next snapshot
    // tries again.
    void BeginRun();
    // Offers the snapshots of runs that did not end normally in one question.
    void OfferRestore();
    // Hands the document's text to the writing thread when it has unsaved changes. The text is
    // copied once here, so typing goes on while the copy is written.
    void Snapshot(Document& document);
    // The document was saved, reloaded or closed: its snapshot goes.
    void Forget(Document& document);
    void EndRun();

    // Says once that snapshots cannot be kept (naming the folder and the reason), and once when
    // they can again; nothing while that stays as it was told.
    void TellHealth();
    // Called on the writing thread when a snapshot's write fails, or works after a failure: the
    // program runs TellHealth on its own thread in answer. It must not call the recovery.
    void OnHealthChanged(std::function<void()> wake) { store_.OnFailureChanged(std::move(wake)); }

    SnapshotStore& Store() { return store_; }

private:
    void Restore(const tessary::Snapshot& s);
    Prompts& prompts_;
    DiskChanges& disk_;
    std::function<Document&()> newDocument_;
    SnapshotStore store_;
    std::shared_ptr<std::string> spare_;
    bool toldFailing_ = false;
};

// What TellHealth says.
std::string SnapshotFailureMessage(const std::string& folder, const std::string& reason);
std::string SnapshotsWorkAgainMessage(const std::string& folder);

// The question that offers snapshots, listing at most 15 of them by caption and time.
std::string RestoreQuestion(const std::vector<SnapshotInfo>& snapshots);

}  // namespace tessary
