#pragma once
// A RemoteSite over an SFTP channel: the requests of sftp_wire.h with many in flight, so a file's
// writes stream at the connection's speed instead of waiting for each answer, and a replace that
// is one step on the server (OpenSSH's "posix-rename@openssh.com").
#include <atomic>
#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "core/publish/remote_site.h"
#include "core/publish/sftp_wire.h"

namespace tessary::publish {

// The bytes of the SFTP subsystem, both ways.
class ByteChannel {
public:
    virtual ~ByteChannel() = default;
    // Sends all of it; false when the connection is gone.
    virtual bool Send(std::string_view bytes) = 0;
    // Waits up to waitMs for bytes: how many arrived, 0 for none yet, -1 when the connection is
    // gone.
    virtual long Receive(char* into, std::size_t capacity, int waitMs) = 0;
    virtual std::string Error() const = 0;
    // The last Send failed because the server took no bytes for the whole timeout.
    virtual bool TimedOut() const { return false; }
};

class SftpSite : public RemoteSite {
public:
    SftpSite(std::unique_ptr<ByteChannel> channel, int timeoutSeconds,
             const std::atomic<bool>* cancel);
    // The protocol's greeting; the site is usable when it succeeds.
    RemoteResult Start();

    RemoteResult Stat(const std::vector<std::string>& paths,
                      std::vector<RemoteFile>& files) override;
    RemoteResult MakeFolder(const std::string& path) override;
    RemoteResult Write(const std::string& path, std::uint32_t permissions, UploadSource& source,
                       const UploadProgress& progress, RemoteFile& written) override;
    RemoteResult Replace(const std::string& from, const std::string& to) override;
    RemoteResult Remove(const std::string& path) override;
    std::optional<std::uint64_t> FreeSpace(const std::string& path) override;

    // The largest write the server takes in one request.
    std::size_t MaxWrite() const { return maxWrite_; }

private:
    void Send(sftp::Packet&& packet);
    std::uint32_t NextId() { return nextId_++; }
    // Waits for the reply to request `id`; with `cancellable` a cancel ends the wait.
    RemoteResult Await(std::uint32_t id, sftp::Reply& reply, bool cancellable);
    // Reads what has arrived and files the whole replies.
    RemoteResult Receive(int waitMs);
    RemoteResult Broken(RemoteFault fault, std::string message);
    RemoteResult StatusOutcome(const sftp::Reply& reply) const;
    RemoteResult SimpleRequest(sftp::Packet&& packet, std::uint32_t id);

    std::unique_ptr<ByteChannel> channel_;
    std::chrono::milliseconds timeout_;
    const std::atomic<bool>* cancel_;
    std::string inbox_;
    std::map<std::uint32_t, sftp::Reply> replies_;
    std::uint32_t nextId_ = 1;
    std::uint64_t received_ = 0;
    RemoteResult broken_;  // set once the connection is given up
    bool posixRename_ = false, statVfs_ = false;
    std::size_t maxWrite_ = 32768;
};

}  // namespace tessary::publish
