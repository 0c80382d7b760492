#pragma once
// A session bus of the test's own, whose activation directory is $XDG_DATA_HOME/dbus-1/services of
// a temporary data folder, so that "quorlin32 --regserver" makes the server startable on it.
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace quorlin::test {

class PrivateBus {
public:
    PrivateBus() {
        namespace fs = std::filesystem;
        root = fs::temp_directory_path() / ("quorlin-bus-" + std::to_string(::getpid()));
        fs::remove_all(root);
        dataHome = (root / "data").string();
        fs::create_directories(root / "data" / "dbus-1" / "services");
        const std::string config = (root / "bus.conf").string();
        std::ofstream(config)
            << "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\""
               " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
               "<busconfig><type>session</type><listen>unix:tmpdir=/tmp</listen>"
               "<auth>EXTERNAL</auth><servicedir>"
            << dataHome
            << "/dbus-1/services</servicedir>"
            // The limits of the standard session bus, so that large calls meet what users meet.
            << "<limit name=\"max_incoming_bytes\">1000000000</limit>"
               "<limit name=\"max_outgoing_bytes\">1000000000</limit>"
               "<limit name=\"max_message_size\">1000000000</limit>"
               "<limit name=\"service_start_timeout\">120000</limit>"
            << "<policy context=\"default\"><allow send_destination=\"*\" eavesdrop=\"true\"/>"
               "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>\n";

        // The bus and every server it starts see this environment.
        ::setenv("XDG_DATA_HOME", dataHome.c_str(), 1);
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        ::setenv("QUORLIN32_IDLE_MS", "1500", 1);
        ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
        ::unsetenv("DBUS_STARTER_ADDRESS");
        ::unsetenv("DBUS_STARTER_BUS_TYPE");

        int out[2];
        if (::pipe(out) != 0) return;
        const std::string configArg = "--config-file=" + config;
        pid = ::fork();
        if (pid == 0) {
            // The bus goes with the test, even one that crashes, and keeps none of its pipes open.
            ::prctl(PR_SET_PDEATHSIG, SIGTERM);
            ::dup2(out[1], 1);
            const int null = ::open("/dev/null", O_WRONLY);
            ::dup2(null, 2);
            ::close(out[0]);
            ::execlp("dbus-daemon", "dbus-daemon", configArg.c_str(), "--nofork", "--print-address",
                     static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(out[1]);
        char c;
        while (pid > 0 && ::read(out[0], &c, 1) == 1 && c != '\n') address += c;
        ::close(out[0]);
        if (!address.empty()) ::setenv("DBUS_SESSION_BUS_ADDRESS", address.c_str(), 1);
    }
    ~PrivateBus() {
        if (pid > 0) {
            ::kill(pid, SIGTERM);
            int status;
            ::waitpid(pid, &status, 0);
        }
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }
    PrivateBus(const PrivateBus&) = delete;
    PrivateBus& operator=(const PrivateBus&) = delete;

    bool ok() const { return pid > 0 && !address.empty(); }
    std::string ServiceFile() const {
        return dataHome + "/dbus-1/services/QUORLIB.Quorlin32.service";
    }

    std::filesystem::path root;
    std::string dataHome;
    std::string address;
    pid_t pid = -1;
};

// The bus of this test process; nullptr when the tests only list themselves.
PrivateBus* Bus();

}  // namespace quorlin::test
