#pragma once
// A real OpenSSH server for a test, never the system's: its own host key, authorized key and
// sshd_config in a temporary folder, on 127.0.0.1 at a free port, started by the test and stopped
// with everything it started. The user's side has its own home folder: a key pair in ~/.ssh and a
// known_hosts that holds the server's key unless the test wants it unknown.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace tessary::test {

struct SshdOptions {
    bool knownHost = true;   // known_hosts holds the server's key
    bool readOnly = false;   // the SFTP server refuses every change (permission denied)
    bool passwords = false;  // password logins are offered
};

class TestSshd {
public:
    static constexpr const char* kSshd = "/usr/sbin/sshd";

    explicit TestSshd(SshdOptions options = {}) : options_(options) {
        static int counter = 0;
        root_ = std::filesystem::temp_directory_path() /
                ("tessary-sshd-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        std::filesystem::remove_all(root_);
        std::filesystem::create_directories(root_ / "home" / ".ssh");
        std::filesystem::create_directories(root_ / "remote");
        if (::access(kSshd, X_OK) != 0)
            throw std::runtime_error(std::string(kSshd) +
                                     " is missing: install openssh-server (scripts/bootstrap.sh)");
        // sshd run as root wants its privilege-separation folder.
        if (::geteuid() == 0) ::mkdir("/run/sshd", 0755);
        Run("ssh-keygen -q -t ed25519 -N '' -C tessary-test-user -f '" + Key() + "'");
        std::filesystem::copy_file(Key() + ".pub", Path("authorized_keys"));
        NewHostKey();
        port_ = FreePort();
        WriteConfig();
        Start();
        if (options.knownHost) TrustHostKey();
    }
    ~TestSshd() {
        Stop();
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }
    TestSshd(const TestSshd&) = delete;
    TestSshd& operator=(const TestSshd&) = delete;

    int Port() const { return port_; }
    std::string Home() const { return (root_ / "home").string(); }
    std::string Remote(const std::string& rel = "") const {
        return rel.empty() ? (root_ / "remote").string() : (root_ / "remote" / rel).string();
    }
    std::string Key() const { return (root_ / "home" / ".ssh" / "id_ed25519").string(); }
    std::string KnownHosts() const { return (root_ / "home" / ".ssh" / "known_hosts").string(); }
    std::string Path(const std::string& rel) const { return (root_ / rel).string(); }
    std::string HostKeyFingerprint() const {
        const std::string out = Output("ssh-keygen -l -E sha256 -f '" + Path("host_key.pub") + "'");
        const std::size_t at = out.find("SHA256:");
        return out.substr(at, out.find(' ', at) - at);
    }

    // The server comes back on the same port with a new host key.
    void ReplaceHostKey() {
        Stop();
        NewHostKey();
        Start();
    }
    void TrustHostKey() {
        std::string key = Output("cat '" + Path("host_key.pub") + "'");
        key = key.substr(0, key.rfind(' '));
        std::ofstream(KnownHosts(), std::ios::app) << "[127.0.0.1]:" << port_ << " " << key << "\n";
    }

    // Kills the processes serving the connections now open (not the listener), as a dropped
    // connection would end them.
    int KillConnections() {
        int killed = 0;
        for (pid_t p : Descendants(pid_)) killed += ::kill(p, SIGKILL) == 0 ? 1 : 0;
        return killed;
    }

    // Stops (or lets go on) the processes serving the connections now open: a server that no
    // longer answers.
    void FreezeConnections(bool frozen) {
        for (pid_t p : Descendants(pid_)) ::kill(p, frozen ? SIGSTOP : SIGCONT);
    }

    void Stop() {
        if (pid_ <= 0) return;
        const std::vector<pid_t> sessions = Descendants(pid_);
        ::kill(pid_, SIGTERM);
        for (pid_t p : sessions) ::kill(p, SIGKILL);
        for (pid_t p : sessions) ::kill(p, SIGCONT);
        int status = 0;
        ::waitpid(pid_, &status, 0);
        pid_ = -1;
    }

private:
    static void Run(const std::string& command) {
        if (std::system(command.c_str()) != 0)
            throw std::runtime_error("the test's setup failed: " + command);
    }
    static std::string Output(const std::string& command) {
        std::string out;
        if (FILE* p = ::popen(command.c_str(), "r")) {
            char buf[4096];
            std::size_t n;
            while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
            ::pclose(p);
        }
        return out;
    }
    void NewHostKey() {
        std::filesystem::remove(Path("host_key"));
        std::filesystem::remove(Path("host_key.pub"));
        Run("ssh-keygen -q -t ed25519 -N '' -C tessary-test-host -f '" + Path("host_key") + "'");
    }
    static int FreePort() {
        const int s = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        if (::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
            ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &len) != 0)
            throw std::runtime_error("no free port on 127.0.0.1");
        ::close(s);
        return ntohs(a.sin_port);
    }
    void WriteConfig() {
        std::ofstream c(Path("sshd_config"));
        c << "ListenAddress 127.0.0.1\n"
          << "Port " << port_ << "\n"
          << "HostKey " << Path("host_key") << "\n"
          << "AuthorizedKeysFile " << Path("authorized_keys") << "\n"
          << "PidFile " << Path("sshd.pid") << "\n"
          << "StrictModes no\nUsePAM no\n"
          << "PermitRootLogin " << (options_.passwords ? "yes" : "prohibit-password") << "\n"
          << "PasswordAuthentication " << (options_.passwords ? "yes" : "no") << "\n"
          << "KbdInteractiveAuthentication no\n"
          << "Subsystem sftp internal-sftp" << (options_.readOnly ? " -R" : "") << "\n"
          << "LogLevel ERROR\n";
    }
    void Start() {
        pid_ = ::fork();
        if (pid_ == 0) {
            ::execl(kSshd, kSshd, "-D", "-e", "-f", Path("sshd_config").c_str(),
                    static_cast<char*>(nullptr));
            ::_exit(127);
        }
        // It writes its pid file once it listens (a probe connection would be logged as an
        // error).
        std::filesystem::remove(Path("sshd.pid"));
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (std::chrono::steady_clock::now() < deadline) {
            int status = 0;
            if (::waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = -1;
                throw std::runtime_error("sshd did not start (see its messages above)");
            }
            std::ifstream pidFile(Path("sshd.pid"));
            pid_t written = 0;
            if (pidFile >> written && written == pid_) return;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        Stop();
        throw std::runtime_error("sshd did not listen within 20 seconds");
    }
    // Every process below `parent`, read from /proc.
    static std::vector<pid_t> Descendants(pid_t parent) {
        std::vector<pid_t> out;
        std::set<pid_t> parents = {parent};
        bool grew = true;
        while (grew) {
            grew = false;
            for (const auto& e : std::filesystem::directory_iterator("/proc")) {
                const std::string name = e.path().filename().string();
                if (name.find_first_not_of("0123456789") != std::string::npos) continue;
                std::ifstream stat(e.path() / "stat");
                std::string text((std::istreambuf_iterator<char>(stat)), {});
                const std::size_t close = text.rfind(')');
                if (close == std::string::npos) continue;
                int ppid = 0;
                char state = 0;
                if (std::sscanf(text.c_str() + close + 1, " %c %d", &state, &ppid) != 2) continue;
                const pid_t pid = pid_t(std::stoi(name));
                if (parents.count(ppid) && !parents.count(pid)) {
                    parents.insert(pid);
                    out.push_back(pid);
                    grew = true;
                }
            }
        }
        return out;
    }

    SshdOptions options_;
    std::filesystem::path root_;
    int port_ = 0;
    pid_t pid_ = -1;
};

}  // namespace tessary::test
