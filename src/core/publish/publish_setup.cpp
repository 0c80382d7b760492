/*
 * Gathers what a publish needs before it starts, and settles what becomes of the password once it
 * has ended. PreparePublish turns a project path and its entries into a PreparedPublish, which
 * goes on to FinishPublish with the outcome, because that is where a password is stored or
 * forgotten and where the secrets are wiped. The settings file and the SecretStore outlast a
 * publish, so a changed choice about keeping the password has to reach both.
 */
#include "core/publish/publish_setup.h"

#include <cstring>

#include "core/documents/document.h"
#include "core/projects/project_list.h"
#include "core/publish/publish_paths.h"
#include "core/publish/ssh_connector.h"

namespace tessary::publish {

void WipeSecret(std::string& secret) {
    if (!secret.empty()) {
        // Writes through a volatile pointer are carried out, whereas a compiler may drop plain
        // stores to a string cleared right after. The loop runs before clear, which sets the size
        // to 0.
        volatile char* p = secret.data();
        for (std::size_t i = 0; i < secret.size(); ++i) p[i] = 0;
    }
    secret.clear();
}

PreparedPublish PreparePublish(const std::string& projectPath,
                               const std::vector<std::string>& entries,
                               const std::string& startDirectory, Prompts& prompts,
                               SecretPrompt& secrets, SecretStore& store) {
    PreparedPublish p;
    if (projectPath.empty() || projectPath == kUntitledProject) {
        prompts.Message(kPublishNeedsSavedProject, kAppTitle, MsgIcon::Information);
        return p;
    }
    if (entries.empty()) {
        prompts.Message(kNothingToPublish, kAppTitle, MsgIcon::Information);
        return p;
    }
    const std::string folder = ProjectFolderOf(projectPath, startDirectory);
    const std::string file = ProjectFileOf(projectPath, startDirectory);
    p.SettingsPath = TargetSettingsPath(file);
    const TargetFileRead settings = ReadTargetFile(p.SettingsPath);
    // No message here: the caller learns it from NeedSettings alone. A file that exists but cannot
    // be used has its problem shown first.
    if (settings.Missing) {
        p.Step = PreparedPublish::Next::NeedSettings;
        return p;
    }
    if (!settings.Target) {
        prompts.Message(settings.Problem, kAppTitle, MsgIcon::Exclamation);
        p.Step = PreparedPublish::Next::NeedSettings;
        return p;
    }
    PublishRequest& r = p.Request;
    r.ProjectFile = file;
    r.ProjectFolder = folder;
    r.Entries = entries;
    r.Target = *settings.Target;
    if (r.Target.Method == Login::Password) {
        if (r.Target.KeepPassword) {
            // A keyring with no entry, or out of reach, gives nothing here, and the question below
            // is asked instead.
            if (auto kept = store.Lookup(r.Target)) {
                r.Password = std::move(*kept);
                p.PasswordFromStore = true;
            }
        }
        if (!p.PasswordFromStore) {
            SecretQuestion q;
            // Port 22 is left out: alice on example.org gives "Password for alice on
            // example.org:", and with port 2222 "Password for alice on example.org:2222:".
            q.Text = "Password for " + r.Target.User + " on " + r.Target.Host +
                     (r.Target.Port != 22 ? ":" + std::to_string(r.Target.Port) : "") + ":";
            q.OfferKeep = true;
            q.Keep = r.Target.KeepPassword;
            auto answer = secrets.AskSecret(q);
            if (!answer) return p;
            r.Password = std::move(*answer);
            // Nothing is stored yet, since the password may be mistyped; FinishPublish stores it
            // after a login that worked.
            p.KeepPassword = q.Keep;
            if (q.Keep != r.Target.KeepPassword) {
                // The choice is remembered with the settings; an unwanted kept password goes.
                PublishTarget changed = r.Target;
                changed.KeepPassword = q.Keep;
                // The request takes the new choice only when the file was written, so both agree
                // on KeepPassword.
                if (WriteTargetFile(p.SettingsPath, changed).empty()) r.Target = changed;
                if (!q.Keep) store.Forget(r.Target);
            }
        }
    } else if (r.Target.Method == Login::KeyFile && KeyNeedsPassphrase(r.Target.KeyFile)) {
        SecretQuestion q;
        q.Text = "Passphrase of the key " + r.Target.KeyFile + ":";
        auto answer = secrets.AskSecret(q);
        if (!answer) return p;
        r.Passphrase = std::move(*answer);
    }
    p.Step = PreparedPublish::Next::Start;
    return p;
}

std::string FinishPublish(PreparedPublish& p, const PublishSummary& summary, SecretStore& store) {
    std::string note;
    if (p.Request.Target.Method == Login::Password) {
        // Only a stored password that the server refused is dropped. After a lost connection, say,
        // it may still be right and stays.
        if (p.PasswordFromStore && summary.FailureFault == RemoteFault::LoginRefused) {
            store.Forget(p.Request.Target);
            note =
                "The server refused the password kept in the keyring; it is forgotten, and the "
                "next publish asks for it.";
        } else if (p.KeepPassword && !p.PasswordFromStore && summary.LoggedIn) {
            // LoggedIn is enough, even if the transfer failed later, because it proves the
            // password. A failure to store it becomes a note and leaves the publish's outcome as
            // it is.
            if (std::string failure = store.Store(p.Request.Target, p.Request.Password);
                !failure.empty())
                note = "The password could not be kept in the desktop's keyring (" + failure +
                       "): the next publish asks for it again.";
        }
    }
    // Wiped last, as Store above still reads the password.
    WipeSecret(p.Request.Password);
    WipeSecret(p.Request.Passphrase);
    return note;
}

std::optional<std::string> DocumentToPublish(Document* active, Prompts& prompts,
                                             const std::function<bool()>& save) {
    if (!active) {
        prompts.Message("No document is open: there is nothing to publish.", kAppTitle,
                        MsgIcon::Information);
        return std::nullopt;
    }
    if (!active->HasFile()) {
        prompts.Message(
            "The document has no file yet: save it into the project's folder, then "
            "publish it.",
            kAppTitle, MsgIcon::Information);
        return std::nullopt;
    }
    if (active->Changed()) {
        const MsgAnswer a =
            prompts.Message(active->Path() +
                                "\n\nhas changes that are not saved. Save it before publishing? No "
                                "publishes the file as it is on disk.",
                            kAppTitle, MsgIcon::Question, MsgButtons::YesNoCancel);
        if (a == MsgAnswer::Cancel) return std::nullopt;
        if (a == MsgAnswer::Yes && !save()) return std::nullopt;
    }
    // Reached for an unchanged document, after No and after a successful save. The path is read
    // only now, so it is the one the document has after saving.
    return active->Path();
}

bool SavePublishSettings(const std::string& path, const PublishTarget& target, Prompts& prompts,
                         SecretStore& store) {
    if (const std::string problem = TargetProblem(target); !problem.empty()) {
        prompts.Message(problem, kAppTitle, MsgIcon::Exclamation);
        return false;
    }
    if (const std::string failure = WriteTargetFile(path, target); !failure.empty()) {
        prompts.Message("The publish settings could not be written to " + path + ": " + failure,
                        kAppTitle, MsgIcon::Exclamation);
        return false;
    }
    // Comes after the write, so a failed write leaves the kept password alone along with the old
    // settings. Choosing a key or the agent counts as no longer keeping one.
    if (target.Method != Login::Password || !target.KeepPassword) store.Forget(target);
    return true;
}

}  // namespace tessary::publish
