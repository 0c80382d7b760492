#pragma once
// One publish: the project's files compared with the record of what was last sent, the changed
// ones uploaded over a RemoteConnector (each written under a temporary name in its remote folder
// and then put in place of the old one in one step), and a report of every file.
//
// It runs on any thread: it tells its progress as it goes and asks (an unknown host key, remote
// files changed by someone else) through Prompts, which the caller makes safe to call from there.
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "core/publish/publish_record.h"
#include "core/publish/publish_target.h"
#include "core/publish/remote_site.h"
#include "core/seams/prompts.h"

namespace tessary::publish {

struct PublishRequest {
    std::string ProjectFile;           // absolute: it names the publish record
    std::string ProjectFolder;         // absolute: what is published lies below it
    std::vector<std::string> Entries;  // the files to publish, as the project lists them
    PublishTarget Target;
    std::string Password;    // Login::Password
    std::string Passphrase;  // Login::KeyFile with an encrypted key
    // Remote files that changed since they were last sent from here are replaced without asking
    // (the command line's --overwrite-changed; otherwise asked, or refused without Prompts).
    bool ReplaceChanged = false;
    // Where the record is; empty: PublishRecordPath().
    std::string RecordPath;
};

enum class FileOutcome {
    Sent,
    Unchanged,  // the same as when it was last sent: skipped
    Refused,    // its entry would leave the remote folder
    Failed,
    NotReplaced,  // changed on the server by someone else: left as it is
    NotSent,      // the publish ended (cancelled, connection lost) before its turn
};

struct FileReport {
    std::string Name;       // the path below the project folder, or the entry as listed
    std::string LocalPath;  // empty for a refused entry
    FileOutcome Outcome = FileOutcome::NotSent;
    std::string Reason;  // why it was not sent
    std::uint64_t Bytes = 0;
};

// Told as the publish goes, on the thread that runs it.
class PublishProgress {
public:
    virtual ~PublishProgress() = default;
    // What the publish is doing ("Connecting to ...").
    virtual void Stage(const std::string& /*text*/) {}
    // The files that will be sent and their bytes, once known.
    virtual void Planned(std::size_t /*files*/, std::uint64_t /*bytes*/) {}
    virtual void FileStarted(const std::string& /*name*/, std::uint64_t /*size*/) {}
    // Bytes of the current file the server has confirmed, and of all files.
    virtual void Bytes(std::uint64_t /*file*/, std::uint64_t /*total*/) {}
    virtual void FileDone(const FileReport& /*report*/) {}
};

struct PublishSummary {
    std::vector<FileReport> Files;
    // What ended the publish for all files (no connection, a host key refused...); empty when
    // each file had its turn.
    std::string Failure;
    RemoteFault FailureFault = RemoteFault::None;
    HostKey Key;  // the server's, when the connection got that far
    bool LoggedIn = false;
    bool Cancelled = false;
    std::string RecordProblem;  // the record could not be read or written

    std::size_t Count(FileOutcome outcome) const;
    // Every file sent or unchanged, nothing refused or failed.
    bool Succeeded() const;
    // "3 sent, 997 unchanged, 1 failed, 1 refused."
    std::string Counts() const;
};

// The messages of the host key checks, shown to the user.
std::string UnknownHostQuestion(const HostKey& key);
std::string ChangedHostKeyMessage(const HostKey& key);
std::string UnknownHostRefusal(const HostKey& key);

// prompts: nullptr never asks (an unknown host key and remote files changed by someone else are
// refused).
PublishSummary Publish(const PublishRequest& request, RemoteConnector& connector, Prompts* prompts,
                       PublishProgress& progress, const std::atomic<bool>& cancel);

}  // namespace tessary::publish
