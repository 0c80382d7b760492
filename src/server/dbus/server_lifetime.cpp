#include "server/dbus/server_lifetime.h"

#include <QCoreApplication>
#include <QDBusConnectionInterface>

namespace quorlin {

ServerLifetime::ServerLifetime(QDBusConnection bus, int idleMs, std::function<bool()> busy,
                               QObject* parent)
    : QObject(parent), bus_(bus), busy_(std::move(busy)) {
    watcher_.setConnection(bus_);
    watcher_.setWatchMode(QDBusServiceWatcher::WatchForUnregistration);
    connect(&watcher_, &QDBusServiceWatcher::serviceUnregistered, this, &ServerLifetime::Gone);
    idle_.setSingleShot(true);
    idle_.setInterval(idleMs);
    connect(&idle_, &QTimer::timeout, this, &ServerLifetime::IdleTimeout);
    idle_.start();  // started by the bus and never called: it goes again
    bus_.connect(QString(), "/org/freedesktop/DBus/Local", "org.freedesktop.DBus.Local",
                 "Disconnected", this, SLOT(busDisconnected()));
    // The disconnection signal is not delivered on every path; the connection's state is.
    poll_.setInterval(500);
    connect(&poll_, &QTimer::timeout, this, [this] {
        if (!bus_.isConnected()) busDisconnected();
    });
    poll_.start();
}

void ServerLifetime::Seen(const QString& client) {
    if (client.isEmpty() || clients_.contains(client)) return;
    clients_.insert(client);
    watcher_.addWatchedService(client);
    idle_.stop();
    // A client that left before the watch began would never be heard of again.
    QDBusConnectionInterface* bus = bus_.interface();
    if (bus && !bus->isServiceRegistered(client).value()) Gone(client);
}

void ServerLifetime::Gone(const QString& client) {
    watcher_.removeWatchedService(client);
    clients_.remove(client);
    if (clients_.isEmpty()) idle_.start();
    emit clientGone(client);
}

void ServerLifetime::IdleTimeout() {
    if (!clients_.isEmpty()) return;
    if (busy_ && busy_()) {
        idle_.start();
        return;
    }
    QCoreApplication::quit();
}

void ServerLifetime::busDisconnected() {
    // Nothing can reach the server any more, and nothing can be answered.
    QCoreApplication::exit(0);
}

}  // namespace quorlin
