#include "core/publish/publish_target.h"

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cstdlib>

#include "common/ascii.h"
#include "common/safe_file.h"
#include "core/documents/file_io.h"

namespace tessary::publish {
namespace {

// ParseTargetFile skips a line equal to this one, and FormatTargetFile writes it anew. If the
// wording changes, the old header in existing files is taken for a user's comment and kept below
// the settings.
constexpr char kHeader[] = "# Tessary publish settings (see README, \"Publishing a project\")";
// A settings file is a dozen short lines; anything much larger is not one.
constexpr std::uint64_t kMaxTargetFileSize = 64 * 1024;

// A CR goes with the blanks: a value ending in "\r \r" would otherwise lose its last CR only
// when read back from its own written form.
bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r';
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
    return s;
}

bool HasControl(std::string_view s) {
    // Unsigned, because with a signed char the bytes of UTF-8 letters are negative and would count
    // as below 0x20.
    for (unsigned char c : s)
        if (c < 0x20 || c == 0x7f) return true;
    return false;
}

// The whole text must be a decimal int: "22" gives 22, while "", "22x", "+22" and a number too
// large for an int give nothing. A minus sign is accepted, so ranges are left to TargetProblem.
std::optional<int> Number(std::string_view s) {
    int v = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
    return v;
}

// These words are what ParseTargetFile compares the login line with, so the two must change
// together.
const char* LoginName(Login l) {
    switch (l) {
        case Login::Agent:
            return "agent";
        case Login::KeyFile:
            return "key";
        case Login::Password:
            return "password";
    }
    return "agent";
}

std::optional<std::string> Unescape(std::string_view s) {
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '%') {
            out += s[i];
            continue;
        }
        // Both digits must be there: in "a%4" the % is at index 1, and 1 + 2 reaches the size 3,
        // so it is refused.
        if (i + 2 >= s.size()) return std::nullopt;
        const int hi = HexDigitValue(s[i + 1]);
        const int lo = HexDigitValue(s[i + 2]);
        if (hi < 0 || lo < 0) return std::nullopt;
        // "%7E" gives 7 * 16 + 14 = 126, which is '~'.
        out += char(hi * 16 + lo);
        i += 2;
    }
    return out;
}

std::string Escape(std::string_view s, std::string_view alsoKeep) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    // Unsigned keeps c >> 4 within 0 to 15 for bytes above 0x7F: the byte 0xC3 becomes "%C3". A
    // '%' itself becomes "%25", so Unescape restores it.
    for (unsigned char c : s) {
        if (IsAsciiAlphanumeric(char(c)) || c == '-' || c == '.' || c == '_' || c == '~' ||
            alsoKeep.find(char(c)) != std::string_view::npos) {
            out += char(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

}  // namespace

std::string TargetSettingsPath(const std::string& projectPath) {
    std::string base = projectPath;
    const std::size_t slash = base.find_last_of('/');
    const std::size_t dot = base.find_last_of('.');
    // Only an ending of the last path component counts: "/a/site.TSP" has its slash at 2, its dot
    // at 7 and size 11, and becomes "/a/site.publish". In "/a/.tsp" the dot follows the slash
    // directly, so the name is kept whole and gives "/a/.tsp.publish".
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash + 1) &&
        base.size() - dot == 4) {
        if (EqualsIgnoringCase(std::string_view(base).substr(dot), ".tsp")) base.erase(dot);
    }
    return base + ".publish";
}

std::string TargetProblem(const PublishTarget& t) {
    if (t.Host.empty()) return "No server is named: fill in the host.";
    // A colon is allowed because an IPv6 address has them; brackets are not, as TargetUrl adds its
    // own.
    if (HasControl(t.Host) || t.Host.find_first_of(" /@[]") != std::string::npos ||
        t.Host.front() == '-')
        return "\"" + t.Host + "\" is not a host name or address.";
    if (t.Port < 1 || t.Port > 65535)
        return "The port must be a number from 1 to 65535, not " + std::to_string(t.Port) + ".";
    if (HasControl(t.User) || t.User.find_first_of(" :/") != std::string::npos ||
        (!t.User.empty() && t.User.front() == '-'))
        return "\"" + t.User + "\" is not a user name.";
    if (HasControl(t.Folder)) return "The remote folder holds a control character.";
    if (t.Method == Login::KeyFile && t.KeyFile.empty())
        return "Logging in with a key file needs the key file's path.";
    if (t.TimeoutSeconds < 1 || t.TimeoutSeconds > 3600)
        return "The timeout must be from 1 to 3600 seconds.";
    return {};
}

