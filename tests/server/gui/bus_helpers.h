#pragma once
// Calls to the server on the test's private bus, and what the bus knows of it.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QElapsedTimer>
#include <QProcess>
#include <QThread>
#include <fstream>
#include <string>

#include "private_bus.h"

namespace quorlin::test {

template <class Pred>
bool WaitFor(Pred pred, int ms) {
    QElapsedTimer t;
    t.start();
    while (!pred()) {
        if (t.elapsed() > ms) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(20);
    }
    return true;
}

inline QDBusConnection Session() {
    return QDBusConnection::sessionBus();
}

// The editor's harness points XDG_DATA_HOME at its own folder; registration goes to the bus's.
inline int RunServerProgram(const QStringList& arguments) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_DATA_HOME", QString::fromStdString(Bus()->dataHome));
    p.setProcessEnvironment(env);
    p.start(QUORLIN32_PROGRAM, arguments);
    if (!p.waitForFinished(30000)) return -1;
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

inline QDBusMessage MethodCall(const QString& method, const QVariantList& args) {
    QDBusMessage m = QDBusMessage::createMethodCall("QUORLIB.Quorlin32", "/Quorlin32",
                                                    "QUORLIB._Quorlin32", method);
    m.setArguments(args);
    return m;
}

inline QDBusMessage Call(const QString& method, const QVariantList& args, int timeoutMs = 20000) {
    return Session().call(MethodCall(method, args), QDBus::Block, timeoutMs);
}

inline QVariant V(const QVariant& inner) {
    return QVariant::fromValue(QDBusVariant(inner));
}

inline bool ServerRunning() {
    QDBusReply<bool> r = Session().interface()->isServiceRegistered("QUORLIB.Quorlin32");
    return r.isValid() && r.value();
}

// Whether the bus has taken in the activation file (it rereads its folder a moment after a change).
inline bool Activatable() {
    QDBusReply<QStringList> r = Session().interface()->activatableServiceNames();
    return r.isValid() && r.value().contains("QUORLIB.Quorlin32");
}

// The bus rescans the folder only when its time stamp moves, so changes get a tick of their own.
inline int Register(const char* how = "--regserver") {
    QThread::msleep(50);
    const int rc = RunServerProgram({how});
    WaitFor([] { return Activatable(); }, 5000);
    return rc;
}

inline int Unregister(const char* how = "--unregserver") {
    QThread::msleep(50);
    const int rc = RunServerProgram({how});
    WaitFor([] { return !Activatable(); }, 5000);
    return rc;
}

inline pid_t ServerPid() {
    QDBusReply<uint> r = Session().interface()->servicePid("QUORLIB.Quorlin32");
    return r.isValid() ? pid_t(r.value()) : -1;
}

// Dead, or a zombie nobody has collected yet.
inline bool ProcessGone(pid_t pid) {
    if (pid <= 0 || ::kill(pid, 0) != 0) return true;
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string s;
    std::getline(stat, s);
    const auto close = s.rfind(')');
    return close != std::string::npos && close + 2 < s.size() && s[close + 2] == 'Z';
}

// Bytes a process has read or written so far (rchar, wchar of /proc/PID/io).
inline std::uint64_t IoBytes(pid_t pid, const std::string& key) {
    std::ifstream io("/proc/" + std::to_string(pid) + "/io");
    for (std::string line; std::getline(io, line);)
        if (line.rfind(key + ": ", 0) == 0) return std::stoull(line.substr(key.size() + 2));
    return 0;
}
inline std::uint64_t BytesRead(pid_t pid) {
    return IoBytes(pid, "rchar");
}
inline std::uint64_t BytesWritten(pid_t pid) {
    return IoBytes(pid, "wchar");
}

// A client of its own on the private bus, with its own unique name.
inline QDBusConnection OtherClient(const QString& name) {
    return QDBusConnection::connectToBus(QString::fromStdString(Bus()->address), name);
}

inline void StopServer() {
    const pid_t pid = ServerPid();
    if (pid > 0) {
        ::kill(pid, SIGKILL);
        WaitFor([] { return !ServerRunning(); }, 5000);
    }
}

// Each test starts with the server registered and not running, and leaves none behind.
class ServerTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(Bus() && Bus()->ok()) << "no private bus";
        StopServer();
        ASSERT_EQ(Register(), 0);
    }
    void TearDown() override { StopServer(); }
};

}  // namespace quorlin::test
