#pragma once
// The server's identity on the session bus and its self-registration: the activation file that
// lets the bus start the server when a client asks for its name.
#include <string>
#include <string_view>
#include <vector>

namespace quorlin {

inline constexpr char kBusName[] = "QUORLIB.Quorlin32";
inline constexpr char kObjectPath[] = "/Quorlin32";
inline constexpr char kInterfaceName[] = "QUORLIB._Quorlin32";

// What the command line asks for: serve calls, or write or remove the activation file.
enum class ServerCommand { Serve, Register, Unregister };
// "--regserver", "-regserver" or "/RegServer" (any case) registers; the same with "unregserver"
// removes the registration.
ServerCommand ParseServerCommand(const std::vector<std::string>& arguments);

// $XDG_DATA_HOME/dbus-1/services/QUORLIB.Quorlin32.service ($HOME/.local/share when unset).
std::string ServiceFilePath();
// The activation file's text for the program at its absolute path.
std::string ServiceFileText(std::string_view executable);

// Both return the empty string on success, otherwise what failed.
std::string RegisterServer(std::string_view executable);
std::string UnregisterServer();

}  // namespace quorlin
