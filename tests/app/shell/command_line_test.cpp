// The editor started as a user starts it: its command line reaches it as typed.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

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

}  // namespace
}  // namespace tessary
