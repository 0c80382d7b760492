#pragma once
// How much the server's bus connection takes in before it stops reading.
#include <QDBusConnection>
#include <cstddef>

namespace quorlin {

// libdbus stops reading a connection once the messages it has handed out and not yet released
// pass 63 MiB, and starts again from the thread that releases one. Qt releases a call's message
// on the thread that served it and cannot re-enable its socket notifier from there, so after one
// call of that size the server would hold its name and never read again. The limit is raised far
// beyond what one call can bring (a message is at most 128 MiB), so it is never reached.
inline constexpr long kReceivedBytesLimit = 1L << 30;

// The longest text the server returns as a string: a reply well inside the 128 MiB a message can
// be. Longer results are refused with an error; the memory-file member has no such limit.
inline constexpr std::size_t kLargestTextResult = std::size_t(100) << 20;

void RaiseReceiveLimit(const QDBusConnection& bus);

}  // namespace quorlin
