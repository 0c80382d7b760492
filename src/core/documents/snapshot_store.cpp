/*
 * Keeps crash-recovery copies of text on disk and tells a live run's files from those a dead run
 * left behind. Callers queue work per slot under a mutex, and one worker thread takes it out in
 * order and does the slow disk writes with the mutex released. BeginRun has to succeed first,
 * because jobs are dropped while no run lock is held. That same lock is what other instances probe
 * to decide whether a run's snapshots are orphans. Failures of the worker's writes come back
 * through a stored reason and a hook rather than a return value.
 */
#include "core/documents/snapshot_store.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <set>

#include "common/file_system.h"
#include "common/line_values.h"

namespace tessary {
namespace {

constexpr std::string_view kMagic = "Tessary recovery snapshot\n";
constexpr std::string_view kSnapshotSuffix = ".snapshot";
// A half-written file ends in this and so does not end in kSnapshotSuffix, which keeps it from
// being listed as a snapshot. It must stay equal to kSnapshotSuffix plus the ".tmp" that
// WriteSnapshotFile adds.
constexpr std::string_view kTempSuffix = ".snapshot.tmp";
constexpr std::string_view kLockSuffix = ".lock";

bool EndsWith(std::string_view s, std::string_view end) {
    return s.size() >= end.size() && s.substr(s.size() - end.size()) == end;
}

// Cuts at the first dot, so "4242-1f.3.snapshot" and "4242-1f.lock" both give "4242-1f". A name
// without a dot comes back whole.
std::string RunOf(std::string_view name) {
    return std::string(name.substr(0, name.find('.')));
}

std::string Describe(int err) {
    return std::strerror(err);
}

// write() may take fewer bytes than asked, so the loop drops what was accepted and goes on with
// the rest. A call interrupted by a signal is repeated; any other error ends it with err set.
bool WriteAll(int fd, std::string_view bytes, int& err) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            err = errno;
            return false;
        }
        bytes.remove_prefix(std::size_t(n));
    }
    return true;
}

}  // namespace

// The length counts bytes, not characters, and lets ParseSnapshot detect a cut file. The second
// newline after it makes the empty line that ends the header.
std::string FormatSnapshotHeader(const SnapshotInfo& info, std::size_t textLength) {
    std::string h(kMagic);
    h += "caption: " + EscapeLineValue(info.caption) + "\n";
    h += "encoding: " + EscapeLineValue(info.encoding) + "\n";
    h += "time: " + EscapeLineValue(info.time) + "\n";
    if (info.disk) h += "disk: " + FormatDiskState(*info.disk) + "\n";
    h += "length: " + std::to_string(textLength) + "\n\n";
    return h;
}

std::optional<Snapshot> ParseSnapshot(std::string_view bytes) {
    if (bytes.substr(0, kMagic.size()) != kMagic) return std::nullopt;
    bytes.remove_prefix(kMagic.size());
    Snapshot s;
    bool haveCaption = false, haveLength = false;
    std::uint64_t length = 0;
    for (;;) {
        const std::size_t nl = bytes.find('\n');
        if (nl == std::string_view::npos) return std::nullopt;
        const std::string_view line = bytes.substr(0, nl);
        bytes.remove_prefix(nl + 1);
        if (line.empty()) break;
        // Splits at the first ": " only, so a value may hold one too: "caption: /a: b" gives the
        // key "caption" and the value "/a: b".
        const std::size_t colon = line.find(": ");
        if (colon == std::string_view::npos) return std::nullopt;
        const std::string_view key = line.substr(0, colon);
        const std::string value = UnescapeLineValue(line.substr(colon + 2));
        if (key == "caption") {
            s.info.caption = value;
            haveCaption = true;
        } else if (key == "encoding") {
            s.info.encoding = value;
        } else if (key == "time") {
            s.info.time = value;
        } else if (key == "disk") {
            DiskState d;
            if (!ParseDiskState(value, d)) return std::nullopt;
            s.info.disk = d;
        } else if (key == "length") {
            char* end = nullptr;
            length = std::strtoull(value.c_str(), &end, 10);
            if (value.empty() || *end) return std::nullopt;
            haveLength = true;
        }
        // Unknown keys come from a later version; they are skipped.
    }
    // By now bytes holds just what follows the empty line. A header saying 500 with 480 bytes
    // behind it is refused, and so is one with extra bytes; encoding, time and disk may be absent.
    if (!haveCaption || !haveLength || length != bytes.size()) return std::nullopt;
    s.text = std::string(bytes);
    return s;
}

std::string RecoveryFolder(const char* xdgStateHome, const char* home) {
    std::string base;
    if (xdgStateHome && xdgStateHome[0] == '/')
        base = xdgStateHome;
    else
        base = std::string(home ? home : "") + "/.local/state";
    return base + "/32tesv2/recovery";
}

