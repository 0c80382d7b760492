#include "server/client/quorlin_client.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDBusUnixFileDescriptor>
#include <QFileInfo>
#include <QProcess>
#include <cerrno>
#include <climits>
#include <cstring>

#include "quorlin32_proxy.h"
#include "server/core/memory_file.h"
#include "server/core/quorlin32.h"
#include "server/core/registration.h"
#include "server/forms/frm_stats.h"

namespace quorlin {
namespace {

// The bus knows the name but not a program it can start for it: the service file names one
// that is gone (its build folder moved) or that fails at once.
bool CannotBeStarted(const QDBusError& e) {
    return e.name().startsWith("org.freedesktop.DBus.Error.Spawn.") ||
           e.name() == "org.freedesktop.DBus.Error.ExecFailed";
}

std::string Describe(const QDBusError& e) {
    if (e.type() == QDBusError::NoReply || e.type() == QDBusError::Disconnected ||
        e.name() == "org.freedesktop.DBus.Error.NoReply")
        return "the server Quorlin32 did not answer (" + e.message().toStdString() + ")";
    if (e.type() == QDBusError::ServiceUnknown)
        return "the server Quorlin32 is not installed for this session (" +
               e.message().toStdString() + "); run \"quorlin32 --regserver\" once";
    if (CannotBeStarted(e))
        return "the server Quorlin32 registered for this session cannot be started (" +
               e.message().toStdString() + "); run \"quorlin32 --regserver\" once";
    return e.message().toStdString();
}

class InProcessClient : public UtilityClient {
public:
    InProcessClient() : progress_(false), object_(&progress_) {}
    bool CTextUnxToDos(std::string_view text, tessary::HeldText& result,
                       std::string& error) override {
        try {
            result = tessary::HeldText::Own(object_.CTextUnxToDos(text));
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
    BusClient(const QDBusConnection& bus, TextRoute route)
        : bus_(bus), proxy_(kBusName, kObjectPath, bus_), route_(route) {}

    bool CTextUnxToDos(std::string_view text, tessary::HeldText& result,
                       std::string& error) override {
        proxy_.setTimeout(CallTimeoutMs(text.size()));
        const bool canPassFiles =
            bus_.connectionCapabilities() & QDBusConnection::UnixFileDescriptorPassing;
        if (route_ == TextRoute::MemoryFile || (route_ == TextRoute::Chosen && canPassFiles))
            return ThroughMemoryFile(text, result, error);
        if (!FitsAStringArgument(text)) {
            error =
                "this session bus cannot pass the memory file that carries the text to the "
                "server Quorlin32, and the text cannot go as a string: it holds NUL bytes, is "
                "not valid UTF-8 or is longer than " +
                std::to_string(kStringCallLimit >> 20) + " MiB";
            return false;
        }
        const QString s = QString::fromUtf8(text.data(), qsizetype(text.size()));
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
        result = tessary::HeldText::Own(v.toString().toStdString());
        return true;
    }
    bool OverTheBus() const override { return true; }

private:
    bool ThroughMemoryFile(std::string_view text, tessary::HeldText& result, std::string& error) {
        // Sealed: the text cannot change under the server while it reads.
        const int fd = SealedMemoryFile(text, "tessary-text", error);
        if (fd < 0) return false;
        QDBusUnixFileDescriptor argument(fd);
        ::close(fd);
        QDBusPendingReply<QDBusUnixFileDescriptor> reply = proxy_.CTextUnxToDosFd(argument);
        reply.waitForFinished();
        if (reply.isError()) {
            error = Describe(reply.error());
            return false;
        }
        // Every line end growing to CR LF at most doubles the text; nothing longer is taken.
        if (!HoldFileText(reply.value().fileDescriptor(), 2 * std::uint64_t(text.size()), result,
                          error)) {
            error = "the server Quorlin32 answered, but " + error;
            return false;
        }
        return true;
    }

    QDBusConnection bus_;
    QuorlinProxy proxy_;
    TextRoute route_;
};

// A server that was never registered for this user: the copy beside the editor registers
// itself, and the bus is asked to read its service files again.
bool RegisterServerBesideUs(const QDBusConnection& bus, const std::string& editorFolder) {
    if (editorFolder.empty()) return false;
    const QString server = QString::fromStdString(editorFolder) + "/quorlin32";
    if (!QFileInfo(server).isExecutable()) return false;
    QProcess p;
    p.start(server, {"--regserver"});
    if (!p.waitForFinished(10000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        p.kill();
        return false;
    }
    const QDBusMessage reload = QDBusMessage::createMethodCall(
        "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "ReloadConfig");
    return QDBusConnection(bus).call(reload, QDBus::Block, 5000).type() !=
           QDBusMessage::ErrorMessage;
}

}  // namespace

int CallTimeoutMs(std::size_t bytes) {
    // 30 s, and a further second for every 10 MB.
    const std::size_t ms = 30000 + bytes / 10000;
    return ms > std::size_t(INT_MAX) ? INT_MAX : int(ms);
}

bool FitsAStringArgument(std::string_view text) {
    if (text.size() > kStringCallLimit) return false;
    // A string carries valid UTF-8 up to its first NUL and drops the rest without a word.
    if (std::memchr(text.data(), 0, text.size())) return false;
    const QString s = QString::fromUtf8(text.data(), qsizetype(text.size()));
    return s.toUtf8() == QByteArrayView(text.data(), qsizetype(text.size()));
}

std::unique_ptr<UtilityClient> CreateBusClient(const QDBusConnection& bus, std::string& error,
                                               TextRoute route, const std::string& editorFolder) {
    // Creating the object starts its server; a proxy's isValid() means nothing before that.
    QDBusMessage start =
        QDBusMessage::createMethodCall("org.freedesktop.DBus", "/org/freedesktop/DBus",
                                       "org.freedesktop.DBus", "StartServiceByName");
    start << QString(kBusName) << 0u;
    QDBusMessage reply = QDBusConnection(bus).call(start, QDBus::Block, 30000);
    // A name the bus does not know, or one whose program cannot be started, is repaired once by
    // the server beside the editor.
    if (reply.type() == QDBusMessage::ErrorMessage) {
        const QDBusError e(reply);
        if ((e.type() == QDBusError::ServiceUnknown || CannotBeStarted(e)) &&
            RegisterServerBesideUs(bus, editorFolder))
            reply = QDBusConnection(bus).call(start, QDBus::Block, 30000);
    }
    if (reply.type() == QDBusMessage::ErrorMessage) {
        error = Describe(QDBusError(reply));
        return nullptr;
    }
    return std::make_unique<BusClient>(bus, route);
}

std::unique_ptr<UtilityClient> CreateInProcessClient() {
    return std::make_unique<InProcessClient>();
}

std::unique_ptr<UtilityClient> CreateUtilityClient(std::string& error,
                                                   const std::string& editorFolder) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return CreateInProcessClient();
    return CreateBusClient(bus, error, TextRoute::Chosen, editorFolder);
}

}  // namespace quorlin
