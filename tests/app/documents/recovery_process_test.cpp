// Crash recovery through real processes: the editor is killed with SIGKILL after typing into two
// documents, started again, restores them, and ends normally.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <QProcess>
#include <QThread>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <tuple>

#include "core/documents/file_io.h"
#include "core/documents/snapshot_store.h"
#include "fakes/test_user_folders.h"

namespace tessary {
namespace {

namespace fs = std::filesystem;

// The test runs a driver program twice in the same private folders: once to type into two
// documents until it is killed, and once to restore them. Each run prints its windows on standard
// output, and ReadReport turns those lines into Shown values. Between the runs the test polls the
// snapshot files until they hold both texts in full, because a kill before that would lose typing.
// The windows of the second run must equal those of the first plus one empty window, and the
// recovery folder must end up empty.
struct Shown {
    bool changed = false;
    std::string caption, text;
    // Gives windows a fixed order, so reports compare whatever order they came in. Of two windows
    // called Untitled, the unchanged one sorts first, as false is less than true.
    bool operator<(const Shown& o) const {
        return std::tie(caption, changed, text) < std::tie(o.caption, o.changed, o.text);
    }
    bool operator==(const Shown& o) const = default;
};

// GoogleTest finds this by its name and argument type, and uses it to print the windows when a
// comparison fails.
void PrintTo(const Shown& s, std::ostream* os) {
    *os << (s.changed ? "changed " : "") << "[" << s.caption << "] "
        << testing::PrintToString(s.text);
}

// Lines that do not fit the format are kept in unexpected, so a failing test shows them.
struct Report {
    std::vector<Shown> windows;
    std::vector<std::string> unexpected;
};

// The driver's report, up to its READY line.
Report ReadReport(QProcess& p) {
    Report r;
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 60000) {
        // A line already buffered is taken before waiting, since the wait ends only on new data. A
        // silent second ends the loop if the process is gone; otherwise waiting goes on, up to a
        // minute in all.
        if (!p.canReadLine() && !p.waitForReadyRead(1000)) {
            if (p.state() == QProcess::NotRunning) break;
            continue;
        }
        while (p.canReadLine()) {
            // Caption and text come as hex, so spaces and line breaks inside them cannot split a
            // line: Untitled is 556e7469746c6564. A line with only three fields means an empty
            // text.
            const QList<QByteArray> f = p.readLine().trimmed().split(' ');
            // Returns while the driver may still be running, which the first run needs, as it has
            // to be alive to be killed.
            if (f[0] == "READY") return r;
            if (f[0] == "WINDOW" && f.size() >= 3)
                r.windows.push_back({f[1] == "1", QByteArray::fromHex(f[2]).toStdString(),
                                     f.size() > 3 ? QByteArray::fromHex(f[3]).toStdString() : ""});
            else
                r.unexpected.push_back(f.join(' ').toStdString());
        }
    }
    ADD_FAILURE() << "no report";
    return r;
}

// A folder that does not exist gives an empty list through the error code instead of an exception.
// Files that do not parse are left out, and the order is whatever the directory gives.
std::vector<Snapshot> Snapshots(const std::string& folder) {
    std::vector<Snapshot> out;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(folder, ec))
        if (e.path().extension() == ".snapshot")
            if (auto s = ParseSnapshot(ReadWholeFile(e.path()).bytes)) out.push_back(*s);
    return out;
}

