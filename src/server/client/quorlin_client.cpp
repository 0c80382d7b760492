#include "server/client/quorlin_client.h"

#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDBusConnectionInterface>
#include <QFileInfo>
#include <QProcess>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDBusUnixFileDescriptor>
#include <cerrno>
#include <climits>
#include <cstring>

#include "quorlin32_proxy.h"
#include "server/core/quorlin32.h"
#include "server/core/registration.h"
#include "server/forms/frm_stats.h"

namespace quorlin {
namespace {

std::string Describe(const QDBusError& e) {
    if (e.type() == QDBusError::NoReply || e.type() == QDBusError::Disconnected ||
        e.name() == "org.freedesktop.DBus.Error.NoReply")
        return "the server Quorlin32 did not answer (" + e.message().toStdString() + ")";
    if (e.type() == QDBusError::ServiceUnknown)
        return "the server Quorlin32 is not installed for this session (" +
               e.message().toStdString() + "); run \"quorlin32 --regserver\" once";
    return e.message().toStdString();
}

class InProcessClient : public UtilityClient {
public:
    InProcessClient() : progress_(false), object_(&progress_) {}
    bool CTextUnxToDos(std::string_view text, std::string& result, std::string& error) override {
        try {
            result = object_.CTextUnxToDos(text);
            return true;
        } catch (const std::exception& e) {
            error = e.what();
            return false;
        }
    }
    bool OverTheBus() const override { return false; }

private:
    StatsProgress progress_;
    Quorlin32 object_;
};

class BusClient : public UtilityClient {
public:
    explicit BusClient(const QDBusConnection& bus)
        : bus_(bus), proxy_(kBusName, kObjectPath, bus_) {}

    bool CTextUnxToDos(std::string_view text, std::string& result, std::string& error) override {
        proxy_.setTimeout(CallTimeoutMs(text.size()));
        if (text.size() <= kStringCallLimit) {
            const QString s = QString::fromUtf8(text.data(), qsizetype(text.size()));
            // A string argument must be valid UTF-8; anything else goes byte for byte below.
            if (s.toUtf8() == QByteArrayView(text.data(), qsizetype(text.size()))) {
                QDBusPendingReply<QDBusVariant> reply = proxy_.CTextUnxToDos(QDBusVariant(s));
                reply.waitForFinished();
                if (reply.isError()) {
                    error = Describe(reply.error());
                    return false;
                }
                const QVariant v = reply.value().variant();
                if (v.metaType().id() != QMetaType::QString) {
                    error = "the server Quorlin32 answered with something other than a text";
                    return false;
                }
                result = v.toString().toStdString();
                return true;
            }
        }
        return ThroughMemoryFile(text, result, error);
    }
    bool OverTheBus() const override { return true; }

private:
    bool ThroughMemoryFile(std::string_view text, std::string& result, std::string& error) {
        const int fd = ::memfd_create("tessary-text", MFD_CLOEXEC);
        if (fd < 0) {
            error = std::string("cannot make a memory file for the text: ") + std::strerror(errno);
            return false;
        }
        std::size_t done = 0;
        while (done < text.size()) {
            ssize_t n = ::write(fd, text.data() + done, text.size() - done);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                error = std::string("cannot write the text to a memory file: ") +
                        std::strerror(n < 0 ? errno : ENOSPC);
                ::close(fd);
                return false;
            }
            done += std::size_t(n);
        }
        QDBusUnixFileDescriptor argument(fd);
        ::close(fd);
        QDBusPendingReply<QDBusUnixFileDescriptor> reply = proxy_.CTextUnxToDosFd(argument);
        reply.waitForFinished();
        if (reply.isError()) {
            error = Describe(reply.error());
            return false;
        }
        const int out = reply.value().fileDescriptor();
        struct stat st {};
        if (out < 0 || ::fstat(out, &st) != 0 || !S_ISREG(st.st_mode)) {
            error = "the server Quorlin32 answered without the converted text";
            return false;
        }
        result.resize(std::size_t(st.st_size));
        std::size_t got = 0;
        while (got < result.size()) {
            ssize_t n = ::pread(out, result.data() + got, result.size() - got, off_t(got));
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                error = n < 0
                            ? std::string("cannot read the converted text: ") + std::strerror(errno)
                            : "the converted text came back short";
                return false;
            }
            got += std::size_t(n);
        }
        return true;
    }

    QDBusConnection bus_;
    QuorlinProxy proxy_;
};

// A server that was never registered for this user: the copy beside the editor registers
// itself, and the bus is asked to read its service files again.
bool RegisterServerBesideUs(const QDBusConnection& bus) {
    const QString server = QCoreApplication::applicationDirPath() + "/quorlin32";
    if (!QFileInfo(server).isExecutable()) return false;
    QProcess p;
    p.start(server, {"--regserver"});
    if (!p.waitForFinished(10000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        p.kill();
        return false;
    }
    const QDBusMessage reload = QDBusMessage::createMethodCall(
        "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "ReloadConfig");
    return QDBusConnection(bus).call(reload, QDBus::Block, 5000).type() != QDBusMessage::ErrorMessage;
}

}  // namespace

int CallTimeoutMs(std::size_t bytes) {
    // 30 s, and a further second for every 10 MB.
    const std::size_t ms = 30000 + bytes / 10000;
    return ms > std::size_t(INT_MAX) ? INT_MAX : int(ms);
}

std::unique_ptr<UtilityClient> CreateBusClient(const QDBusConnection& bus, std::string& error) {
    // Creating the object starts its server; a proxy's isValid() means nothing before that.
    QDBusMessage start =
        QDBusMessage::createMethodCall("org.freedesktop.DBus", "/org/freedesktop/DBus",
                                       "org.freedesktop.DBus", "StartServiceByName");
    start << QString(kBusName) << 0u;
    QDBusMessage reply = QDBusConnection(bus).call(start, QDBus::Block, 30000);
    if (reply.type() == QDBusMessage::ErrorMessage &&
        QDBusError(reply).type() == QDBusError::ServiceUnknown && RegisterServerBesideUs(bus))
        reply = QDBusConnection(bus).call(start, QDBus::Block, 30000);
    if (reply.type() == QDBusMessage::ErrorMessage) {
        error = Describe(QDBusError(reply));
        return nullptr;
    }
    return std::make_unique<BusClient>(bus);
}

std::unique_ptr<UtilityClient> CreateInProcessClient() {
    return std::make_unique<InProcessClient>();
}

std::unique_ptr<UtilityClient> CreateUtilityClient(std::string& error) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return CreateInProcessClient();
    return CreateBusClient(bus, error);
}

}  // namespace quorlin
