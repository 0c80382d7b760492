#pragma once
// Crash-recovery snapshots: the text of a document with unsaved changes, kept in the user's state
// folder until it is saved, closed or the program ends normally.
//
// Files in the folder, for a run <run> (the process id and its start time):
//   <run>.lock               held with flock() while the run lives; a dead run's lock is free
//   <run>.<slot>.snapshot    one document's snapshot, written as <name>.tmp and renamed
// A snapshot belongs to a run that did not end normally when its run's lock is missing or free.
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "core/documents/disk_state.h"

namespace tessary {

inline constexpr char kSnapshotEncoding[] = "windows-1252";

struct SnapshotInfo {
    std::string caption;                       // the file's path, or "Untitled..." for none
    std::string encoding = kSnapshotEncoding;  // how the file is to be written; the text is UTF-8
    std::string time;                          // when it was taken, "2026-12-20T10:54:20Z"
    std::optional<DiskState> disk;             // the file as the window last read or wrote it
};

struct Snapshot {
    SnapshotInfo info;
    std::string text;  // the editor's text, UTF-8
};

// The header in front of a snapshot's text; the text follows it unchanged.
std::string FormatSnapshotHeader(const SnapshotInfo& info, std::size_t textLength);
// A whole snapshot file; nothing for a file that is not one or is cut short.
std::optional<Snapshot> ParseSnapshot(std::string_view bytes);

// $XDG_STATE_HOME/32tesv2/recovery, with ~/.local/state where it is unset or not absolute.
std::string RecoveryFolder(const char* xdgStateHome, const char* home);
std::string RecoveryFolder();  // from the environment

// The current time as snapshots record it (UTC).
std::string SnapshotTime();

class SnapshotStore {
public:
    explicit SnapshotStore(std::string folder);
    ~SnapshotStore();  // finishes what is queued; the run's files stay unless EndRun removed them
    SnapshotStore(const SnapshotStore&) = delete;
    SnapshotStore& operator=(const SnapshotStore&) = delete;

    const std::string& Folder() const { return folder_; }
    // Makes the folder (mode 0700) and takes this run's lock; false when that fails (Failure()
    // says why).
    bool BeginRun();
    bool Running() const { return lockFd_ >= 0; }

    // Queued for the writing thread; a newer job for a slot replaces one not yet started.
    void Write(int slot, std::string header, std::shared_ptr<const std::string> text);
    void Remove(int slot);
    // Waits until every queued job is done.
    void Flush();
    // A normal end: waits, then removes this run's snapshots and its lock.
    void EndRun();

    std::string SnapshotPath(int slot) const;
    // Snapshots of runs that did not end normally, sorted by name.
    std::vector<std::string> OrphanSnapshots() const;
    // Removes the files, then the temporary files and locks of dead runs that have no snapshot
    // left.
    void RemoveOrphans(const std::vector<std::string>& paths);

    // Why snapshots cannot be kept: the system's description of what failed in the last write
    // (or in BeginRun, until a write works); "" while they can.
    std::string Failure() const;
    // Called on the writing thread, with the store's lock held, when a write finds Failure()
    // changed (it must not call the store). BeginRun's failure is its caller's to tell.
    void OnFailureChanged(std::function<void()> hook);

private:
    struct Job {
        bool remove = false;
        std::string header;
        std::shared_ptr<const std::string> text;
    };
    void Enqueue(int slot, Job job);
    void Work();
    bool FailBegin(int err);
    void SetFailureLocked(std::string reason, bool wake);
    bool RunAlive(const std::string& run) const;

    std::string folder_, run_;
    int lockFd_ = -1;
    mutable std::mutex mutex_;
    std::condition_variable wake_, idle_;
    std::deque<int> order_;
    std::map<int, Job> pending_;
    bool busy_ = false, stop_ = false;
    std::string failure_;
    std::function<void()> failureChanged_;
    std::thread worker_;
};

// Writes header and text as the file's content through a temporary file beside it (mode 0600,
// flushed to disk, then renamed). Returns "" or the description of what failed.
std::string WriteSnapshotFile(const std::string& path, std::string_view header,
                              std::string_view text);

}  // namespace tessary
