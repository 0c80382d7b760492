#pragma once
// Where a project is published: the server, the account, the remote folder and how to log in.
// It is kept in a small settings file beside the project file ("site.tsp" has "site.publish"), so
// the project file itself stays one path a line. The file never holds a password: one the user
// chooses to keep goes to the desktop's keyring.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tessary::publish {

enum class Login {
    Agent,     // the user's SSH agent, then the default keys in ~/.ssh
    KeyFile,   // one private key file
    Password,  // asked at each publish, unless kept in the keyring
};

struct PublishTarget {
    std::string Host;
    int Port = 22;
    std::string User;
    // Absolute, or relative to the folder the server logs the user into; empty is that folder.
    std::string Folder;
    Login Method = Login::Agent;
    std::string KeyFile;
    bool KeepPassword = false;
    // How long a server may leave a request unanswered before the publish gives up on it.
    int TimeoutSeconds = 30;
    // Lines this version does not understand, written back as they were.
    std::vector<std::string> OtherLines;
};

// The settings file beside a project file: its name without ".tsp" (any case), then ".publish".
std::string TargetSettingsPath(const std::string& projectPath);

// What is wrong with the target, for the user; empty when it can be used.
std::string TargetProblem(const PublishTarget& target);

std::string FormatTargetFile(const PublishTarget& target);
// Unknown keys and lines are kept; a known key with a value that makes no sense is reported in
// `problem` (with its line number) and keeps its default.
PublishTarget ParseTargetFile(std::string_view text, std::string* problem = nullptr);

struct TargetFileRead {
    bool Missing = false;  // there is no settings file yet
    std::optional<PublishTarget> Target;
    std::string Problem;  // why it could not be read or used
    PublishTarget Read;   // what could be read, defaults for the rest (for the dialog to mend)
};
TargetFileRead ReadTargetFile(const std::string& path);
// Written safely (the old file stays whole until the new one is complete); returns the failure.
std::string WriteTargetFile(const std::string& path, const PublishTarget& target);

// sftp://[USER@]HOST[:PORT]/FOLDER, as --to takes it. The folder is absolute ("/var/www"); after
// "/~/" it is relative to the login folder. Letters may be %-escaped; IPv6 hosts go in brackets.
// A missing user is the one running the program.
std::optional<PublishTarget> ParseTargetUrl(std::string_view url, std::string* problem = nullptr);
// The same form; it also names the target in the publish record.
std::string TargetUrl(const PublishTarget& target);
// user@host or user@host:port, for messages.
std::string TargetName(const PublishTarget& target);

// The user the program runs as, for a target that names none.
std::string CurrentUserName();

}  // namespace tessary::publish