std::string FormatTargetFile(const PublishTarget& t) {
    std::string s = std::string(kHeader) + "\n";
    s += "host = " + t.Host + "\n";
    s += "port = " + std::to_string(t.Port) + "\n";
    s += "user = " + t.User + "\n";
    s += "folder = " + t.Folder + "\n";
    s += std::string("login = ") + LoginName(t.Method) + "\n";
    // The key's path is written even while another login is chosen, so switching back does not
    // lose it.
    if (!t.KeyFile.empty() || t.Method == Login::KeyFile) s += "key = " + t.KeyFile + "\n";
    s += std::string("keep-password = ") + (t.KeepPassword ? "yes" : "no") + "\n";
    s += "timeout = " + std::to_string(t.TimeoutSeconds) + "\n";
    for (const std::string& line : t.OtherLines) s += line + "\n";
    return s;
}

PublishTarget ParseTargetFile(std::string_view text, std::string* problem) {
    PublishTarget t;
    int lineNumber = 0;
    auto report = [&](const std::string& what) {
        if (problem && problem->empty())
            *problem = "line " + std::to_string(lineNumber) + " of the publish settings: " + what;
    };
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        // Without a final line break end is npos: substr then takes the whole rest, and the next
        // statement empties text, which ends the loop.
        std::string_view line = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        ++lineNumber;
        while (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        const std::string_view trimmed = Trim(line);
        if (trimmed.empty() || trimmed == kHeader) continue;
        // The first '=' splits, so a value may contain more of them: "folder = a=b" gives "a=b". A
        // key given twice keeps its last usable value.
        const std::size_t eq = trimmed.find('=');
        if (trimmed.front() == '#' || eq == std::string_view::npos) {
            // The line is kept untrimmed, with its indentation; FormatTargetFile puts such lines
            // after the known keys, in their order.
            t.OtherLines.emplace_back(line);
            continue;
        }
        const std::string_view key = Trim(trimmed.substr(0, eq));
        const std::string_view value = Trim(trimmed.substr(eq + 1));
        if (key == "host") {
            t.Host = value;
        } else if (key == "port") {
            if (const auto n = Number(value))
                t.Port = *n;
            else
                report("the port \"" + std::string(value) + "\" is not a number");
        } else if (key == "user") {
            t.User = value;
        } else if (key == "folder") {
            t.Folder = value;
        } else if (key == "login") {
            if (value == "agent")
                t.Method = Login::Agent;
            else if (value == "key")
                t.Method = Login::KeyFile;
            else if (value == "password")
                t.Method = Login::Password;
            else
                report("login is agent, key or password, not \"" + std::string(value) + "\"");
        } else if (key == "key") {
            t.KeyFile = value;
        } else if (key == "keep-password") {
            if (value == "yes")
                t.KeepPassword = true;
            else if (value == "no")
                t.KeepPassword = false;
            else
                report("keep-password is yes or no, not \"" + std::string(value) + "\"");
        } else if (key == "timeout") {
            if (const auto n = Number(value))
                t.TimeoutSeconds = *n;
            else
                report("the timeout \"" + std::string(value) + "\" is not a number");
        } else {
            t.OtherLines.emplace_back(line);
        }
    }
    return t;
}

TargetFileRead ReadTargetFile(const std::string& path) {
    TargetFileRead r;
    const ReadResult read = ReadWholeFile(path, kMaxTargetFileSize);
    if (!read.ok) {
        // Only a file that does not exist counts as missing; one that is there but unreadable must
        // not be mistaken for a project without settings.
        if (read.failure == ReadFailure::CannotOpen && read.errorNumber == ENOENT) {
            r.Missing = true;
            r.Problem = "There are no publish settings for this project yet (" + path + ").";
        } else {
            r.Problem = "The publish settings " + path + " cannot be read: " + read.error + ".";
        }
        return r;
    }
    std::string problem;
    PublishTarget t = ParseTargetFile(read.bytes, &problem);
    // Taken before the checks, so the values read are available even when Target stays empty.
    r.Read = t;
    // A parse problem goes first: "port = abc" leaves the default 22, which TargetProblem would
    // pass.
    if (problem.empty()) problem = TargetProblem(t);
    if (!problem.empty()) {
        r.Problem = path + ": " + problem;
        return r;
    }
    r.Target = std::move(t);
    return r;
}

