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

// A document whose name the toolkit would take for one of its options opens all the same; the
// recent-files list, written as it opens, shows it did.
TEST(CommandLine, ADocumentNamedLikeAToolkitOptionOpens) {
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString bin = root.filePath("bin"), start = root.filePath("start");
    QDir().mkpath(bin);
    QDir().mkpath(start);
    // A copy of the program with its four programs chosen, so the first start asks nothing.
    ASSERT_TRUE(QFile::copy(TESSARY32_PATH, bin + "/tessary32"));
    QFile(bin + "/tessary32").setPermissions(QFile::ReadOwner | QFile::ExeOwner);
    for (const char* f : {"datfile.dat", "datfile2.dat", "datfile3.dat", "datfile4.dat"})
        Write(bin + "/" + f, "/bin/true\r\n");
    Write(start + "/-style=fusion.htm", "<P>x\r\n");

    QProcess editor;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    for (const char* v :
         {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME", "XDG_CACHE_HOME", "HOME"}) {
        const QString folder = root.filePath(QString(v).toLower());
        QDir().mkpath(folder);
        env.insert(v, folder);
    }
    editor.setProcessEnvironment(env);
    editor.setWorkingDirectory(start);
    editor.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    editor.start(bin + "/tessary32", {"-style=fusion.htm"});
    ASSERT_TRUE(editor.waitForStarted());
    const QString settings = root.filePath("xdg_config_home/32tesv2/32tesv2.conf");
    const QByteArray expected = (start + "/-style=fusion.htm").toUtf8();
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
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString bin = root.filePath("bin"), start = root.filePath("start");
    QDir().mkpath(bin);
    QDir().mkpath(start);
    ASSERT_TRUE(QFile::copy(TESSARY32_PATH, bin + "/tessary32"));
    QFile(bin + "/tessary32").setPermissions(QFile::ReadOwner | QFile::ExeOwner);
    for (const char* f : {"datfile.dat", "datfile2.dat", "datfile3.dat", "datfile4.dat"})
        Write(bin + "/" + f, "/bin/true\r\n");
    Write(start + "/locked.htm", "<P>secret\r\n");
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.remove("DBUS_SESSION_BUS_ADDRESS");  // another user's bus
    for (const char* v :
         {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME", "XDG_CACHE_HOME", "HOME"}) {
        const QString folder = root.filePath(QString(v).toLower());
        QDir().mkpath(folder);
        env.insert(v, folder);
    }
    env.insert("XDG_RUNTIME_DIR", root.filePath("runtime"));
    QDir().mkpath(root.filePath("runtime"));
    const bool superuser = ::geteuid() == 0;
    constexpr uid_t kNobody = 65534;
    if (superuser) {
        for (const auto& e :
             std::filesystem::recursive_directory_iterator(root.path().toStdString()))
            ASSERT_EQ(::lchown(e.path().c_str(), kNobody, kNobody), 0) << e.path();
        ASSERT_EQ(::chown(root.path().toLocal8Bit().constData(), kNobody, kNobody), 0);
    }
    QFile(start + "/locked.htm").setPermissions({});
    QFile(root.filePath("runtime"))
        .setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    const struct {
        const char* name;
        const char* reason;
    } cases[] = {
        {"missing.htm", "No such file or directory"},
        {"locked.htm", "Permission denied"},
    };
    for (const auto& c : cases) {
        QProcess editor;
        editor.setProcessEnvironment(env);
        editor.setWorkingDirectory(start);
        if (superuser)
            editor.setChildProcessModifier([] {
                if (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) ::_exit(126);
            });
        editor.start(bin + "/tessary32", {c.name});
        ASSERT_TRUE(editor.waitForStarted());
        const QByteArray expected =
            "tessary32: Can't open file: " + (start + "/" + c.name).toUtf8() + ": " + c.reason +
            ".\n";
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
