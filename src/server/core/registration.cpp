/*
 * Turns command-line switches into a ServerCommand and writes or removes the per-user file from
 * which the session bus starts the server. ServiceFilePath alone decides where that file lives, so
 * registering and unregistering meet at the same place only while XDG_DATA_HOME and HOME stay
 * unchanged between the two runs. RegisterServer replaces an existing file in one step, so it can
 * be run again.
 */
#include "server/core/registration.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "common/ascii.h"

namespace quorlin {
namespace {

std::string DataHome() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // A relative value is ignored, as the XDG base directory specification demands.
    if (xdg && xdg[0] == '/') return xdg;
    const char* home = std::getenv("HOME");
    return std::string(home && home[0] ? home : "") + "/.local/share";
}

// The bus splits Exec like a shell: a path with blanks or quotes goes in single quotes.
std::string QuoteForExec(std::string_view path) {
    bool plain = !path.empty();
    for (char c : path)
        if (!(tessary::IsAsciiAlphanumeric(c) || std::strchr("/._-+,:@%", c))) plain = false;
    if (plain) return std::string(path);
    std::string out = "'";
    for (char c : path) {
        // Closes the quotes, adds an escaped quote and reopens them: it's becomes 'it'\''s'.
        if (c == '\'')
            out += "'\\''";
        else
            out += c;
    }
    return out + "'";
}

}  // namespace

ServerCommand ParseServerCommand(const std::vector<std::string>& arguments) {
    for (const std::string& a : arguments) {
        const std::size_t start = a.find_first_not_of("-/");
        // Skips arguments without a leading dash or slash (0) and those with nothing else (npos);
        // "/RegServer" gives 1.
        if (start == 0 || start == std::string::npos) continue;
        const std::string_view s = std::string_view(a).substr(start);
        if (tessary::EqualsIgnoringCase(s, "regserver")) return ServerCommand::Register;
        if (tessary::EqualsIgnoringCase(s, "unregserver")) return ServerCommand::Unregister;
    }
    return ServerCommand::Serve;
}

std::string ServiceFilePath() {
    return DataHome() + "/dbus-1/services/" + kBusName + ".service";
}

std::string ServiceFileText(std::string_view executable) {
    return std::string("[D-BUS Service]\nName=") + kBusName + "\nExec=" + QuoteForExec(executable) +
           "\n";
}

std::string RegisterServer(std::string_view executable) {
    namespace fs = std::filesystem;
    const fs::path file = ServiceFilePath();
    std::error_code ec;
    fs::create_directories(file.parent_path(), ec);
    if (ec) return "cannot create " + file.parent_path().string() + ": " + ec.message();
    // Lies beside the target so that the rename stays within one file system; the process id keeps
    // simultaneous registrations apart.
    const fs::path temp = file.string() + ".tmp" + std::to_string(::getpid());
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out << ServiceFileText(executable);
        // Closing flushes the buffer, so a full disk shows in the check below.
        out.close();
        if (!out) {
            fs::remove(temp, ec);
            return "cannot write " + temp.string();
        }
    }
    fs::rename(temp, file, ec);
    if (ec) {
        // A separate code keeps the rename's error for the message.
        std::error_code ignored;
        fs::remove(temp, ignored);
        return "cannot write " + file.string() + ": " + ec.message();
    }
    return {};
}

std::string UnregisterServer() {
    const std::string file = ServiceFilePath();
    // An absent file counts as success.
    if (::unlink(file.c_str()) != 0 && errno != ENOENT)
        return "cannot remove " + file + ": " + std::strerror(errno);
    return {};
}

}  // namespace quorlin
