#pragma once
// How long the server lives: while it has clients, and a while after the last one has gone; at
// once when its bus connection goes away, so that no server outlives its session.
#include <QDBusConnection>
#include <QDBusServiceWatcher>
#include <QObject>
#include <QSet>
#include <QTimer>
#include <functional>

namespace quorlin {

class ServerLifetime : public QObject {
    Q_OBJECT
public:
    // `busy` tells whether a call is running; the server never quits in the middle of one.
    ServerLifetime(QDBusConnection bus, int idleMs, std::function<bool()> busy,
                   QObject* parent = nullptr);
    // A call came from this client (its unique bus name).
    void Seen(const QString& client);
    int clientCount() const { return int(clients_.size()); }

signals:
    // A client that called has left the bus (its unique name is gone for good).
    void clientGone(const QString& client);

private slots:
    void busDisconnected();

private:
    void Gone(const QString& client);
    void IdleTimeout();

    QDBusConnection bus_;
    QDBusServiceWatcher watcher_;
    QSet<QString> clients_;
    QTimer idle_;
    QTimer poll_;
    std::function<bool()> busy_;
};

}  // namespace quorlin
