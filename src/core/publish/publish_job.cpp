/*
 * Sends the project files that differ from what the publish record says was last sent to a target.
 * Publish sorts out refused, unreadable and unchanged files locally, connects only if some remain,
 * and compares those with the server. It then uploads each to a temporary name and moves it into
 * place. The record ties the runs together: it holds the local size, time and digest for finding
 * changes, and the remote size and time for noticing that someone else touched a file. Outcomes
 * collect in a PublishSummary, whose slots keep the order of the resolved entries, and go to the
 * progress object as they are settled.
 */
#include "core/publish/publish_job.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <set>

#include "core/documents/file_io.h"
#include "core/publish/publish_paths.h"
#include "core/publish/sha256.h"

namespace tessary::publish {
namespace {

constexpr std::size_t kReadPiece = 256 * 1024;
// Remote files named in the question about changed files; the rest are counted.
constexpr std::size_t kNamesInQuestion = 10;

// Whole seconds would miss a second edit within the same second. For example, 5 s and 20 ns become
// 5000000020.
std::int64_t Nanoseconds(const struct timespec& t) {
    return std::int64_t(t.tv_sec) * 1000000000 + t.tv_nsec;
}

// A local file as the upload reads it: its bytes hashed as they go, so the record holds the
// digest of exactly what was sent.
class FileSource : public UploadSource {
public:
    bool Open(const std::string& path) { return file_.Open(path); }
    long Read(char* into, std::size_t capacity) override {
        const ssize_t n = file_.Read(into, capacity);
        // Hashes the n bytes actually read, not the capacity, since a read may come back short;
        // end of file (0) and errors (negative) leave the hash alone.
        if (n > 0) hash_.Update(std::string_view(into, std::size_t(n)));
        return long(n);
    }
    std::string Error() const override { return file_.error(); }
    BoundedFile& File() { return file_; }
    std::string Digest() { return hash_.HexDigest(); }

private:
    BoundedFile file_;
    Sha256 hash_;
};

// The digest of a local file, or empty when it cannot be read (or the publish was cancelled).
std::string DigestOf(const std::string& path, const std::atomic<bool>& cancel) {
    // Reads through FileSource, so this digest is built the same way as the one recorded after an
    // upload and the two can be compared.
    FileSource source;
    if (!source.Open(path)) return {};
    std::string piece(kReadPiece, '\0');
    while (true) {
        if (cancel.load()) return {};
        const long n = source.Read(piece.data(), piece.size());
        if (n < 0) return {};
        if (n == 0) break;
    }
    return source.Digest();
}

// Gives a phrase that callers place after "not sent: " or "The publish stopped: ", hence no
// capital and no full stop. Faults without a case of their own show the bare message.
std::string Describe(const RemoteResult& r) {
    switch (r.Fault) {
        case RemoteFault::None:
            return {};
        case RemoteFault::NoSuchFile:
            return "the server has no such folder (" + r.Message + ")";
        case RemoteFault::PermissionDenied:
            return "the server denied permission (" + r.Message + ")";
        case RemoteFault::Failure:
            return "the server refused it (" + r.Message + ")";
        case RemoteFault::Unsupported:
            return "the server does not support it (" + r.Message + ")";
        case RemoteFault::Cancelled:
            return "cancelled before it was complete";
        default:
            return r.Message;
    }
}

// "/var/www/a.html" gives "/var/www", "/a.html" gives "/" and "a.html" gives ".".
std::string FolderOf(const std::string& remotePath) {
    const std::size_t slash = remotePath.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : remotePath.substr(0, slash);
}

// The brief reason put on each file when the connection fails; the long explanation goes once into
// the summary's Failure.
std::string ShortFailure(const RemoteResult& r, const HostKey& key) {
    switch (r.Fault) {
        case RemoteFault::HostKeyChanged:
            return "the server's host key has changed (" + key.Type + " " + key.Fingerprint + ")";
        case RemoteFault::HostKeyUnknown:
            return "the server's host key is not known (" + key.Type + " " + key.Fingerprint + ")";
        default:
            return r.Message;
    }
}

// The remote folder and those above it that may have to be made: "/var/www/site" gives
// "/var", "/var/www", "/var/www/site".
std::vector<std::string> FoldersOfRemoteFolder(const std::string& folder) {
    std::vector<std::string> out;
    // Starting at 1 skips the leading slash, and the step at folder.size() closes the last part.
    // Parts ending in a slash are dropped, so "/var/www/" gives "/var" and "/var/www" just once,
    // and "/" gives nothing. Parents come before their children, the order in which they have to
    // be made.
    for (std::size_t at = 1; at <= folder.size(); ++at) {
        if (at == folder.size() || folder[at] == '/') {
            std::string part = folder.substr(0, at);
            if (!part.empty() && part != "/" && part.back() != '/') out.push_back(part);
        }
    }
    return out;
}

}  // namespace

std::size_t PublishSummary::Count(FileOutcome outcome) const {
    std::size_t n = 0;
    for (const FileReport& f : Files) n += f.Outcome == outcome ? 1 : 0;
    return n;
}

// Files already up to date count as success, so a run that sends nothing can succeed. A single
// refused or unreplaced file makes it false even when Failure is empty.
bool PublishSummary::Succeeded() const {
    if (!Failure.empty() || Cancelled) return false;
    for (const FileReport& f : Files)
        if (f.Outcome != FileOutcome::Sent && f.Outcome != FileOutcome::Unchanged) return false;
    return true;
}

// The first three counts are shown even when zero, as in "3 sent, 10 unchanged, 0 failed."; the
// others appear only when there is something to count.
std::string PublishSummary::Counts() const {
    std::string s = std::to_string(Count(FileOutcome::Sent)) + " sent, " +
                    std::to_string(Count(FileOutcome::Unchanged)) + " unchanged, " +
                    std::to_string(Count(FileOutcome::Failed)) + " failed";
    // An entry leaving the remote folder is the project's fault, not the server's.
    if (const std::size_t n = Count(FileOutcome::Refused))
        s += ", " + std::to_string(n) + " refused";
    if (const std::size_t n = Count(FileOutcome::NotReplaced))
        s += ", " + std::to_string(n) + " changed on the server and left as they are";
    if (const std::size_t n = Count(FileOutcome::NotSent))
        s += ", " + std::to_string(n) + " not sent";
    return s + ".";
}

std::string UnknownHostQuestion(const HostKey& key) {
    return "The server " + key.Host + " is not known yet: its host key is not in " +
           key.KnownHostsFile + ".\n\nIts " + key.Type + " key has the fingerprint\n" +
           key.Fingerprint +
           "\n\nCompare it with the fingerprint the server's administrator gives you. Trust this "
           "server, remember its key and publish?";
}

std::string ChangedHostKeyMessage(const HostKey& key) {
    return "The host key of the server " + key.Host + " has changed: it now shows the " + key.Type +
           " key " + key.Fingerprint + ", which is not the key " + key.KnownHostsFile +
           " holds for it.\n\nSomeone may be listening in on the connection, or the server's "
           "key was replaced. Nothing was published.\n\nIf the server's administrator confirms "
           "the new key, remove the old one (ssh-keygen -R \"" +
           key.Host + "\") and publish again.";
}

std::string UnknownHostRefusal(const HostKey& key) {
    return "the host key of the server " + key.Host + " is not in " + key.KnownHostsFile +
           " (its " + key.Type + " key has the fingerprint " + key.Fingerprint +
           "); nothing was published. Check the fingerprint with the server's administrator and "
           "add the key to known_hosts (connect once with ssh, or publish from the editor), then "
           "publish again";
}

// With null prompts nothing is asked and the cautious answer is taken. Trouble with one file does
// not stop the others; cancelling, a failed connection or comparison, and a connection lost midway
// do.
PublishSummary Publish(const PublishRequest& request, RemoteConnector& connector, Prompts* prompts,
                       PublishProgress& progress, const std::atomic<bool>& cancel) {
    PublishSummary sum;
    const PublishTarget& target = request.Target;
    const std::vector<ProjectFile> files =
        ResolveProjectEntries(request.ProjectFolder, request.Entries);
    // Slot i of sum.Files belongs to files[i]. Pending keeps that index, so a file's report is
    // found again after the list has been filtered.
    sum.Files.resize(files.size());
    // Settles a file and reports it. Each path through the function calls this once per file, or
    // the progress lines would repeat or lack one.
    auto finish = [&](std::size_t i, FileOutcome outcome, std::string reason = {}) {
        sum.Files[i].Outcome = outcome;
        sum.Files[i].Reason = std::move(reason);
        progress.FileDone(sum.Files[i]);
    };

    std::string problem;
    PublishRecord record = PublishRecord::Load(request.RecordPath.empty()
                                                   ? PublishRecordPath(request.ProjectFile, target)
                                                   : request.RecordPath,
                                               request.ProjectFile, TargetUrl(target), &problem);
    sum.RecordProblem = problem;
    bool recordChanged = false;
    // A record that cannot be written does not stop the publish; it only costs repeated work next
    // time. The first problem is kept, as later ones would overwrite the cause.
    auto note = [&](const std::string& name, const SentFile& f) {
        recordChanged = true;
        if (std::string failure = record.Note(name, f);
            !failure.empty() && sum.RecordProblem.empty())
            sum.RecordProblem = "The publish record " + record.Path() + " cannot be written (" +
                                failure + "): the next publish may send these files again.";
    };

    // What is to go: the files that differ from what was last sent.
    struct Pending {
        std::size_t index;
        struct stat local;
        std::string remotePath;
        RemoteFile remote;
    };
    std::vector<Pending> pending;
    progress.Stage("Looking for changed files");
    for (std::size_t i = 0; i < files.size(); ++i) {
        const ProjectFile& f = files[i];
        FileReport& r = sum.Files[i];
        // A refused entry has no usable relative path, so it is shown by its original text. For
        // the others Name is the relative path, which is also the record's key and is used for
        // that further down.
        r.Name = f.Refusal.empty() ? f.RelativePath : f.Entry;
        r.LocalPath = f.Refusal.empty() ? f.LocalPath : std::string();
        if (!f.Refusal.empty()) {
            finish(i, FileOutcome::Refused, "not published: " + f.Refusal);
            continue;
        }
        // stat follows symbolic links, so a link to a regular file is published as that file.
        struct stat st {};
        if (::stat(f.LocalPath.c_str(), &st) != 0) {
            finish(i, FileOutcome::Failed,
                   errno == ENOENT ? std::string("there is no such file")
                                   : "it cannot be read: " + std::string(std::strerror(errno)));
            continue;
        }
        if (!S_ISREG(st.st_mode)) {
            finish(i, FileOutcome::Failed, "it is not a regular file");
            continue;
        }
        r.Bytes = std::uint64_t(st.st_size);
        const SentFile* sent = record.Find(f.RelativePath);
        // Size and time both matching the record settle it without opening the file, which keeps a
        // publish of a large, mostly unchanged project quick.
        if (sent && sent->Size == std::uint64_t(st.st_size) &&
            sent->ModifiedNs == Nanoseconds(st.st_mtim)) {
            finish(i, FileOutcome::Unchanged);
            continue;
        }
        // Only an equal size is worth hashing: a different size already proves the content
        // changed. If the digest cannot be had, DigestOf gives an empty string, and the file goes
        // on to the upload, where the read error is reported.
        if (sent && sent->Size == std::uint64_t(st.st_size)) {
            // Touched but perhaps not changed: the content decides.
            if (DigestOf(f.LocalPath, cancel) == sent->Sha256) {
                // Copies the old entry and alters just the local time. The remote size and time
                // must survive for the comparison with the server, and the new time lets the next
                // publish skip the hashing.
                SentFile again = *sent;
                again.ModifiedNs = Nanoseconds(st.st_mtim);
                note(f.RelativePath, again);
                finish(i, FileOutcome::Unchanged);
                continue;
            }
        }
        pending.push_back({i, st, RemotePath(target.Folder, f.RelativePath), {}});
    }
    // Run on each way out, but does nothing when no entry was noted, so an idle publish does not
    // rewrite the record.
    auto compact = [&] {
        if (!recordChanged) return;
        if (std::string failure = record.Compact(); !failure.empty() && sum.RecordProblem.empty())
            sum.RecordProblem = "The publish record " + record.Path() + " cannot be written (" +
                                failure + "): the next publish may send these files again.";
    };
    // Settles the pending files from position from onwards with one outcome; the position counts
    // in pending, not in files.
    auto endAll = [&](std::size_t from, FileOutcome outcome, const std::string& reason) {
        for (std::size_t k = from; k < pending.size(); ++k)
            finish(pending[k].index, outcome, reason);
    };
    // Cancelling makes DigestOf return empty, which can put unchanged files into pending. Stopping
    // here keeps them from being taken for changed ones.
    if (cancel.load()) {
        sum.Cancelled = true;
        endAll(0, FileOutcome::NotSent, "cancelled");
        compact();
        return sum;
    }
    // With nothing to send there is no connection, and so no login and no host key question.
    if (pending.empty()) {
        compact();
        return sum;
    }

    progress.Stage("Connecting to " + TargetName(target));
    ConnectRequest connect;
    connect.Target = target;
    connect.Password = request.Password;
    connect.Passphrase = request.Passphrase;
    connect.Cancel = &cancel;
    // Trust is set only when someone can be asked. The lambda holds the prompts pointer, which
    // must outlive the connection attempt.
    if (prompts)
        connect.Trust = [prompts](const HostKey& key) {
            return prompts->Message(UnknownHostQuestion(key), kAppTitle, MsgIcon::Question,
                                    MsgButtons::YesNo) == MsgAnswer::Yes;
        };
    RemoteResult failure;
    // Connect also fills sum.Key, which the host key messages below quote.
    std::unique_ptr<RemoteSite> site = connector.Connect(connect, failure, sum.Key);
    if (!site) {
        sum.FailureFault = failure.Fault;
        if (failure.Fault == RemoteFault::HostKeyChanged)
            sum.Failure = ChangedHostKeyMessage(sum.Key);
        else if (failure.Fault == RemoteFault::HostKeyUnknown)
            sum.Failure =
                prompts ? "The server " + sum.Key.Host + " was not trusted: nothing was published."
                        : UnknownHostRefusal(sum.Key);
        else
            sum.Failure = "Nothing was published: " + failure.Message + ".";
        endAll(0, FileOutcome::Failed, "not sent: " + ShortFailure(failure, sum.Key));
        compact();
        return sum;
    }
    sum.LoggedIn = true;

    progress.Stage("Comparing with the server");
    std::vector<std::string> paths;
    // Order matters: there[k] is read as the answer for pending[k], and there.back() as the one
    // for the remote folder, so that folder has to be added last.
    for (const Pending& p : pending) paths.push_back(p.remotePath);
    const std::vector<std::string> baseFolders = FoldersOfRemoteFolder(target.Folder);
    if (!baseFolders.empty()) paths.push_back(baseFolders.back());
    std::vector<RemoteFile> there;
    if (RemoteResult r = site->Stat(paths, there); !r.Ok()) {
        sum.Failure = "The publish stopped: " + Describe(r) + ".";
        sum.FailureFault = r.Fault;
        sum.Cancelled = r.Fault == RemoteFault::Cancelled;
        endAll(0, r.Fault == RemoteFault::Cancelled ? FileOutcome::NotSent : FileOutcome::Failed,
               "not sent: " + Describe(r));
        compact();
        return sum;
    }
    std::set<std::string> folders;
    // If the remote folder exists, those above it exist too, so one answer marks the whole chain
    // as made and spares a request for each.
    if (!baseFolders.empty() && there.back().Exists && there.back().Folder)
        folders.insert(baseFolders.begin(), baseFolders.end());

    // A remote file that is not as this user's last upload left it was changed by someone else:
    // it is replaced only when the user says so.
    std::vector<Pending> go;
    std::vector<std::size_t> changed;
    for (std::size_t k = 0; k < pending.size(); ++k) {
        Pending& p = pending[k];
        p.remote = there[k];
        // Pending files were not refused, so Name is the relative path the record is keyed by.
        const SentFile* sent = record.Find(sum.Files[p.index].Name);
        if (p.remote.Exists && p.remote.Folder) {
            finish(p.index, FileOutcome::Failed, "a folder of that name is on the server");
            continue;
        }
        // Counts as changed when there is no record of sending it, or when its size or time is not
        // what the last upload left. With 500 bytes recorded and 512 on the server, for example,
        // it is held back for the question. A file missing on the server is sent without asking.
        if (p.remote.Exists && (!sent || p.remote.Size != sent->RemoteSize ||
                                p.remote.Modified != sent->RemoteModified))
            changed.push_back(k);
    }
    bool replaceChanged = request.ReplaceChanged;
    if (!changed.empty() && !replaceChanged && prompts) {
        std::string names;
        // With 12 changed files the question lists 10 and adds "and 2 more", which keeps the
        // message box to a readable height.
        for (std::size_t n = 0; n < changed.size() && n < kNamesInQuestion; ++n)
            names += "    " + sum.Files[pending[changed[n]].index].Name + "\n";
        if (changed.size() > kNamesInQuestion)
            names += "    and " + std::to_string(changed.size() - kNamesInQuestion) + " more\n";
        const std::string question =
            std::string(changed.size() == 1 ? "This file" : "These files") + " on the server " +
            (changed.size() == 1 ? "was" : "were") +
            " changed since the last publish from here, or put there another way:\n\n" + names +
            "\nReplace " + (changed.size() == 1 ? "it" : "them") +
            " with the project's files? No leaves them as they are.";
        replaceChanged = prompts->Message(question, kAppTitle, MsgIcon::Exclamation,
                                          MsgButtons::YesNo) == MsgAnswer::Yes;
    }
    // Holds positions in pending. It stays empty when replacing was allowed, so the loop below
    // then lets the changed files through.
    std::set<std::size_t> left;
    if (!replaceChanged) left.insert(changed.begin(), changed.end());
    std::uint64_t totalBytes = 0;
    for (std::size_t k = 0; k < pending.size(); ++k) {
        const Pending& p = pending[k];
        // Already settled as Failed in the loop above; finishing it again would report it twice.
        if (p.remote.Exists && p.remote.Folder) continue;
        if (left.count(k)) {
            finish(p.index, FileOutcome::NotReplaced,
                   "it was changed on the server since the last publish from here (or put there "
                   "another way): left as it is");
            continue;
        }
        go.push_back(p);
        totalBytes += std::uint64_t(p.local.st_size);
    }
    // The plan counts only what will really be sent, after held-back files have dropped out.
    progress.Planned(go.size(), totalBytes);

    std::uint64_t doneBytes = 0;
    for (std::size_t k = 0; k < go.size(); ++k) {
        const Pending& p = go[k];
        FileReport& report = sum.Files[p.index];
        const ProjectFile& f = files[p.index];
        // Checked before each file, so cancelling between two uploads leaves the finished ones in
        // place and marks this file and the rest NotSent.
        if (cancel.load()) {
            sum.Cancelled = true;
            for (std::size_t j = k; j < go.size(); ++j)
                finish(go[j].index, FileOutcome::NotSent, "cancelled");
            break;
        }
        progress.FileStarted(report.Name, report.Bytes);
        RemoteResult r;
        // The remote folder's own chain goes first, because the folders of the file lie inside it.
        std::vector<std::string> needed = baseFolders;
        for (const std::string& folder : RemoteFoldersFor(target.Folder, f.RelativePath))
            needed.push_back(folder);
        for (const std::string& folder : needed) {
            // The set remembers folders known to exist across files, so ten files in one folder
            // ask for it once. A folder is added only after it was made, so a failed one is tried
            // again for the next file.
            if (folders.count(folder)) continue;
            r = site->MakeFolder(folder);
            if (!r.Ok()) {
                // The message is built before the fault is altered, because Describe words it by
                // the fault. Faults for which Ends() holds keep their kind for the checks below;
                // the rest become a plain Failure of this file.
                r.Message = "its folder " + folder + " could not be made: " + Describe(r);
                r.Fault = r.Ends() ? r.Fault : RemoteFault::Failure;
                break;
            }
            folders.insert(folder);
        }
        // The upload goes to a temporary name and Replace moves it over the real one, so visitors
        // do not get a half-written page and a broken upload leaves the old file standing.
        const std::string temp = RemoteTemporaryPath(p.remotePath);
        FileSource source;
        RemoteFile written;
        bool wroteTemp = false;
        // If a folder could not be made, neither branch runs and r carries that error down to the
        // reporting below.
        if (r.Ok() && !source.Open(f.LocalPath))
            r = {RemoteFault::Failure, "it cannot be read: " + source.Error()};
        else if (r.Ok()) {
            // A replaced file keeps the permissions it has on the server. A new one takes the
            // local permission bits without the file type: 0100644 becomes 0644.
            const std::uint32_t mode =
                p.remote.Exists ? p.remote.Permissions : std::uint32_t(p.local.st_mode & 0777);
            // Set before the call, since a Write that fails may still have left part of the file
            // behind.
            wroteTemp = true;
            // The callback's n counts bytes of this file; adding doneBytes gives the progress over
            // the whole publish.
            r = site->Write(
                temp, mode, source, [&](std::uint64_t n) { progress.Bytes(n, doneBytes + n); },
                written);
            // Has to come before Replace: a file edited during the upload may have gone out as a
            // mix of old and new bytes, and here that copy is still only the temporary one.
            if (r.Ok() && !source.File().Unchanged())
                r = {RemoteFault::Failure,
                     "it changed while it was being sent: it goes at the next publish"};
            if (r.Ok()) r = site->Replace(temp, p.remotePath);
        }
        if (r.Ok()) {
            doneBytes += report.Bytes;
            // Taken from the opened source rather than the first scan, so that size and time
            // belong to the bytes that were hashed. written describes the temporary file, so the
            // next comparison relies on Replace keeping its size and time.
            const struct stat& st = source.File().Status();
            note(f.RelativePath, {std::uint64_t(st.st_size), Nanoseconds(st.st_mtim),
                                  source.Digest(), written.Size, written.Modified});
            finish(p.index, FileOutcome::Sent);
            continue;
        }
        // The old file stays in place; the half-written one goes where the connection allows.
        const bool connectionGone =
            r.Fault == RemoteFault::ConnectionLost || r.Fault == RemoteFault::Timeout;
        // With the connection gone there is nobody to ask, so the temporary file stays. The result
        // of Remove is not checked: the upload's own error is the one to report.
        if (wroteTemp && !connectionGone) site->Remove(temp);
        // A plain Failure does not say why, so the free space is asked for. The temporary file was
        // removed just before, hence the comparison with the whole size plus 64 KiB: a file of
        // 1000000 bytes with 1040000 free is below 1065536 and is reported as a full disk.
        if (r.Fault == RemoteFault::Failure && wroteTemp) {
            const std::optional<std::uint64_t> free = site->FreeSpace(FolderOf(p.remotePath));
            if (free && *free < report.Bytes + 64 * 1024)
                r = {RemoteFault::DiskFull,
                     "the server's disk is full (" + std::to_string(*free) + " bytes free)"};
        }
        // The current file has not been settled yet, so the loop starts at k and marks it NotSent
        // rather than Failed.
        if (r.Fault == RemoteFault::Cancelled) {
            sum.Cancelled = true;
            for (std::size_t j = k; j < go.size(); ++j)
                finish(go[j].index, FileOutcome::NotSent, "cancelled");
            break;
        }
        // For faults other than a lost connection or a timeout the loop goes on with the next
        // file.
        finish(p.index, FileOutcome::Failed, "not sent: " + Describe(r));
        if (connectionGone) {
            sum.Failure = "The publish stopped: " + r.Message +
                          ". What was not sent goes at the next publish.";
            sum.FailureFault = r.Fault;
            // Starts at k + 1 because the current file was just settled as Failed. The rest get no
            // record entry, so the next publish picks them up.
            for (std::size_t j = k + 1; j < go.size(); ++j)
                finish(go[j].index, FileOutcome::NotSent, "not sent: " + r.Message);
            break;
        }
    }
    compact();
    return sum;
}

}  // namespace tessary::publish
