// The exit ends the process, whatever tool windows were shown: the editor's own main routine,
// driven through the exit sequence in a process of its own.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QProcess>
#include <filesystem>
#include <string>
#include <vector>

#include "fakes/test_user_folders.h"

namespace tessary {
namespace {

namespace fs = std::filesystem;

struct Ending {
    bool ended = false;
    int exitCode = -1;
    std::vector<std::string> shown;     // top-level windows on screen before the exit
    std::vector<std::string> answered;  // dialogs of the exit, in order
    std::vector<std::string> unexpected;
};

Ending RunExit(const fs::path& root, const QString& tools, const QString& how) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("TESSARY_DRIVE", "exit");
    env.insert("TESSARY_TOOLS", tools);
    env.insert("TESSARY_EXIT", how);
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.setWorkingDirectory(QString::fromStdString(root.string()));
    p.start(TESSARY32_DRIVEN, {});
    Ending e;
    if (!p.waitForStarted(30000)) return e;
    // The whole run takes well under a second; a process still there after this never ends.
    e.ended = p.waitForFinished(20000);
    if (!e.ended) {
        p.kill();
        p.waitForFinished(5000);
    }
    e.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    bool ready = false;
    for (const QByteArray& line : p.readAllStandardOutput().split('\n')) {
        const std::string l = line.toStdString();
        if (l.empty()) continue;
        if (l == "READY")
            ready = true;
        else if (l.rfind("SHOWN ", 0) == 0)
            e.shown.push_back(l.substr(6));
        else if (l.rfind("ANSWERED ", 0) == 0 && ready)
            e.answered.push_back(l.substr(9));
        else
            e.unexpected.push_back(l);
    }
    return e;
}

TEST(ExitProcess, EndsWhateverToolWindowsWereShown) {
    const fs::path driver = TESSARY32_DRIVEN;
    const fs::path root =
        fs::temp_directory_path() / ("tessary-exit-" + std::to_string(::getpid()));
    fs::remove_all(root);
    test::TestUserFolders folders(root, driver.parent_path(), driver.string());

    const std::vector<std::string> exitSequence = {"Save Tessary Project AS", " Nothing Saved"};
    struct Case {
        const char* tools;
        const char* how;  // "document": its File › Exit; "main": no document, the main window's
        const std::vector<std::string> answered;
        const std::vector<std::string> shown;
    };
    const Case cases[] = {
        {"properties", "document", exitSequence, {"ProjManFrm", "frmMDI", "viewproform"}},
        {"properties", "main", {}, {"ProjManFrm", "frmMDI", "viewproform"}},
        {"properties,check,help,find",
         "document",
         exitSequence,
         {"HelpViewer", "ProjManFrm", "frmCheck", "frmFind", "frmMDI", "viewproform"}},
        {"properties,check,help,find",
         "main",
         {},
         {"HelpViewer", "ProjManFrm", "frmCheck", "frmFind", "frmMDI", "viewproform"}},
    };
    // Which window Qt's own quit reaches first varies from run to run (it once stopped at the
    // project manager, which only hides, and then gave up while Document Properties stayed), so
    // each case runs several times. Window names are sorted as strings.
    for (const Case& c : cases)
        for (int run = 0; run < 6; ++run) {
            SCOPED_TRACE(std::string(c.tools) + " / " + c.how + " / run " + std::to_string(run));
            Ending e = RunExit(root, c.tools, c.how);
            std::sort(e.shown.begin(), e.shown.end());
            EXPECT_EQ(e.shown, c.shown);
            EXPECT_EQ(e.unexpected, std::vector<std::string>{});
            EXPECT_EQ(e.answered, c.answered);
            ASSERT_TRUE(e.ended) << "the process did not end";
            EXPECT_EQ(e.exitCode, 0);
        }
    std::error_code ec;
    fs::remove_all(root, ec);
}

}  // namespace
}  // namespace tessary