TEST(RecoveryProcess, TextTypedBeforeAKillIsRestoredByteForByteAndACleanEndLeavesNothing) {
    const fs::path driver = TESSARY32_DRIVEN;
    const fs::path root =
        fs::temp_directory_path() / ("tessary-kill-" + std::to_string(::getpid()));
    fs::remove_all(root);
    test::TestUserFolders folders(root, driver.parent_path(), driver.string());
    const std::string page = (root / "page.htm").string();
    const std::string onDisk = "<p>old \x80</p>\r\n";  // Windows-1252 euro sign
    std::ofstream(page, std::ios::binary) << onDisk;
    const std::string folder = RecoveryFolder();
    // Stops before any process starts if the recovery folder is not under the test's own root.
    ASSERT_EQ(folder, (root / "state/32tesv2/recovery").string());

    QProcess typist;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("TESSARY_DRIVE", "type");
    typist.setProcessEnvironment(env);
    // The driver's error output goes straight to the test's own, so only its standard output is
    // read as the report.
    typist.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    typist.setWorkingDirectory(QString::fromStdString(root.string()));
    typist.start(driver.c_str(), {QString::fromStdString(page)});
    ASSERT_TRUE(typist.waitForStarted(30000));
    Report before = ReadReport(typist);
    EXPECT_EQ(before.unexpected, std::vector<std::string>{});
    std::sort(before.windows.begin(), before.windows.end());
    // The byte 0x80 on disk is reported as E2 82 AC, the euro sign in UTF-8.
    std::vector<Shown> typed = {
        {true, "Untitled", "brand new \xE2\x82\xAC text\r\nsecond line"},
        {true, page, "typed into the file\r\n<p>old \xE2\x82\xAC</p>\r\n"},
    };
    // A path beginning with a slash sorts before Untitled, so typed[0] becomes the page.
    std::sort(typed.begin(), typed.end());
    ASSERT_EQ(before.windows, typed);

    // The snapshots follow the pause in typing; then the process dies without a word.
    QElapsedTimer t;
    t.start();
    // True only when there are exactly two snapshots with the complete texts, so one taken halfway
    // through the typing does not end the wait.
    auto written = [&] {
        std::vector<std::string> texts;
        for (const Snapshot& s : Snapshots(folder)) texts.push_back(s.text);
        std::sort(texts.begin(), texts.end());
        std::vector<std::string> want = {typed[0].text, typed[1].text};
        std::sort(want.begin(), want.end());
        return texts == want;
    };
    while (!written() && t.elapsed() < 30000) QThread::msleep(20);
    ASSERT_TRUE(written());
    ::kill(pid_t(typist.processId()), SIGKILL);
    ASSERT_TRUE(typist.waitForFinished(30000));
    // Qt reports death by a signal as a crash; a driver that had ended by itself would show a
    // normal exit here.
    EXPECT_EQ(typist.exitStatus(), QProcess::CrashExit);

    QProcess restorer;
    // Replaces the value type in the same environment, so the second run differs only in its task.
    env.insert("TESSARY_DRIVE", "restore");
    restorer.setProcessEnvironment(env);
    restorer.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    restorer.setWorkingDirectory(QString::fromStdString(root.string()));
    restorer.start(driver.c_str(), {});
    ASSERT_TRUE(restorer.waitForStarted(30000));
    Report after = ReadReport(restorer);
    ASSERT_TRUE(restorer.waitForFinished(30000));
    EXPECT_EQ(restorer.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(restorer.exitCode(), 0);
    EXPECT_EQ(after.unexpected, std::vector<std::string>{});
    // The start-up's own empty window, and the two restored under their old captions.
    std::vector<Shown> want = typed;
    want.push_back({false, "Untitled", ""});
    std::sort(want.begin(), want.end());
    std::sort(after.windows.begin(), after.windows.end());
    EXPECT_EQ(after.windows, want);

    // Restoring wrote no file, and the normal end left nothing in the folder.
    EXPECT_EQ(ReadWholeFile(page).bytes, onDisk);
    std::vector<std::string> left;
    std::error_code ec;
    // Lists files of every kind, not just snapshots, so any leftover fails the test.
    for (const auto& e : fs::directory_iterator(folder, ec)) left.push_back(e.path().filename());
    EXPECT_EQ(left, std::vector<std::string>{});
    fs::remove_all(root, ec);
}

}  // namespace
}  // namespace tessary
