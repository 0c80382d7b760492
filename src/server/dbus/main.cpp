// quorlin32: the utility class Quorlin32 as a D-Bus session service. Started by the bus when a
// client asks for QUORLIB.Quorlin32; "--regserver" and "--unregserver" write and remove the
// activation file that makes that possible.
#include <QApplication>
#include <QDBusConnection>
#include <QDBusError>
#include <QIcon>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "common/program_info.h"
#include "quorlin32_adaptor.h"
#include "server/core/memory_budget.h"
#include "server/core/quorlin32.h"
#include "server/core/registration.h"
#include "server/dbus/bus_limits.h"
#include "server/dbus/quorlin_service.h"
#include "server/dbus/server_lifetime.h"
#include "server/forms/pat_dir.h"

namespace {

std::string OwnPath(const char* argv0) {
    std::error_code ec;
    std::filesystem::path p = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) p = std::filesystem::absolute(argv0, ec);
    return p.string();
}

int IdleMilliseconds() {
    // How long the server waits for a call after its last client has gone.
    if (const char* v = std::getenv("QUORLIN32_IDLE_MS")) {
        char* end = nullptr;
        const long ms = std::strtol(v, &end, 10);
        if (end != v && ms > 0 && ms < 24L * 3600 * 1000) return int(ms);
    }
    return 10000;
}

constexpr tessary::ProgramInfo kInfo{
    "quorlin32",
    "[--regserver | --unregserver]\n"
    "Quorlin32, the Tessary utility server on the D-Bus session bus (QUORLIB.Quorlin32). The bus\n"
    "starts it when a client first asks for the name; it ends when its clients have gone.\n"
    "\n"
    "  --regserver    write the activation file for the bus ($XDG_DATA_HOME/dbus-1/services)\n"
    "  --unregserver  remove that file\n"
    "  --help         show this help and exit\n"
    "  --version      show the version and exit\n"};

}  // namespace

int main(int argc, char** argv) {
    if (tessary::PrintInfoOption(argc, argv, kInfo)) return 0;
    std::vector<std::string> arguments(argv + 1, argv + argc);
    switch (quorlin::ParseServerCommand(arguments)) {
        case quorlin::ServerCommand::Register: {
            const std::string error = quorlin::RegisterServer(OwnPath(argv[0]));
            if (!error.empty()) std::fprintf(stderr, "quorlin32: %s\n", error.c_str());
            return error.empty() ? 0 : 1;
        }
        case quorlin::ServerCommand::Unregister: {
            const std::string error = quorlin::UnregisterServer();
            if (!error.empty()) std::fprintf(stderr, "quorlin32: %s\n", error.c_str());
            return error.empty() ? 0 : 1;
        }
        case quorlin::ServerCommand::Serve:
            break;
    }

    // Started by the bus in a session without a display: the calls are still served, without
    // windows, and the directory picker gives the starting directory back.
    bool windows = true;
    if (!std::getenv("QT_QPA_PLATFORM") && !std::getenv("DISPLAY") &&
        !std::getenv("WAYLAND_DISPLAY")) {
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        windows = false;
    }
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    QApplication::setApplicationName("quorlin32");
    QApplication::setApplicationVersion(tessary::ProgramVersion());
    QApplication::setDesktopFileName("org.tessary.Tessary");
    QApplication::setWindowIcon(QIcon(":/icons/org.tessary.Tessary.svg"));

    // The bus that started the server, else the session bus.
    QDBusConnection bus =
        std::getenv("DBUS_STARTER_ADDRESS")
            ? QDBusConnection::connectToBus(QDBusConnection::ActivationBus, "quorlin32")
            : QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        std::fprintf(stderr, "quorlin32: no session bus: %s\n",
                     qPrintable(bus.lastError().message()));
        return 1;
    }

    quorlin::RaiseReceiveLimit(bus);

    // Each transform shows a progress window of its own (QuorlinService makes them).
    quorlin::PatDirPicker picker;
    quorlin::Quorlin32 object(nullptr, windows ? &picker : nullptr);
    object.SetResultLimit(quorlin::kLargestTextResult);
    quorlin::MemoryBudget memory;
    object.SetMemoryBudget(&memory);
    QuorlinService* service = nullptr;
    quorlin::ServerLifetime lifetime(bus, IdleMilliseconds(),
                                     [&service] { return service && service->busy(); });
    QuorlinService svc(object, &lifetime);
    service = &svc;
    new Quorlin32Adaptor(&svc);
    if (!bus.registerObject(quorlin::kObjectPath, &svc)) {
        std::fprintf(stderr, "quorlin32: cannot register %s\n", quorlin::kObjectPath);
        return 1;
    }
    if (!bus.registerService(quorlin::kBusName)) {
        std::fprintf(stderr, "quorlin32: cannot own %s: %s\n", quorlin::kBusName,
                     qPrintable(bus.lastError().message()));
        return 1;
    }
    return app.exec();
}
