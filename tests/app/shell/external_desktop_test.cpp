// What the desktop sees: the arguments a really started program receives, and the project type
// as the desktop's own MIME database tells it after the registration.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QMimeDatabase>
#include <QStandardPaths>
#include <QThread>
#include <filesystem>

#include "app/shell/qt_seams.h"
#include "core/documents/file_io.h"
#include "core/shell/registration.h"

namespace tessary {
namespace {

namespace fs = std::filesystem;

// The folder name joins the given name with the process id, so test programs running side by side
// don't share one. The constructor clears what an earlier process with the same id left behind.
// Two live objects with the same name in one process would delete each other's files.
class TempFolder {
public:
    explicit TempFolder(const std::string& name)
        : path(fs::temp_directory_path() /
               ("tessary-desktop-" + name + "-" + std::to_string(::getpid()))) {
        fs::remove_all(path);
        fs::create_directories(path);
    }
    ~TempFolder() {
        // The error code overload keeps a failed removal from throwing out of the destructor,
        // which would end the test program.
        std::error_code ec;
        fs::remove_all(path, ec);
    }
    fs::path path;
};

// The arguments the recording program wrote, each ended by a zero byte; nullopt if it never ran.
std::optional<std::vector<std::string>> WaitForArguments(const fs::path& file) {
    QElapsedTimer t;
    t.start();
    while (!fs::exists(file) && t.elapsed() < 10000) QThread::msleep(10);
    // The loop also ends after ten seconds, so the file is looked for once more. Its mere
    // existence is enough to read it, because the script moves it into place only when it is
    // complete.
    if (!fs::exists(file)) return std::nullopt;
    std::vector<std::string> args;
    std::string bytes = ReadWholeFile(file.string()).bytes;
    // Relies on each argument ending in a zero byte, as the script writes them. The bytes a, 0, 0
    // give "a" with at going to 2, then an empty string with at going to 3, so empty arguments are
    // kept and a program run without arguments gives an empty list.
    for (std::size_t at = 0; at < bytes.size();) {
        const std::size_t end = bytes.find('\0', at);
        args.push_back(bytes.substr(at, end - at));
        at = end + 1;
    }
    return args;
}

TEST(QtLauncherTest, TheProgramReceivesTheArgumentAsOneUnchangedElement) {
    TempFolder dir("launch");
    // Blanks in both the folder and the program name show that the launcher takes the path as one
    // piece and doesn't split it into a command line.
    const fs::path tools = dir.path / "my tools";
    fs::create_directories(tools);
    const fs::path out = dir.path / "argv.out";
    const fs::path script = tools / "record argv";
    // Writes its arguments to a file, each ended by a zero byte, then moves it in place whole.
    ASSERT_EQ(WriteFileSafely(script.string(),
                              "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\0' \"$a\"; done > \"" +
                                  out.string() + ".part\"\nmv \"" + out.string() + ".part\" \"" +
                                  out.string() + "\"\n"),
              "");
    // The script is started by its path, so it needs the right to execute.
    fs::permissions(script, fs::perms::owner_all);
    // Each of these would arrive changed, split or dropped, or would run a command, if it passed
    // through a shell or a command line split at blanks.
    const std::string hostile[] = {
        "/web/a b/c.htm",
        "it's \"quoted\"",
        "a;touch " + (dir.path / "pwned1").string(),
        "$(touch " + (dir.path / "pwned2").string() + ")",
        "-rf",
        "line\nbreak",
        "",
    };
    app::QtLauncher launcher;
    for (const std::string& arg : hostile) {
        // Without this the wait would find the previous round's file at once and compare the wrong
        // arguments.
        fs::remove(out);
        ASSERT_TRUE(launcher.Start(script.string(), arg)) << arg;
        auto got = WaitForArguments(out);
        ASSERT_TRUE(got) << arg;
        EXPECT_EQ(*got, std::vector<std::string>{arg});
    }
    fs::remove(out);
    // A missing argument differs from an empty one: "" above arrives as one empty element, nullopt
    // as no element at all.
    ASSERT_TRUE(launcher.Start(script.string(), std::nullopt));
    auto none = WaitForArguments(out);
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->empty());
    // These files would exist if a shell had run the touch commands inside the arguments.
    EXPECT_FALSE(fs::exists(dir.path / "pwned1"));
    EXPECT_FALSE(fs::exists(dir.path / "pwned2"));

    EXPECT_FALSE(launcher.Start((dir.path / "no such program").string(), "x"));
    EXPECT_FALSE(launcher.Start("", std::nullopt));
    // The length of 3 keeps the zero byte in the string. A program's arguments end at their first
    // zero byte, so this one couldn't arrive whole and the start has to be refused.
    EXPECT_FALSE(launcher.Start(script.string(), std::string("a\0b", 3)));
}

// Sets an environment variable for the life of the object and then restores it. The name is kept
// as a pointer, so it must outlive the object, as the string literals used here do.
class ScopedVariable {
public:
    ScopedVariable(const char* name, const std::string& value) : name_(name) {
        // Copied before setenv, which may make the pointer from getenv invalid. A variable that
        // was not set leaves old_ empty, so the destructor removes it instead of leaving it set to
        // "".
        if (const char* v = std::getenv(name)) old_ = v;
        ::setenv(name, value.c_str(), 1);
    }
    ~ScopedVariable() {
        if (old_)
            ::setenv(name_, old_->c_str(), 1);
        else
            ::unsetenv(name_);
    }

private:
    const char* name_;
    std::optional<std::string> old_;
};

TEST(ProjectTypeTest, TheDesktopTypesATspFileAsTheRegisteredType) {
    // A machine without the tool would pass this test unchecked; the bootstrap installs it.
    ASSERT_FALSE(QStandardPaths::findExecutable("update-mime-database").isEmpty())
        << "update-mime-database is not installed (package shared-mime-info)";
    TempFolder dir("mime");
    // Both variables point into the temporary folder, so types installed on the machine can't
    // affect the result and the user's own data is not touched. They are declared after dir and so
    // are restored before the folder is removed.
    const fs::path data = dir.path / "data", system = dir.path / "system";
    fs::create_directories(system);
    ScopedVariable home("XDG_DATA_HOME", data.string());
    ScopedVariable dirs("XDG_DATA_DIRS", system.string());
    RegisterProjectFileType("/opt/Web Tools/tessary32",
                            {data.string(), (dir.path / "cfg").string()},
                            [](const std::vector<std::string>& argv) { return RunTool(argv); });
    // The cache is written by update-mime-database, so its presence shows that the tool really ran
    // on the new folder.
    ASSERT_TRUE(fs::exists(data / "mime" / "mime.cache"));

    const fs::path project = dir.path / "site.tsp";
    ASSERT_EQ(WriteFileSafely(project.string(), "index.htm\r\n"), "");
    QMimeDatabase db;
    const QMimeType type = db.mimeTypeForFile(QString::fromStdString(project.string()));
    EXPECT_EQ(type.name(), "application/x-tessaryproject");
    EXPECT_EQ(type.comment(), "TessaryProject");
    // MatchExtension goes by the name alone, so other.TSP needs no file. The capitals check that
    // the pattern holds in either letter case.
    EXPECT_EQ(db.mimeTypeForFile("other.TSP", QMimeDatabase::MatchExtension).name(),
              "application/x-tessaryproject");
}

}  // namespace
}  // namespace tessary
