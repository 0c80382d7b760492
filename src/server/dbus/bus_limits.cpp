/*
 * Raises the receive limit on the libdbus connection under a Qt one, when there is one.
 */
#include "server/dbus/bus_limits.h"

#include <dbus/dbus.h>

namespace quorlin {

void RaiseReceiveLimit(const QDBusConnection& bus) {
    if (auto* connection = static_cast<DBusConnection*>(bus.internalPointer()))
        dbus_connection_set_max_received_size(connection, kReceivedBytesLimit);
}

}  // namespace quorlin
