/*
 * The connector checks the host key, then the login, and hands out sites that work on the one
 * server object the test owns. That object is the shared state: what one site writes, the next one
 * sees, and it must outlive the connector and its sites, which hold references to it. A lost
 * connection belongs to a single site, so connecting again gives a working one over the same
 * files, partial ones included.
 */
#pragma once
// A server in memory for the publish: files and folders by path, a host key that is known, unknown
// or changed, and faults to inject (a write that fails after some bytes, a connection that drops).
#include <functional>
#include <map>
#include <set>
#include <string>

#include "core/publish/remote_site.h"

namespace tessary::test {

struct FakeServer {
    struct File {
        std::string bytes;
        std::int64_t modified = 0;
        std::uint32_t permissions = 0644;
    };
    std::map<std::string, File> files;
    std::set<std::string> folders;
    enum class Key { Known, Unknown, Changed } key = Key::Known;
    publish::RemoteFault loginFault = publish::RemoteFault::None;
    std::int64_t clock = 1000;  // the server's time, one second on at each write
    // A write of this path fails with `writeFault` after `failAfter` bytes (the partial file
    // stays).
    std::string failWritePath;
    // Set it together with failWritePath, as Write returns this fault just as it stands.
    publish::RemoteFault writeFault = publish::RemoteFault::None;
    // With 0 the write fails before its first read and leaves an empty file.
    std::uint64_t failAfter = 0;
    std::optional<std::uint64_t> freeSpace;
    bool deniedEverywhere = false;  // every change is refused with "Permission denied"

    // Runs on the publish's thread as each write begins (a test holds the publish there).
    std::function<void()> beforeWrite;

    int connects = 0;
    std::vector<std::string> written;  // every path written, in order
    std::string lastPassword;
};

class FakeSite : public publish::RemoteSite {
public:
    explicit FakeSite(FakeServer& server) : s_(server) {}
    using R = publish::RemoteResult;
    using F = publish::RemoteFault;

    R Stat(const std::vector<std::string>& paths, std::vector<publish::RemoteFile>& out) override {
        if (dead_) return dead_result_;
        // One entry per path, in the order asked. A path found nowhere keeps its default entry,
        // and the call still succeeds.
        out.assign(paths.size(), {});
        for (std::size_t i = 0; i < paths.size(); ++i) {
            if (s_.folders.count(paths[i])) {
                out[i].Exists = out[i].Folder = true;
            } else if (auto it = s_.files.find(paths[i]); it != s_.files.end()) {
                out[i] = {true, false, it->second.bytes.size(), it->second.modified,
                          it->second.permissions};
            }
        }
        return {};
    }
    R MakeFolder(const std::string& path) override {
        if (dead_) return dead_result_;
        if (s_.deniedEverywhere) return {F::PermissionDenied, "Permission denied"};
        // Parents are neither needed nor created, and making a folder that exists succeeds again.
        s_.folders.insert(path);
        return {};
    }
    R Write(const std::string& path, std::uint32_t permissions, publish::UploadSource& source,
            const publish::UploadProgress& progress, publish::RemoteFile& written) override {
        if (dead_) return dead_result_;
        if (s_.deniedEverywhere) return {F::PermissionDenied, "Permission denied"};
        // Listed before any byte is read, so a write that fails partway is here too, while a
        // refused one is not.
        s_.written.push_back(path);
        if (s_.beforeWrite) s_.beforeWrite();
        FakeServer::File& f = s_.files[path];
        // The old content goes at once, so after a failure the path holds only the new bytes
        // written so far.
        f.bytes.clear();
        f.permissions = permissions;
        // The clock steps first: from 1000, the first write is stamped 1001.
        f.modified = ++s_.clock;
        char buf[4096];
        while (true) {
            // The path matches if it merely contains failWritePath. The check comes before each
            // read: with failAfter 3, three bytes are stored and the next pass fails. A source of
            // exactly 3 bytes fails as well, since its end has not been read yet; one of 2 bytes
            // completes.
            const bool failing = !s_.failWritePath.empty() &&
                                 path.find(s_.failWritePath) != std::string::npos &&
                                 f.bytes.size() >= s_.failAfter;
            if (failing) {
                // These two faults end the site: the result is kept, and later Stat, MakeFolder,
                // Write, Replace and Remove calls return it. Other faults fail this write alone.
                if (s_.writeFault == F::ConnectionLost || s_.writeFault == F::Timeout) {
                    dead_ = true;
                    dead_result_ = {s_.writeFault, s_.writeFault == F::Timeout
                                                       ? "the server did not answer for 30 seconds"
                                                       : "the connection was lost: reset"};
                    return dead_result_;
                }
                return {s_.writeFault,
                        s_.writeFault == F::PermissionDenied ? "Permission denied" : "Failure"};
            }
            // While a failure is set up, every file is read byte by byte, so that the partial size
            // is exactly failAfter. In blocks of 4096, a failAfter of 10 would be noticed only
            // after the whole first block.
            const long n = source.Read(buf, s_.failWritePath.empty() ? sizeof buf : 1);
            if (n < 0) return {F::Failure, source.Error()};
            if (n == 0) break;
            f.bytes.append(buf, std::size_t(n));
            // Reports the running total, not the size of the last block.
            if (progress) progress(f.bytes.size());
        }
        written = {true, false, f.bytes.size(), f.modified, f.permissions};
        return {};
    }
    R Replace(const std::string& from, const std::string& to) override {
        if (dead_) return dead_result_;
        auto it = s_.files.find(from);
        if (it == s_.files.end()) return {F::NoSuchFile, "No such file"};
        // An existing target is overwritten. The bytes, time and permissions move along unchanged,
        // and the clock does not step.
        s_.files[to] = it->second;
        s_.files.erase(from);
        return {};
    }
    R Remove(const std::string& path) override {
        if (dead_) return dead_result_;
        // Removing a path that has no file succeeds, and folders are left alone.
        s_.files.erase(path);
        return {};
    }
    std::optional<std::uint64_t> FreeSpace(const std::string&) override { return s_.freeSpace; }

private:
    FakeServer& s_;
    bool dead_ = false;
    R dead_result_;
};

class FakeConnector : public publish::RemoteConnector {
public:
    explicit FakeConnector(FakeServer& server) : s_(server) {}
    std::unique_ptr<publish::RemoteSite> Connect(const publish::ConnectRequest& request,
                                                 publish::RemoteResult& failure,
                                                 publish::HostKey& key) override {
        // Counted before any check, so refused attempts count as well.
        ++s_.connects;
        s_.lastPassword = request.Password;
        // Filled in before the checks, so the caller has the key even when the connection is
        // refused.
        key = {"[fake.example]:2222", "ssh-ed25519", "SHA256:fakefingerprint", "/fake/known_hosts"};
        // A changed key is refused without asking Trust.
        if (s_.key == FakeServer::Key::Changed) {
            failure = {publish::RemoteFault::HostKeyChanged, "changed"};
            return nullptr;
        }
        if (s_.key == FakeServer::Key::Unknown) {
            if (!request.Trust || !request.Trust(key)) {
                failure = {publish::RemoteFault::HostKeyUnknown, "unknown"};
                return nullptr;
            }
            // The acceptance is stored on the server, so later connections do not ask again, even
            // if the login below fails.
            s_.key = FakeServer::Key::Known;
        }
        if (s_.loginFault != publish::RemoteFault::None) {
            failure = {s_.loginFault, "the server refused the login"};
            return nullptr;
        }
        return std::make_unique<FakeSite>(s_);
    }

private:
    FakeServer& s_;
};

}  // namespace tessary::test
