#pragma once
// What a publish from the project manager needs before it can start, gathered on the
// user-interface thread: a saved project, its publish settings, the password or passphrase; and
// what is kept afterwards (a password the user chose to keep, once the server took it).
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/publish/publish_job.h"
#include "core/publish/secret_store.h"
#include "core/seams/prompts.h"

namespace tessary {
class Document;
}

namespace tessary::publish {

struct SecretQuestion {
    std::string Text;        // "Password for alice on example.org:"
    bool OfferKeep = false;  // the answer may be kept in the keyring
    bool Keep = false;       // in: as the settings say; out: as the user chose
};

// Asks for a password or passphrase, shown as dots; nothing when the user cancels.
class SecretPrompt {
public:
    virtual ~SecretPrompt() = default;
    virtual std::optional<std::string> AskSecret(SecretQuestion& question) = 0;
};

// Overwrites a secret's bytes before its memory is given back.
void WipeSecret(std::string& secret);

inline constexpr char kNothingToPublish[] =
    "The project lists no files: there is nothing to publish.";
inline constexpr char kPublishNeedsSavedProject[] =
    "Publish needs a saved project: its publish settings are kept beside the project file. Save "
    "the project first (Project, Save As).";

struct PreparedPublish {
    enum class Next { Start, NeedSettings, Stop } Step = Next::Stop;
    PublishRequest Request;
    std::string SettingsPath;
    bool PasswordFromStore = false;
    bool KeepPassword = false;  // keep the password given once the server has taken it
};

// A publish of these entries of the project. NeedSettings: the project has no settings yet (show
// the settings, then try again); Stop: the user was told why not, or cancelled.
PreparedPublish PreparePublish(const std::string& projectPath,
                               const std::vector<std::string>& entries,
                               const std::string& startDirectory, Prompts& prompts,
                               SecretPrompt& secrets, SecretStore& store);

// After the publish: keeps the password the user chose to keep once the server took it, forgets
// a kept one it refused. Returns a sentence for the summary, or nothing.
std::string FinishPublish(PreparedPublish& prepared, const PublishSummary& summary,
                          SecretStore& store);

// The file "Publish current document" publishes: the active document's, after asking whether to
// save changes not yet saved (save returns false when the save failed). Nothing when there is no
// such file, the user cancelled or the save failed; the user was told.
std::optional<std::string> DocumentToPublish(Document* active, Prompts& prompts,
                                             const std::function<bool()>& save);

// The settings dialog's OK: checks and writes the settings (forgetting a kept password when the
// user no longer wants it kept). False when the user was shown what is wrong.
bool SavePublishSettings(const std::string& path, const PublishTarget& target, Prompts& prompts,
                         SecretStore& store);

}  // namespace tessary::publish
