#pragma once
// The server a publish writes to, as the publish uses it: a connection (the SSH transport over
// libssh, or a fake in the tests) that stats, makes folders, writes a file under a temporary name,
// renames and removes. The publish itself decides what goes where and in which order.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/publish/publish_target.h"

namespace tessary::publish {

enum class RemoteFault {
    None,
    NoSuchFile,
    PermissionDenied,
    DiskFull,
    Failure,         // the server said no without saying why
    Unsupported,     // the server does not offer what was asked
    ConnectionLost,  // the connection is gone: nothing more can be sent on it
    Timeout,         // the server stopped answering: the connection is given up
    Cancelled,       // the user cancelled
    ConnectFailed,   // no connection to the server
    HostKeyUnknown,  // the host key is not in known_hosts, and it was not trusted
    HostKeyChanged,  // known_hosts holds another key for the host
    LoginRefused,    // the server refused every way of logging in that was tried
};

struct RemoteResult {
    RemoteFault Fault = RemoteFault::None;
    std::string Message;  // what the server or the connection said, for the user
    bool Ok() const { return Fault == RemoteFault::None; }
    // The connection can take no further request.
    bool Ends() const {
        return Fault == RemoteFault::ConnectionLost || Fault == RemoteFault::Timeout ||
               Fault == RemoteFault::Cancelled;
    }
};

struct RemoteFile {
    bool Exists = false;
    bool Folder = false;
    std::uint64_t Size = 0;
    std::int64_t Modified = 0;      // seconds
    std::uint32_t Permissions = 0;  // the mode's permission bits
};

// The bytes of one local file, read as the upload asks for them.
class UploadSource {
public:
    virtual ~UploadSource() = default;
    // Up to `capacity` bytes; 0 at the end; -1 on a read error (Error() tells it).
    virtual long Read(char* into, std::size_t capacity) = 0;
    virtual std::string Error() const = 0;
};

// Called as the server confirms the bytes written so far.
using UploadProgress = std::function<void(std::uint64_t written)>;

class RemoteSite {
public:
    virtual ~RemoteSite() = default;
    // Each path's file (Exists false for none), asked all at once; the result is the connection's.
    virtual RemoteResult Stat(const std::vector<std::string>& paths,
                              std::vector<RemoteFile>& files) = 0;
    // Makes a folder; one that exists already is fine.
    virtual RemoteResult MakeFolder(const std::string& path) = 0;
    // Writes the source as the whole content of `path` (created, or emptied first) with these
    // permission bits; `written` is the file as the server shows it once complete.
    virtual RemoteResult Write(const std::string& path, std::uint32_t permissions,
                               UploadSource& source, const UploadProgress& progress,
                               RemoteFile& written) = 0;
    // Renames `from` to `to`, replacing `to` in one step.
    virtual RemoteResult Replace(const std::string& from, const std::string& to) = 0;
    virtual RemoteResult Remove(const std::string& path) = 0;
    // The bytes free for the user in the file system that holds `path`, where the server says.
    virtual std::optional<std::uint64_t> FreeSpace(const std::string& path) = 0;
};

struct HostKey {
    std::string Host;         // as known_hosts names it: "host" or "[host]:port"
    std::string Type;         // "ssh-ed25519"
    std::string Fingerprint;  // "SHA256:..."
    std::string KnownHostsFile;
};

// Asked when the server's host key is not known: true trusts it, and the connector then adds it
// to known_hosts.
using TrustHost = std::function<bool(const HostKey& key)>;

struct ConnectRequest {
    PublishTarget Target;
    std::string Password;    // Login::Password
    std::string Passphrase;  // Login::KeyFile, for an encrypted key
    TrustHost Trust;         // nullptr: an unknown host is refused
    const std::atomic<bool>* Cancel = nullptr;
};

class RemoteConnector {
public:
    virtual ~RemoteConnector() = default;
    // The connection, or nullptr with the reason in `failure` (HostKey* faults fill `key`).
    virtual std::unique_ptr<RemoteSite> Connect(const ConnectRequest& request,
                                                RemoteResult& failure, HostKey& key) = 0;
};

}  // namespace tessary::publish
