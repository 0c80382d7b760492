#pragma once
// SFTP over SSH with libssh: the server's host key checked against the user's known_hosts, a login
// with the user's agent or default keys, a key file or a password, then the SFTP subsystem.
// OpenSSH's configuration files are not read: the target says where to go and how to log in.
#include <string>

#include "core/publish/remote_site.h"

namespace tessary::publish {

// $HOME, or the user's home folder from the password database.
std::string UserHome();

class SshConnector : public RemoteConnector {
public:
    // known_hosts and the default keys are looked for in home/.ssh.
    explicit SshConnector(std::string home = UserHome());
    std::unique_ptr<RemoteSite> Connect(const ConnectRequest& request, RemoteResult& failure,
                                        HostKey& key) override;

private:
    std::string home_;
};

// Whether the key file is encrypted, so that using it needs its passphrase. False too for a file
// that is no key or cannot be read: the login then says so.
bool KeyNeedsPassphrase(const std::string& path);

}  // namespace tessary::publish
