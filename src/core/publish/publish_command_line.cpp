/*
 * Runs a publish from the command line and turns its result into text lines and an exit status.
 * RunPublishCommandLine decides whether the arguments ask for a publish and hands the rest to
 * RunPublishCommand. That one parses them, reads the project, settles the target and login, then
 * calls Publish with a Lines object that prints each file as it is finished. Problems with the
 * arguments, project or target end it through Fail before any connection is tried.
 */
#include "core/publish/publish_command_line.h"

#include <unistd.h>

#include <atomic>
#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "core/documents/file_io.h"
#include "core/projects/project_list.h"
#include "core/publish/publish_job.h"
#include "core/publish/publish_paths.h"
#include "core/publish/ssh_connector.h"

namespace tessary::publish {
namespace {

constexpr char kProgram[] = "tessary32";
std::string Synopsis() {
    return std::string(kProgram) + " " + kPublishOption + " " + kPublishArguments;
}
// A project file is one path a line; this is far beyond any real one.
constexpr std::uint64_t kMaxProjectFile = std::uint64_t(64) << 20;

// Prints one line for each finished file. Outcomes other than Sent and Unchanged count as errors
// here, so a refused, unreplaced or unsent file also shows its Reason.
class Lines : public PublishProgress {
public:
    explicit Lines(std::FILE* out) : out_(out) {}
    void FileDone(const FileReport& r) override {
        // A refused entry has no LocalPath, so the line names the entry as the project wrote it.
        const std::string where = r.LocalPath.empty() ? r.Name : r.LocalPath;
        switch (r.Outcome) {
            case FileOutcome::Sent:
                std::fprintf(out_, "%s:1:1: note: sent (%llu bytes)\n", where.c_str(),
                             static_cast<unsigned long long>(r.Bytes));
                break;
            case FileOutcome::Unchanged:
                std::fprintf(out_, "%s:1:1: note: skipped: unchanged since the last publish\n",
                             where.c_str());
                break;
            default:
                std::fprintf(out_, "%s:1:1: error: %s\n", where.c_str(), r.Reason.c_str());
                break;
        }
        // Flushed after each file so that a script reading through a pipe sees progress while the
        // publish runs.
        std::fflush(out_);
    }

private:
    std::FILE* out_;
};

std::string CurrentDirectory() {
    char buf[PATH_MAX];
    return ::getcwd(buf, sizeof buf) ? std::string(buf) : std::string("/");
}

// Returns the exit status 1, so that callers can print and leave in one statement.
int Fail(std::FILE* err, const std::string& message) {
    std::fprintf(err, "%s: error: %s\n", kProgram, message.c_str());
    return 1;
}

}  // namespace

std::optional<int> RunPublishCommandLine(int argc, const char* const* argv, std::FILE* out,
                                         std::FILE* err) {
    // With nothing after the option, argv + 2 equals argv + argc: the list is empty and
    // RunPublishCommand answers with the usage text.
    if (argc < 2 || std::strcmp(argv[1], kPublishOption) != 0) return std::nullopt;
    return RunPublishCommand(std::vector<std::string>(argv + 2, argv + argc), out, err);
}

int RunPublishCommand(const std::vector<std::string>& args, std::FILE* out, std::FILE* err) {
    std::string project, to;
    bool replaceChanged = false;
    // The first word without a leading dash is the project; a second one is an error, so "a.tsp
    // b.tsp" stops at "b.tsp". A "--to" at the very end has no value to take and falls through to
    // the same error.
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--to" && i + 1 < args.size()) {
            to = args[++i];
        } else if (a == "--overwrite-changed") {
            replaceChanged = true;
        } else if (project.empty() && !a.empty() && a[0] != '-') {
            project = a;
        } else {
            return Fail(err, "unexpected \"" + a + "\"; usage: " + Synopsis());
        }
    }
    if (project.empty()) return Fail(err, "no project file; usage: " + Synopsis());

    // A relative project path is resolved against the directory the command was started in, for
    // the folder and the file alike.
    const std::string start = CurrentDirectory();
    const std::string folder = ProjectFolderOf(project, start);
    const std::string projectFile = ProjectFileOf(project, start);
    const ReadResult read = ReadWholeFile(projectFile, kMaxProjectFile);
    if (!read.ok) return Fail(err, "the project " + projectFile + " cannot be read: " + read.error);

    PublishRequest request;
    request.ProjectFile = projectFile;
    request.ProjectFolder = folder;
    request.Entries = ParseProjectFile(read.bytes);
    request.ReplaceChanged = replaceChanged;
    // With --to the settings file is not read at all, so a missing or broken one does not matter
    // then.
    if (!to.empty()) {
        std::string problem;
        const auto target = ParseTargetUrl(to, &problem);
        if (!target) return Fail(err, problem);
        request.Target = *target;
    } else {
        const TargetFileRead settings = ReadTargetFile(TargetSettingsPath(projectFile));
        if (!settings.Target)
            return Fail(err,
                        settings.Problem + (settings.Missing ? " Name a target with --to." : ""));
        request.Target = *settings.Target;
    }
    // Nothing is asked here: a password login falls back on the agent and the default keys, and a
    // key file that needs its passphrase is left to the agent too.
    if (request.Target.Method == Login::Password ||
        (request.Target.Method == Login::KeyFile && KeyNeedsPassphrase(request.Target.KeyFile)))
        request.Target.Method = Login::Agent;

    Lines lines(out);
    const std::atomic<bool> cancel{false};
    SshConnector connector;
    // The null prompts mean no question can be asked: an unknown host key ends the publish, and
    // files changed on the server stay unless --overwrite-changed was given. The cancel flag stays
    // false for the whole run.
    const PublishSummary summary = Publish(request, connector, nullptr, lines, cancel);
    if (!summary.Failure.empty())
        std::fprintf(err, "%s: error: %s\n", kProgram, summary.Failure.c_str());
    if (!summary.RecordProblem.empty())
        std::fprintf(err, "%s: warning: %s\n", kProgram, summary.RecordProblem.c_str());
    // The closing line goes to out even when the publish failed; failures and record warnings go
    // to err.
    std::fprintf(out, "%s: %s to %s: %s\n", kProgram, projectFile.c_str(),
                 TargetUrl(request.Target).c_str(), summary.Counts().c_str());
    std::fflush(out);
    return summary.Succeeded() ? 0 : 1;
}

}  // namespace tessary::publish