std::string RecoveryFolder() {
    return RecoveryFolder(std::getenv("XDG_STATE_HOME"), std::getenv("HOME"));
}

std::string SnapshotTime() {
    const std::time_t t = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm tm{};
    ::gmtime_r(&t, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%SZ", &tm);
    return buf;
}

// The old snapshot stays in place until the rename swaps in the complete new one, so a failure at
// any earlier step costs only the temporary file. After the first failure the remaining steps are
// skipped and err keeps that first cause.
std::string WriteSnapshotFile(const std::string& path, std::string_view header,
                              std::string_view text) {
    const std::string temp = path + ".tmp";
    const int fd =
        ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return Describe(errno);
    int err = 0;
    // The mode given to open() counts only when the file is created; a leftover temporary file
    // would keep its old one. The comma expression stores errno and yields false.
    bool ok = ::fchmod(fd, 0600) == 0 || (err = errno, false);
    ok = ok && WriteAll(fd, header, err) && WriteAll(fd, text, err);
    // The data must reach the disk before the rename, or a power loss could leave the final name
    // on a file with missing content.
    if (ok && ::fdatasync(fd) != 0) ok = (err = errno, false);
    if (::close(fd) != 0 && ok) ok = (err = errno, false);
    if (ok && ::rename(temp.c_str(), path.c_str()) != 0) ok = (err = errno, false);
    if (!ok) {
        ::unlink(temp.c_str());
        return Describe(err);
    }
    return {};
}

// The process id alone can be reused after a crash, so clock bits are mixed in to keep a new run
// from taking a dead run's file names. The result has no dot, which RunOf relies on.
SnapshotStore::SnapshotStore(std::string folder) : folder_(std::move(folder)) {
    const auto now = std::chrono::steady_clock::now().time_since_epoch().count() ^
                     std::chrono::system_clock::now().time_since_epoch().count();
    char buf[64];
    std::snprintf(buf, sizeof buf, "%ld-%llx", long(::getpid()),
                  static_cast<unsigned long long>(now));
    run_ = buf;
}

SnapshotStore::~SnapshotStore() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    if (worker_.joinable()) worker_.join();
    if (lockFd_ >= 0) ::close(lockFd_);
}

bool SnapshotStore::BeginRun() {
    if (Running()) return true;
    // Each level is made on its own, so the state folder's parents keep their usual modes.
    std::string at;
    // Starting at 1 skips the leading slash: "/a/b" makes "/a", then "/a/b". A level that already
    // exists is no failure.
    std::size_t from = 1;
    while (from <= folder_.size()) {
        std::size_t slash = folder_.find('/', from);
        if (slash == std::string::npos) slash = folder_.size();
        at = folder_.substr(0, slash);
        if (::mkdir(at.c_str(), 0700) != 0 && errno != EEXIST) return FailBegin(errno);
        from = slash + 1;
    }
    ::chmod(folder_.c_str(), 0700);
    const std::string lock = folder_ + "/" + run_ + std::string(kLockSuffix);
    const int fd = ::open(lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return FailBegin(errno);
    // The kernel drops this lock when the process dies, however it dies, so the descriptor has to
    // stay open for the whole run. Storing it in lockFd_ is also what makes Running() true.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int err = errno;
        ::close(fd);
        return FailBegin(err);
    }
    lockFd_ = fd;
    worker_ = std::thread([this] { Work(); });
    return true;
}

bool SnapshotStore::FailBegin(int err) {
    std::lock_guard<std::mutex> lock(mutex_);
    SetFailureLocked(Describe(err), false);
    return false;
}

// The caller must hold mutex_. An unchanged reason returns early, so a disk that stays full calls
// the hook once, not at each write; an empty reason after a failure counts as a change and reports
// the recovery.
void SnapshotStore::SetFailureLocked(std::string reason, bool wake) {
    if (reason == failure_) return;
    failure_ = std::move(reason);
    if (wake && failureChanged_) failureChanged_();
}

std::string SnapshotStore::SnapshotPath(int slot) const {
    return folder_ + "/" + run_ + "." + std::to_string(slot) + std::string(kSnapshotSuffix);
}

void SnapshotStore::Enqueue(int slot, Job job) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!Running()) return;
        // A slot stands in order_ at most once. A newer job replaces the waiting one but keeps its
        // place in the queue, so a document that changes often neither piles up copies nor loses
        // its turn.
        if (pending_.find(slot) == pending_.end()) order_.push_back(slot);
        pending_[slot] = std::move(job);
    }
    wake_.notify_one();
}

void SnapshotStore::Write(int slot, std::string header, std::shared_ptr<const std::string> text) {
    Enqueue(slot, Job{false, std::move(header), std::move(text)});
}

