/*
 * Opens an SSH connection with libssh and hands back an SFTP site running over it. Connect sets
 * the options, connects, reads the host key and checks it against known_hosts, logs in, and only
 * then opens the "sftp" channel, so no credentials are offered to a server whose key was not
 * accepted. SessionOwner frees the session on the early failure returns; once the channel is open,
 * SshChannel takes over both handles. A failure comes back as a null site with the reason in
 * `failure`.
 */
#include "core/publish/ssh_connector.h"

#include <libssh/libssh.h>
#include <pwd.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>

#include "core/publish/sftp_site.h"

namespace tessary::publish {
namespace {

// The ciphers in the order tried: AES in GCM mode first, which the processor's AES instructions
// make the fastest here; all are the ones OpenSSH offers by default.
constexpr char kCiphers[] =
    "aes128-gcm@openssh.com,aes256-gcm@openssh.com,chacha20-poly1305@openssh.com,aes128-ctr,"
    "aes192-ctr,aes256-ctr";

// Owns both the session and the channel from construction on, and frees them when the site lets go
// of it.
class SshChannel : public ByteChannel {
public:
    SshChannel(ssh_session session, ssh_channel channel, int timeoutSeconds)
        : session_(session), channel_(channel), timeout_(std::chrono::seconds(timeoutSeconds)) {}
    ~SshChannel() override {
        // The channel belongs to the session, so it goes first; freeing the session before it
        // would leave a dangling handle.
        if (channel_) {
            if (ssh_channel_is_open(channel_)) ssh_channel_close(channel_);
            ssh_channel_free(channel_);
        }
        ssh_disconnect(session_);
        ssh_free(session_);
    }
    bool Send(std::string_view bytes) override {
        // A blocking write gives up after the session's timeout when the server takes nothing.
        const auto start = std::chrono::steady_clock::now();
        // One write may take only part of the bytes, so the rest is offered again until nothing is
        // left.
        while (!bytes.empty()) {
            const int n = ssh_channel_write(channel_, bytes.data(), std::uint32_t(bytes.size()));
            if (n <= 0) {
                // It counts as a timeout only when about the whole timeout has passed and the
                // channel is still open in both directions. With 30 seconds the limit is 29.8; a
                // quicker failure is reported as a lost connection.
                timedOut_ = std::chrono::steady_clock::now() - start >= timeout_ - kSlack &&
                            ssh_channel_is_open(channel_) && !ssh_channel_is_eof(channel_);
                return false;
            }
            bytes.remove_prefix(std::size_t(n));
        }
        return true;
    }
    bool TimedOut() const override { return timedOut_; }
    long Receive(char* into, std::size_t capacity, int waitMs) override {
        const int n = ssh_channel_read_timeout(channel_, into, std::uint32_t(capacity), 0, waitMs);
        if (n == SSH_ERROR) return -1;
        if (n == SSH_AGAIN) return 0;
        // Zero bytes can mean a quiet wait or the end of the stream; only the channel's state
        // tells them apart.
        if (n == 0 && (ssh_channel_is_eof(channel_) || ssh_channel_is_closed(channel_))) {
            closed_ = true;
            return -1;
        }
        return n;
    }
    std::string Error() const override {
        // After an orderly close libssh may have no error of its own, or an old one, so this case
        // has a fixed text.
        if (closed_) return "the server closed it";
        const char* e = ssh_get_error(session_);
        return e && *e ? e : "the server closed it";
    }

private:
    // Allows for a blocking write that returns slightly before the full timeout by this clock.
    static constexpr std::chrono::milliseconds kSlack{200};
    ssh_session session_;
    ssh_channel channel_;
    std::chrono::milliseconds timeout_;
    bool closed_ = false, timedOut_ = false;
};

// Holds the session until Release hands it on. Afterwards `s` is null, so the destructor leaves
// the session to its new owner.
struct SessionOwner {
    ssh_session s = ssh_new();
    ~SessionOwner() {
        if (s) {
            ssh_disconnect(s);
            ssh_free(s);
        }
    }
    ssh_session Release() {
        ssh_session out = s;
        s = nullptr;
        return out;
    }
};

// The form OpenSSH uses in known_hosts: plain "example.org" for port 22, but "[example.org]:2222"
// for another port.
std::string KnownHostsName(const PublishTarget& t) {
    return t.Port == 22 ? t.Host : "[" + t.Host + "]:" + std::to_string(t.Port);
}

// Fills `key` with what a person needs to judge the server. The host and file names are set first,
// so they are there even when it returns false. The key, the hash and the fingerprint text are
// three libssh allocations, each released with its own function.
bool ReadHostKey(ssh_session s, const PublishTarget& target, const std::string& knownHosts,
                 HostKey& key) {
    key.Host = KnownHostsName(target);
    key.KnownHostsFile = knownHosts;
    ssh_key server = nullptr;
    if (ssh_get_server_publickey(s, &server) != SSH_OK) return false;
    unsigned char* hash = nullptr;
    std::size_t length = 0;
    const int rc = ssh_get_publickey_hash(server, SSH_PUBLICKEY_HASH_SHA256, &hash, &length);
    key.Type = ssh_key_type_to_char(ssh_key_type(server))
                   ? ssh_key_type_to_char(ssh_key_type(server))
                   : "unknown";
    ssh_key_free(server);
    if (rc != 0) return false;
    char* fingerprint = ssh_get_fingerprint_hash(SSH_PUBLICKEY_HASH_SHA256, hash, length);
    ssh_clean_pubkey_hash(&hash);
    if (!fingerprint) return false;
    key.Fingerprint = fingerprint;
    ssh_string_free_char(fingerprint);
    return true;
}

// Answers the server's prompts with the password. If the server still asks after four answered
// rounds, SSH_AUTH_INFO is returned, which the callers treat as a refusal. A round without prompts
// is still answered, by the next call alone.
int KeyboardInteractive(ssh_session s, const std::string& password) {
    int rc = ssh_userauth_kbdint(s, nullptr, nullptr);
    // A server asks a few rounds at most; one that keeps asking is refused.
    for (int round = 0; rc == SSH_AUTH_INFO && round < 4; ++round) {
        const int prompts = ssh_userauth_kbdint_getnprompts(s);
        for (int i = 0; i < prompts; ++i) {
            char echo = 0;
            ssh_userauth_kbdint_getprompt(s, unsigned(i), &echo);
            // A prompt that shows what is typed is not asking for a password, so the password is
            // not sent to it.
            ssh_userauth_kbdint_setanswer(s, unsigned(i), echo ? "" : password.c_str());
        }
        rc = ssh_userauth_kbdint(s, nullptr, nullptr);
    }
    return rc;
}

// Turns the bit mask into text for the refusal message: the key and password bits together give
// "keys, password".
std::string MethodNames(int methods) {
    std::string s;
    auto add = [&](int bit, const char* name) {
        if (methods & bit) s += (s.empty() ? "" : ", ") + std::string(name);
    };
    add(SSH_AUTH_METHOD_PUBLICKEY, "keys");
    add(SSH_AUTH_METHOD_PASSWORD, "password");
    add(SSH_AUTH_METHOD_INTERACTIVE, "keyboard-interactive");
    add(SSH_AUTH_METHOD_GSSAPI_MIC, "Kerberos");
    return s.empty() ? "none that Tessary offers" : s;
}

// Returns libssh's result code and, for a refusal, puts the reason into `why`. SSH_AUTH_ERROR
// means that the exchange itself broke down; Connect then takes the text from libssh instead.
int LogIn(ssh_session s, const ConnectRequest& request, std::string& why) {
    const PublishTarget& t = request.Target;
    // The "none" request has to come first: the server's refusal carries the list of methods that
    // ssh_userauth_list returns. A server that needs no login accepts it right here.
    int rc = ssh_userauth_none(s, nullptr);
    if (rc == SSH_AUTH_SUCCESS || rc == SSH_AUTH_ERROR) return rc;
    const int methods = ssh_userauth_list(s, nullptr);
    switch (t.Method) {
        case Login::Agent:
            rc = ssh_userauth_publickey_auto(s, nullptr, nullptr);
            if (rc != SSH_AUTH_SUCCESS)
                why = "neither the SSH agent nor a default key in ~/.ssh was accepted";
            break;
        case Login::KeyFile: {
            ssh_key key = nullptr;
            if (ssh_pki_import_privkey_file(
                    t.KeyFile.c_str(),
                    request.Passphrase.empty() ? nullptr : request.Passphrase.c_str(), nullptr,
                    nullptr, &key) != SSH_OK) {
                why = "the key file " + t.KeyFile +
                      " cannot be read, is no private key, or its passphrase is not the one given";
                return SSH_AUTH_DENIED;
            }
            rc = ssh_userauth_publickey(s, nullptr, key);
            ssh_key_free(key);
            if (rc != SSH_AUTH_SUCCESS) why = "the key " + t.KeyFile + " was not accepted";
            break;
        }
        case Login::Password:
            // Starts as denied, so keyboard-interactive gets its turn both when the server does
            // not offer the password method and when it refuses the password. After a connection
            // error it is not tried.
            rc = SSH_AUTH_DENIED;
            if (methods & SSH_AUTH_METHOD_PASSWORD)
                rc = ssh_userauth_password(s, nullptr, request.Password.c_str());
            if (rc == SSH_AUTH_DENIED && (methods & SSH_AUTH_METHOD_INTERACTIVE))
                rc = KeyboardInteractive(s, request.Password);
            if (rc != SSH_AUTH_SUCCESS) why = "the password was not accepted";
            break;
    }
    if (rc != SSH_AUTH_SUCCESS && rc != SSH_AUTH_ERROR)
        why += " (the server takes: " + MethodNames(methods) + ")";
    return rc;
}

struct AskedForPassphrase {
    bool asked = false;
};

// libssh calls this only when a key needs a passphrase. It records that and returns -1, which ends
// the import without one.
int NotePassphraseAsked(const char*, char*, std::size_t, int, int, void* userdata) {
    static_cast<AskedForPassphrase*>(userdata)->asked = true;
    return -1;
}

}  // namespace

// HOME counts only when it is an absolute path; otherwise the account entry of the effective user
// decides, and "/" is the last resort.
std::string UserHome() {
    if (const char* h = std::getenv("HOME"); h && h[0] == '/') return h;
    if (const passwd* pw = ::getpwuid(::geteuid()); pw && pw->pw_dir) return pw->pw_dir;
    return "/";
}

SshConnector::SshConnector(std::string home) : home_(std::move(home)) {}

// `key` is filled in before the trust question, so after an unknown or changed host key the caller
// can still show its fingerprint.
std::unique_ptr<RemoteSite> SshConnector::Connect(const ConnectRequest& request,
                                                  RemoteResult& failure, HostKey& key) {
    const PublishTarget& t = request.Target;
    const std::string where = TargetName(t);
    SessionOwner owner;
    ssh_session s = owner.s;
    if (!s) {
        failure = {RemoteFault::ConnectFailed, "libssh could not start a session"};
        return nullptr;
    }
    const std::string sshFolder = home_ + "/.ssh";
    const std::string knownHosts = sshFolder + "/known_hosts";
    const int port = t.Port;
    const long timeout = t.TimeoutSeconds;
    const int verbosity = SSH_LOG_NOLOG;
    // Keeps libssh from reading the SSH configuration files by itself, so the connection depends
    // on the options set here.
    const int processConfig = 0;
    // Each file waits for a few answers; Nagle's algorithm would hold every request back for the
    // acknowledgement of the one before.
    const int noDelay = 1;
    // All options must be set before ssh_connect, which uses them for the connection and the key
    // exchange.
    ssh_options_set(s, SSH_OPTIONS_LOG_VERBOSITY, &verbosity);
    ssh_options_set(s, SSH_OPTIONS_PROCESS_CONFIG, &processConfig);
    ssh_options_set(s, SSH_OPTIONS_HOST, t.Host.c_str());
    ssh_options_set(s, SSH_OPTIONS_PORT, &port);
    // Without a user name libssh falls back to the local user's.
    if (!t.User.empty()) ssh_options_set(s, SSH_OPTIONS_USER, t.User.c_str());
    ssh_options_set(s, SSH_OPTIONS_SSH_DIR, sshFolder.c_str());
    ssh_options_set(s, SSH_OPTIONS_KNOWNHOSTS, knownHosts.c_str());
    ssh_options_set(s, SSH_OPTIONS_TIMEOUT, &timeout);
    ssh_options_set(s, SSH_OPTIONS_NODELAY, &noDelay);
    ssh_options_set(s, SSH_OPTIONS_CIPHERS_C_S, kCiphers);
    ssh_options_set(s, SSH_OPTIONS_CIPHERS_S_C, kCiphers);
    if (ssh_connect(s) != SSH_OK) {
        failure = {RemoteFault::ConnectFailed,
                   "cannot connect to " + where + ": " + ssh_get_error(s)};
        return nullptr;
    }
    if (!ReadHostKey(s, t, knownHosts, key)) {
        failure = {RemoteFault::ConnectFailed,
                   "the server " + where + " showed no usable host key"};
        return nullptr;
    }
    switch (ssh_session_is_known_server(s)) {
        case SSH_KNOWN_HOSTS_OK:
            break;
        // A key that differs from the recorded one, or is of another type than the recorded one,
        // ends the attempt; Trust is not asked.
        case SSH_KNOWN_HOSTS_CHANGED:
        case SSH_KNOWN_HOSTS_OTHER:
            failure = {RemoteFault::HostKeyChanged, "the host key of " + where + " has changed"};
            return nullptr;
        // Here there is no entry for the host, or no known_hosts file at all. Without a Trust
        // callback the answer is no.
        case SSH_KNOWN_HOSTS_NOT_FOUND:
        case SSH_KNOWN_HOSTS_UNKNOWN:
            if (!request.Trust || !request.Trust(key)) {
                failure = {RemoteFault::HostKeyUnknown,
                           "the host key of " + where + " is not known"};
                return nullptr;
            }
            // Recorded before the login, so the key stays known even if the login then fails.
            if (ssh_session_update_known_hosts(s) != SSH_OK) {
                failure = {RemoteFault::Failure, "the host key could not be added to " +
                                                     knownHosts + ": " + ssh_get_error(s)};
                return nullptr;
            }
            break;
        case SSH_KNOWN_HOSTS_ERROR:
        default:
            failure = {RemoteFault::Failure,
                       "the host key of " + where + " could not be checked: " + ssh_get_error(s)};
            return nullptr;
    }
    std::string why;
    const int auth = LogIn(s, request, why);
    if (auth != SSH_AUTH_SUCCESS) {
        // A broken exchange is reported as a connection failure and a refusal as LoginRefused, so
        // a caller can tell whether other credentials might help.
        failure = {auth == SSH_AUTH_ERROR ? RemoteFault::ConnectFailed : RemoteFault::LoginRefused,
                   auth == SSH_AUTH_ERROR
                       ? "the login failed: " + std::string(ssh_get_error(s))
                       : "the server " + where + " refused the login as " + t.User + ": " + why};
        return nullptr;
    }
    ssh_channel channel = ssh_channel_new(s);
    if (!channel || ssh_channel_open_session(channel) != SSH_OK ||
        ssh_channel_request_subsystem(channel, "sftp") != SSH_OK) {
        failure = {RemoteFault::ConnectFailed,
                   "the server " + where + " offers no SFTP: " + ssh_get_error(s)};
        // Freed by hand because nothing owns the channel yet; `owner` frees the session after it,
        // on return.
        if (channel) ssh_channel_free(channel);
        return nullptr;
    }
    // From here SshChannel owns the session and the channel, and `owner` holds nothing.
    auto site = std::make_unique<SftpSite>(
        std::make_unique<SshChannel>(owner.Release(), channel, t.TimeoutSeconds), t.TimeoutSeconds,
        request.Cancel);
    // If the greeting fails, returning destroys the site, which closes the channel and the session
    // with it.
    if (RemoteResult r = site->Start(); !r.Ok()) {
        failure = r;
        return nullptr;
    }
    return site;
}

// Tries to import the key without a passphrase and reports whether libssh asked for one. False
// therefore also covers a file that is missing or is no key, not just a key without a passphrase.
bool KeyNeedsPassphrase(const std::string& path) {
    AskedForPassphrase asked;
    ssh_key key = nullptr;
    if (ssh_pki_import_privkey_file(path.c_str(), nullptr, &NotePassphraseAsked, &asked, &key) ==
        SSH_OK)
        ssh_key_free(key);
    return asked.asked;
}

}  // namespace tessary::publish
