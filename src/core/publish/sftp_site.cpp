/*
 * Speaks SFTP version 3 as a client over a ByteChannel, with several stats or writes in flight so
 * that a slow round trip does not hold up each one. A request is built as a Packet with a number
 * from NextId and sent; Await then calls Receive, which cuts the incoming bytes into replies filed
 * by number, until the one wanted is there. Start must come first, since it exchanges the greeting
 * and learns what the server offers. The first fault that ends the connection stays in broken_,
 * after which Send does nothing and Await returns that fault.
 */
#include "core/publish/sftp_site.h"

#include <algorithm>
#include <deque>
#include <vector>

namespace tessary::publish {
namespace {

using namespace sftp;

// Requests of one file's writes in flight at once: enough to keep a fast link busy, few enough
// that a cancel or a failure stops within a few megabytes.
constexpr std::size_t kWritesInFlight = 16;
// Stats in flight at once.
constexpr std::size_t kStatsInFlight = 256;
// OpenSSH takes writes of up to 256 KiB less room for the packet's own fields.
constexpr std::uint64_t kLargestWrite = 255 * 1024;
constexpr int kPollMs = 100;

std::string StatusText(const Reply& r, const char* fallback) {
    return r.Message.empty() ? std::string(fallback) : r.Message;
}

}  // namespace

// Takes over the channel; the cancel flag is only pointed to, may be null, and must outlive this
// object.
SftpSite::SftpSite(std::unique_ptr<ByteChannel> channel, int timeoutSeconds,
                   const std::atomic<bool>* cancel)
    : channel_(std::move(channel)),
      timeout_(std::chrono::seconds(timeoutSeconds)),
      cancel_(cancel) {}

RemoteResult SftpSite::Broken(RemoteFault fault, std::string message) {
    // The first fault is the cause; what fails after it is only a consequence and must not replace
    // it.
    if (broken_.Ok()) broken_ = {fault, std::move(message)};
    return broken_;
}

void SftpSite::Send(Packet&& packet) {
    const std::string bytes = std::move(packet).Bytes();
    // A failure is not returned: it goes into broken_, and the Await for this request reports it.
    // Callers can so send several requests in a row.
    if (!broken_.Ok() || channel_->Send(bytes)) return;
    if (channel_->TimedOut())
        Broken(RemoteFault::Timeout, "the server did not answer for " +
                                         std::to_string(timeout_.count() / 1000) + " seconds");
    else
        Broken(RemoteFault::ConnectionLost, "the connection was lost: " + channel_->Error());
}

RemoteResult SftpSite::Receive(int waitMs) {
    char buf[64 * 1024];
    const long n = channel_->Receive(buf, sizeof buf, waitMs);
    if (n < 0)
        return Broken(RemoteFault::ConnectionLost, "the connection was lost: " + channel_->Error());
    inbox_.append(buf, std::size_t(n));
    received_ += std::uint64_t(n);
    // Each packet is 4 bytes of length and then its content. With a packet of 5 content bytes and
    // 3 bytes of the next one in the inbox, at moves from 0 to 9, the length then comes back as 0,
    // and the 3 bytes stay for the next call.
    std::size_t at = 0;
    while (true) {
        const auto length = WholePacketLength(std::string_view(inbox_).substr(at));
        if (!length) return Broken(RemoteFault::ConnectionLost, "the server sent a broken packet");
        if (*length == 0) break;
        auto reply = ParseReply(std::string_view(inbox_).substr(at + 4, *length));
        if (!reply) return Broken(RemoteFault::ConnectionLost, "the server sent a broken reply");
        // In a version reply the Id field holds the protocol version, which could clash with a
        // request's number, so it is filed under 0, where Start waits for it.
        const std::uint32_t id = reply->Type == kVersion ? 0 : reply->Id;
        replies_[id] = std::move(*reply);
        at += 4 + *length;
    }
    inbox_.erase(0, at);
    return {};
}

RemoteResult SftpSite::Await(std::uint32_t id, Reply& reply, bool cancellable) {
    // Measures silence, not the whole wait: bytes for any request reset it. With a 30-second
    // timeout, a server that sends something every 20 seconds is not given up.
    auto quiet = std::chrono::steady_clock::now();
    while (true) {
        if (!broken_.Ok()) return broken_;
        const auto it = replies_.find(id);
        // Answers may come in another order than the requests; one for another number stays in
        // replies_ until its own Await takes it.
        if (it != replies_.end()) {
            reply = std::move(it->second);
            replies_.erase(it);
            return {};
        }
        // A cancel is not put into broken_, so requests can still be sent. Callers that pass false
        // wait for the answer regardless, so they know what the server did.
        if (cancellable && cancel_ && cancel_->load()) return {RemoteFault::Cancelled, "cancelled"};
        const std::uint64_t before = received_;
        if (RemoteResult r = Receive(kPollMs); !r.Ok()) return r;
        const auto now = std::chrono::steady_clock::now();
        if (received_ != before)
            quiet = now;
        else if (now - quiet >= timeout_)
            return Broken(RemoteFault::Timeout, "the server did not answer for " +
                                                    std::to_string(timeout_.count() / 1000) +
                                                    " seconds");
    }
}

RemoteResult SftpSite::StatusOutcome(const Reply& r) const {
    if (r.Type != kStatus) return {RemoteFault::Failure, "the server gave an unexpected answer"};
    switch (r.Code) {
        case kOk:
            return {};
        case kNoSuchFile:
            return {RemoteFault::NoSuchFile, StatusText(r, "no such file")};
        case kPermissionDenied:
            return {RemoteFault::PermissionDenied, StatusText(r, "permission denied")};
        case kOpUnsupported:
            return {RemoteFault::Unsupported, StatusText(r, "the server does not support it")};
        case kNoConnection:
        case kConnectionLost:
            return {RemoteFault::ConnectionLost, StatusText(r, "the connection was lost")};
        default:
            return {RemoteFault::Failure, StatusText(r, "the server refused")};
    }
}

RemoteResult SftpSite::Start() {
    Send(Packet::Init(3));
    Reply version;
    // The greeting has no request number: it is filed under 0.
    nextId_ = 1;
    if (RemoteResult r = Await(0, version, true); !r.Ok()) return r;
    if (version.Type != kVersion || version.Id < 3)
        return Broken(RemoteFault::Unsupported, "the server does not speak SFTP version 3");
    bool limits = false;
    for (const auto& [name, v] : version.Extensions) {
        // The version must match as well as the name, because the layout of the request depends on
        // it.
        if (name == "posix-rename@openssh.com" && v == "1") posixRename_ = true;
        if (name == "statvfs@openssh.com" && v == "2") statVfs_ = true;
        if (name == "limits@openssh.com" && v == "1") limits = true;
    }
    if (limits) {
        const std::uint32_t id = NextId();
        Send(std::move(Packet(kExtended, id).String("limits@openssh.com")));
        Reply reply;
        if (RemoteResult r = Await(id, reply, true); !r.Ok()) return r;
        if (reply.Type == kExtendedReply) {
            // A limit under 1024, or an answer that cannot be read, leaves maxWrite_ as it was.
            // 32768 is taken as it is, while 1048576 is cut to 261120.
            if (const auto l = ParseLimits(reply.Data); l && l->MaxWrite >= 1024)
                maxWrite_ = std::size_t(std::min(l->MaxWrite, kLargestWrite));
        }
    }
    return {};
}

RemoteResult SftpSite::Stat(const std::vector<std::string>& paths, std::vector<RemoteFile>& files) {
    files.assign(paths.size(), RemoteFile{});
    std::deque<std::pair<std::uint32_t, std::size_t>> inflight;
    std::size_t next = 0;
    // With 300 paths, 256 requests go out at once and then one more after each answer taken.
    while (next < paths.size() || !inflight.empty()) {
        while (next < paths.size() && inflight.size() < kStatsInFlight && broken_.Ok()) {
            const std::uint32_t id = NextId();
            Send(std::move(Packet(kLstat, id).String(paths[next])));
            inflight.emplace_back(id, next++);
        }
        Reply reply;
        if (RemoteResult r = Await(inflight.front().first, reply, true); !r.Ok()) return r;
        RemoteFile& f = files[inflight.front().second];
        inflight.pop_front();
        if (reply.Type != kAttrs) continue;  // none there, or none the user may see
        f.Exists = true;
        f.Folder = reply.Attrs.IsFolder();
        f.Size = reply.Attrs.Size;
        f.Modified = reply.Attrs.ModifiedTime;
        f.Permissions = reply.Attrs.Permissions & 07777;
    }
    return {};
}

RemoteResult SftpSite::SimpleRequest(Packet&& packet, std::uint32_t id) {
    Send(std::move(packet));
    Reply reply;
    // Not cancellable: the change may already be made on the server, so its outcome is waited for.
    if (RemoteResult r = Await(id, reply, false); !r.Ok()) return r;
    return StatusOutcome(reply);
}

RemoteResult SftpSite::MakeFolder(const std::string& path) {
    Attributes a;
    a.Flags = kAttrPermissions;
    a.Permissions = 0755;
    std::uint32_t id = NextId();
    RemoteResult made = SimpleRequest(std::move(Packet(kMkdir, id).String(path).Attrs(a)), id);
    // A version 3 server has no status code of its own for a folder that exists, so a refusal is
    // looked into with Stat before it counts as one.
    if (made.Ok() || made.Ends()) return made;
    std::vector<RemoteFile> there;
    if (RemoteResult r = Stat({path}, there); !r.Ok()) return r;
    if (there[0].Exists && there[0].Folder) return {};
    if (there[0].Exists)
        return {RemoteFault::Failure, "a file is in the way of the folder " + path};
    return made;
}

RemoteResult SftpSite::Write(const std::string& path, std::uint32_t permissions,
                             UploadSource& source, const UploadProgress& progress,
                             RemoteFile& written) {
    if (!broken_.Ok()) return broken_;
    Attributes a;
    a.Flags = kAttrPermissions;
    a.Permissions = permissions & 0777;
    const std::uint32_t openId = NextId();
    Send(std::move(
        Packet(kOpen, openId).String(path).U32(kOpenWrite | kOpenCreate | kOpenTruncate).Attrs(a)));
    Reply opened;
    if (RemoteResult r = Await(openId, opened, false); !r.Ok()) return r;
    if (opened.Type != kHandle) return StatusOutcome(opened);
    const std::string handle = opened.Handle;

    std::vector<char> chunk(maxWrite_);
    std::deque<std::pair<std::uint32_t, std::size_t>> inflight;
    std::uint64_t offset = 0, confirmed = 0;
    RemoteResult failure;
    bool end = false;
    while (true) {
        // At the largest write size Start sets, 16 writes are 16 * 255 KiB, just under 4 MiB. A
        // failure, a cancel or the end of the source stops new ones, and the answers still due are
        // then collected.
        while (failure.Ok() && !end && inflight.size() < kWritesInFlight && broken_.Ok()) {
            if (cancel_ && cancel_->load()) {
                failure = {RemoteFault::Cancelled, "cancelled"};
                break;
            }
            const long n = source.Read(chunk.data(), chunk.size());
            if (n < 0) {
                failure = {RemoteFault::Failure, "it could not be read: " + source.Error()};
                break;
            }
            if (n == 0) {
                end = true;
                break;
            }
            const std::uint32_t id = NextId();
            Send(std::move(Packet(kWrite, id)
                               .String(handle)
                               .U64(offset)
                               .String(std::string_view(chunk.data(), std::size_t(n)))));
            inflight.emplace_back(id, std::size_t(n));
            // Moves by what was read, so a short read leaves no gap: reads of 1000, 1000 and 500
            // bytes go to offsets 0, 1000 and 2000 and end at 2500.
            offset += std::uint64_t(n);
        }
        // Nothing is in flight once the source has ended or a failure has stopped it. An empty
        // source gets here at once and leaves an empty file.
        if (inflight.empty()) break;
        Reply reply;
        // Every answer is waited for, also after a failure: the handle is closed only then.
        if (RemoteResult r = Await(inflight.front().first, reply, false); !r.Ok()) return r;
        if (RemoteResult s = StatusOutcome(reply); !s.Ok()) {
            // The first failure is kept, as later ones tend to follow from it. Bytes of a refused
            // write are left out of confirmed, though offset has counted them.
            if (failure.Ok()) failure = s;
        } else {
            confirmed += inflight.front().second;
            if (progress) progress(confirmed);
        }
        inflight.pop_front();
    }
    // Sent before the close, which ends the handle; both go out before either answer is awaited,
    // which saves a round trip.
    const std::uint32_t statId = NextId();
    Send(std::move(Packet(kFstat, statId).String(handle)));
    const std::uint32_t closeId = NextId();
    Send(std::move(Packet(kClose, closeId).String(handle)));
    Reply stat, closed;
    if (RemoteResult r = Await(statId, stat, false); !r.Ok()) return r;
    if (RemoteResult r = Await(closeId, closed, false); !r.Ok()) return r;
    if (!failure.Ok()) return failure;
    // Some file systems report a full disk only as the file is closed.
    if (RemoteResult s = StatusOutcome(closed); !s.Ok()) return s;
    written = {};
    if (stat.Type == kAttrs) {
        written.Exists = true;
        written.Size = stat.Attrs.Size;
        written.Modified = stat.Attrs.ModifiedTime;
        written.Permissions = stat.Attrs.Permissions & 07777;
    }
    // If the server gave no attributes, the size goes unchecked and written.Exists stays false.
    if (written.Exists && written.Size != offset)
        return {RemoteFault::Failure, "the server kept " + std::to_string(written.Size) +
                                          " of the " + std::to_string(offset) + " bytes sent"};
    return {};
}

RemoteResult SftpSite::Replace(const std::string& from, const std::string& to) {
    std::uint32_t id = NextId();
    if (posixRename_)
        return SimpleRequest(
            std::move(
                Packet(kExtended, id).String("posix-rename@openssh.com").String(from).String(to)),
            id);
    // A version 3 rename does not replace: the old file goes just before the new one takes its
    // name, so for that moment there is none.
    RemoteResult renamed =
        SimpleRequest(std::move(Packet(kRename, id).String(from).String(to)), id);
    if (renamed.Ok() || renamed.Ends()) return renamed;
    // If the removal is refused too, the first rename's answer is returned, since it tells why the
    // file could not take its name.
    if (RemoteResult removed = Remove(to); !removed.Ok()) return renamed;
    id = NextId();
    return SimpleRequest(std::move(Packet(kRename, id).String(from).String(to)), id);
}

RemoteResult SftpSite::Remove(const std::string& path) {
    const std::uint32_t id = NextId();
    return SimpleRequest(std::move(Packet(kRemove, id).String(path)), id);
}

std::optional<std::uint64_t> SftpSite::FreeSpace(const std::string& path) {
    if (!statVfs_ || !broken_.Ok()) return std::nullopt;
    const std::uint32_t id = NextId();
    Send(std::move(Packet(kExtended, id).String("statvfs@openssh.com").String(path)));
    Reply reply;
    // A failure only means that the space is unknown, which differs from 0 bytes free.
    if (!Await(id, reply, false).Ok() || reply.Type != kExtendedReply) return std::nullopt;
    const auto space = ParseStatVfs(reply.Data);
    if (!space) return std::nullopt;
    return space->AvailableBytes();
}

}  // namespace tessary::publish