void SnapshotStore::Remove(int slot) {
    Enqueue(slot, Job{true, {}, {}});
}

void SnapshotStore::Work() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        // Stopping does not cut the queue short: the thread returns only when order_ is empty,
        // which is why the destructor's join also waits for queued writes.
        wake_.wait(lock, [this] { return stop_ || !order_.empty(); });
        if (order_.empty()) return;  // stopping with nothing left to do
        const int slot = order_.front();
        order_.pop_front();
        Job job = std::move(pending_[slot]);
        // Erased before the mutex is released, so a job that arrives for this slot during the
        // write is queued afresh and runs afterwards instead of being lost.
        pending_.erase(slot);
        busy_ = true;
        lock.unlock();
        const std::string path = SnapshotPath(slot);
        std::string error;
        // A snapshot that stays behind after its document was saved is only offered once too
        // often; whether snapshots can be kept is told by the writes alone.
        if (job.remove)
            ::unlink(path.c_str());
        else
            error = WriteSnapshotFile(path, job.header, job.text ? *job.text : std::string());
        const bool wrote = !job.remove;
        job = Job{};  // the text copy goes before the next one is taken
        lock.lock();
        // The next snapshot tries again; the user is told once (Recovery::TellHealth).
        if (wrote) SetFailureLocked(std::move(error), true);
        busy_ = false;
        if (order_.empty()) idle_.notify_all();
    }
}

void SnapshotStore::Flush() {
    std::unique_lock<std::mutex> lock(mutex_);
    // An empty queue is not enough, since the worker takes a job off order_ before writing it;
    // busy_ covers that gap.
    idle_.wait(lock, [this] { return order_.empty() && !busy_; });
}

void SnapshotStore::EndRun() {
    if (!Running()) return;
    {
        // What is still queued would be removed at once: only the write under way is awaited.
        std::lock_guard<std::mutex> lock(mutex_);
        order_.clear();
        pending_.clear();
    }
    Flush();
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    if (worker_.joinable()) worker_.join();
    // The dot is part of the prefix so that run "42-1" does not match the files of run "42-1f".
    const std::string prefix = run_ + ".";
    for (const std::string& name : FolderEntries(folder_))
        if (name.compare(0, prefix.size(), prefix) == 0 && !EndsWith(name, kLockSuffix))
            ::unlink((folder_ + "/" + name).c_str());
    // The lock goes last: until then a crash leaves the run recognisable as dead.
    ::unlink((folder_ + "/" + run_ + std::string(kLockSuffix)).c_str());
    ::close(lockFd_);
    lockFd_ = -1;
}

bool SnapshotStore::RunAlive(const std::string& run) const {
    if (run == run_) return true;
    const std::string lock = folder_ + "/" + run + std::string(kLockSuffix);
    const int fd = ::open(lock.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return false;
    // A shared lock is refused while the owner holds its exclusive one. Asking for a shared lock
    // lets several instances probe a dead run at once without taking each other for its owner.
    // Failures other than EWOULDBLOCK count as dead.
    const bool alive = ::flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd);
    return alive;
}

std::vector<std::string> SnapshotStore::OrphanSnapshots() const {
    std::vector<std::string> out;
    std::map<std::string, bool> alive;
    for (const std::string& name : FolderEntries(folder_)) {
        if (!EndsWith(name, kSnapshotSuffix)) continue;
        const std::string run = RunOf(name);
        auto it = alive.find(run);
        // The answer is remembered per run, so a run with many snapshots has its lock probed once
        // and all its files get the same verdict.
        if (it == alive.end()) it = alive.emplace(run, RunAlive(run)).first;
        if (!it->second) out.push_back(folder_ + "/" + name);
    }
    return out;
}

// The folder is read after the deletions, and the runs that still have a snapshot are gathered
// before anything else goes. A live run is skipped because its temporary file may be in the middle
// of a write.
void SnapshotStore::RemoveOrphans(const std::vector<std::string>& paths) {
    for (const std::string& p : paths) ::unlink(p.c_str());
    std::set<std::string> withSnapshots;
    const std::vector<std::string> names = FolderEntries(folder_);
    for (const std::string& name : names)
        if (EndsWith(name, kSnapshotSuffix)) withSnapshots.insert(RunOf(name));
    for (const std::string& name : names) {
        const std::string run = RunOf(name);
        if (withSnapshots.count(run) || RunAlive(run)) continue;
        if (EndsWith(name, kTempSuffix) || EndsWith(name, kLockSuffix))
            ::unlink((folder_ + "/" + name).c_str());
    }
}

std::string SnapshotStore::Failure() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return failure_;
}

void SnapshotStore::OnFailureChanged(std::function<void()> hook) {
    std::lock_guard<std::mutex> lock(mutex_);
    failureChanged_ = std::move(hook);
}

}  // namespace tessary