std::string WriteTargetFile(const std::string& path, const PublishTarget& target) {
    return WriteFileSafely(path, FormatTargetFile(target));
}

std::optional<PublishTarget> ParseTargetUrl(std::string_view url, std::string* problem) {
    auto fail = [&](const std::string& why) -> std::optional<PublishTarget> {
        if (problem) *problem = "\"" + std::string(url) + "\" is not a target: " + why;
        return std::nullopt;
    };
    constexpr std::string_view scheme = "sftp://";
    if (url.substr(0, scheme.size()) != scheme)
        return fail("it must start with sftp:// (sftp://USER@HOST[:PORT]/FOLDER)");
    std::string_view rest = url.substr(scheme.size());
    const std::size_t slash = rest.find('/');
    std::string_view authority = rest.substr(0, slash);
    const std::string_view path =
        slash == std::string_view::npos ? std::string_view() : rest.substr(slash);
    PublishTarget t;
    // The last '@' separates, so one in the user name may stand unescaped; the host cannot hold
    // any.
    const std::size_t at = authority.rfind('@');
    if (at != std::string_view::npos) {
        const auto user = Unescape(authority.substr(0, at));
        if (!user) return fail("the user name has a broken %-escape");
        t.User = *user;
        authority.remove_prefix(at + 1);
    } else {
        t.User = CurrentUserName();
    }
    std::optional<std::string_view> port;
    if (!authority.empty() && authority.front() == '[') {
        const std::size_t close = authority.find(']');
        if (close == std::string_view::npos) return fail("the IPv6 address has no closing ]");
        // For "[::1]:2222" close is 4, so the host is the 3 characters from index 1, "::1", and
        // after is ":2222".
        t.Host = authority.substr(1, close - 1);
        const std::string_view after = authority.substr(close + 1);
        if (!after.empty() && after.front() != ':') return fail("text follows the ]");
        if (!after.empty()) port = after.substr(1);
    } else {
        const std::size_t colon = authority.find(':');
        t.Host = authority.substr(0, colon);
        if (colon != std::string_view::npos) port = authority.substr(colon + 1);
    }
    if (port) {
        const auto n = Number(*port);
        if (!n) return fail("the port \"" + std::string(*port) + "\" is not a number");
        t.Port = *n;
    }
    // "/~" is read before unescaping, so an absolute folder named "~" can be written "/%7E".
    const bool inHome = path == "/~" || path.substr(0, 3) == "/~/";
    // "/~/www" drops 3 characters and gives the relative "www"; "/~" has only 2, and min keeps
    // substr from throwing past its end. Other paths keep their leading slash, and no path at all
    // gives the login folder.
    const auto folder =
        Unescape(inHome ? path.substr(std::min<std::size_t>(3, path.size())) : path);
    if (!folder) return fail("the folder has a broken %-escape");
    t.Folder = *folder;
    if (const std::string why = TargetProblem(t); !why.empty()) return fail(why);
    return t;
}

std::string TargetUrl(const PublishTarget& t) {
    std::string s = "sftp://" + Escape(t.User, "") + "@";
    s += t.Host.find(':') != std::string::npos ? "[" + t.Host + "]" : t.Host;
    if (t.Port != 22) s += ":" + std::to_string(t.Port);
    if (!t.Folder.empty() && t.Folder.front() == '/') {
        std::string folder = Escape(t.Folder, "/");
        // An absolute folder "/~/x" must become "/%7E/x", or ParseTargetUrl would read it as x in
        // the login folder.
        if (folder.substr(0, 2) == "/~") folder.replace(1, 1, "%7E");
        s += folder;
    } else
        s += "/~/" + Escape(t.Folder, "/");
    return s;
}

std::string TargetName(const PublishTarget& t) {
    std::string s = t.User.empty() ? t.Host : t.User + "@" + t.Host;
    if (t.Port != 22) s += ":" + std::to_string(t.Port);
    return s;
}

std::string CurrentUserName() {
    // The entry belongs to the C library and a later call may overwrite it, so the name is copied
    // out as the return value.
    if (const passwd* pw = ::getpwuid(::geteuid()); pw && pw->pw_name) return pw->pw_name;
    if (const char* u = std::getenv("USER")) return u;
    return {};
}

}  // namespace tessary::publish
