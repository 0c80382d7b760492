// The editor started as a user starts it: its command line reaches it as typed.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <filesystem>

namespace tessary {
namespace {

void Write(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

QByteArray Read(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A copy of the program in a folder of its own, its four programs chosen so the first start asks
// nothing, with its own desktop folders and a start folder for documents.
class ProgramCopy {
public:
    ProgramCopy() {
        bin = root.filePath("bin");
        start = root.filePath("start");
        QDir().mkpath(bin);
        QDir().mkpath(start);
        ok = root.isValid() && QFile::copy(TESSARY32_PATH, bin + "/tessary32");
        QFile(bin + "/tessary32").setPermissions(QFile::ReadOwner | QFile::ExeOwner);
        for (const char* f : {"datfile.dat", "datfile2.dat", "datfile3.dat", "datfile4.dat"})
            Write(bin + "/" + f, "/bin/true\r\n");
        env.insert("QT_QPA_PLATFORM", "offscreen");
        for (const char* v : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME",
                              "XDG_CACHE_HOME", "HOME", "XDG_RUNTIME_DIR"}) {
            const QString folder = root.filePath(QString(v).toLower());
            QDir().mkpath(folder);
            env.insert(v, folder);
        }
        QFile(root.filePath("xdg_runtime_dir"))
            .setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    void Start(QProcess& editor, const QString& argument) {
        editor.setProcessEnvironment(env);
        editor.setWorkingDirectory(start);
        editor.start(bin + "/tessary32", {argument});
    }

    QTemporaryDir root;
    QString bin, start;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    bool ok = false;
};

// A document whose name the toolkit would take for one of its options opens all the same; the
// recent-files list, written as it opens, shows it did.
TEST(CommandLine, ADocumentNamedLikeAToolkitOptionOpens) {
    ProgramCopy copy;
    ASSERT_TRUE(copy.ok);
    Write(copy.start + "/-style=fusion.htm", "<P>x\r\n");
    QProcess editor;
    editor.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    copy.Start(editor, "-style=fusion.htm");
    ASSERT_TRUE(editor.waitForStarted());
    const QString settings = copy.root.filePath("xdg_config_home/32tesv2/32tesv2.conf");
    const QByteArray expected = (copy.start + "/-style=fusion.htm").toUtf8();
    const bool opened = QTest::qWaitFor([&] { return Read(settings).contains(expected); }, 60000) ||
                        Read(settings).contains(expected);
    editor.kill();
    editor.waitForFinished();
    EXPECT_TRUE(opened) << Read(settings).toStdString();
}

// A document on the command line that cannot be opened is skipped without a window or a
// question, and whoever started the program reads why on the standard error stream. The
// unreadable file is read by an ordinary user: the superuser reads any file.
TEST(CommandLine, ADocumentThatCannotBeOpenedIsNamedOnTheErrorStream) {
    ProgramCopy copy;
    ASSERT_TRUE(copy.ok);
    Write(copy.start + "/locked.htm", "<P>secret\r\n");
    copy.env.remove("DBUS_SESSION_BUS_ADDRESS");  // another user's bus
    const bool superuser = ::geteuid() == 0;
    constexpr uid_t kNobody = 65534;
    if (superuser) {
        const std::string root = copy.root.path().toStdString();
        for (const auto& e : std::filesystem::recursive_directory_iterator(root))
            ASSERT_EQ(::lchown(e.path().c_str(), kNobody, kNobody), 0) << e.path();
        ASSERT_EQ(::chown(root.c_str(), kNobody, kNobody), 0);
    }
    QFile(copy.start + "/locked.htm").setPermissions({});

    const struct {
        const char* name;
        const char* reason;
    } cases[] = {
        {"missing.htm", "No such file or directory"},
        {"locked.htm", "Permission denied"},
    };
    for (const auto& c : cases) {
        QProcess editor;
        if (superuser)
            editor.setChildProcessModifier([] {
                if (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) ::_exit(126);
            });
        copy.Start(editor, c.name);
        ASSERT_TRUE(editor.waitForStarted());
        const QByteArray expected =
            "tessary32: Can't open file: " + (copy.start + "/" + c.name).toUtf8() + ": " +
            c.reason + ".\n";
        QByteArray errors;
        const bool told = QTest::qWaitFor(
            [&] {
                errors += editor.readAllStandardError();
                return errors.contains(expected) || editor.state() == QProcess::NotRunning;
            },
            60000);
        const bool running = editor.state() == QProcess::Running;
        editor.kill();
        editor.waitForFinished();
        EXPECT_TRUE(told && running) << c.name;
        EXPECT_TRUE(errors.contains(expected)) << errors.toStdString();
    }
}

}  // namespace
}  // namespace tessary
