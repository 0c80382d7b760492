// The server on the bus: registration, activation, every member, errors, lifetime.
#include <sys/mman.h>
#include <sys/stat.h>

#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusUnixFileDescriptor>
#include <QFile>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include "bus_helpers.h"

namespace quorlin::test {
namespace {

// Reads in binary so that "\r\n" and single high bytes compare exactly. A file that cannot be
// opened yields an empty string, so the comparison at the caller is what reports it.
std::string Slurp(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

// Takes a result whether the member returns a plain string or a string inside a D-Bus variant. The
// checks are EXPECTs because a gtest ASSERT cannot be used in a function that returns a value, so
// a failure is recorded and the caller still gets some text to compare.
QString Text(const QDBusMessage& reply) {
    EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
    if (reply.arguments().isEmpty()) return "<no value>";
    QVariant v = reply.arguments().at(0);
    if (v.userType() == qMetaTypeId<QDBusVariant>()) {
        v = v.value<QDBusVariant>().variant();
        EXPECT_EQ(v.metaType().id(), QMetaType::QString) << "a variant result holds a text";
    }
    return v.toString();
}

using ServerBus = ServerTest;

// Goes through one registration cycle: the file is already there when the body starts, the first
// call makes the bus start the server, then the file is removed, the server stopped, and both
// brought back.
TEST_F(ServerBus, RegServerWritesTheActivationFileAndTheBusStartsTheServer) {
    const std::string file = Bus()->ServiceFile();
    // The canonical path has its symbolic links resolved, as has the target of /proc/PID/exe
    // below, so one string serves for both comparisons.
    const std::string program = std::filesystem::canonical(QUORLIN32_PROGRAM).string();
    EXPECT_EQ(Slurp(file), "[D-BUS Service]\nName=QUORLIB.Quorlin32\nExec=" + program + "\n");

    // No server may be running yet; otherwise the next call would be answered by it and would
    // prove nothing about activation.
    EXPECT_FALSE(ServerRunning());
    EXPECT_EQ(Text(Call("FindFileName", {"/web/index.htm"})), "index.htm");
    const pid_t pid = ServerPid();
    ASSERT_GT(pid, 0);
    EXPECT_EQ(std::filesystem::read_symlink("/proc/" + std::to_string(pid) + "/exe").string(),
              program);

    EXPECT_EQ(Unregister(), 0);
    EXPECT_FALSE(std::filesystem::exists(file));
    EXPECT_EQ(RunServerProgram({"/UnregServer"}), 0) << "nothing to remove is no failure";
    // A server that still owns its name would answer without any activation file, so it has to be
    // gone before the bus can report ServiceUnknown.
    StopServer();
    QDBusMessage missing = Call("FindFileName", {"/a/b"});
    EXPECT_EQ(missing.type(), QDBusMessage::ErrorMessage);
    EXPECT_EQ(missing.errorName(), "org.freedesktop.DBus.Error.ServiceUnknown");

    EXPECT_EQ(Register("/RegServer"), 0);
    EXPECT_TRUE(std::filesystem::exists(file));
    // The same bus daemon has to notice the rewritten file, as it is not restarted. The extension
    // is what follows the last dot, so "a.tar.gz" gives "gz".
    EXPECT_EQ(Text(Call("FindFileExt", {"a.tar.gz"})), "gz");
}

TEST_F(ServerBus, EveryMemberAnswersUnderItsName) {
    const std::string file = (Bus()->root / "member.txt").string();
    const QString f = QString::fromStdString(file);
    // Some rows pin results that may surprise. CLAddtoBbgn leaves the first line without the
    // prefix. CTextUnxToDos turns a lone "\n" or "\r" into "\r\n" but does not double an existing
    // pair. FindFileExt cuts at the last dot even when it belongs to a folder, so
    // "C:\web.old\README" gives "old\README".
    struct Case {
        const char* method;
        QVariantList args;
        QString result;
    } cases[] = {
        {"BrwsrRelPath", {"/web/img/a.gif", "/web/index.htm"}, "img/a.gif"},
        {"RmvHtml", {V("<b>bold</b> text")}, "bold text"},
        {"CTextUnxToDos", {V("a\nb\rc\r\n")}, "a\r\nb\r\nc\r\n"},
        {"CLAddtoBbgn", {V("l1\r\nl2"), V("> ")}, "l1\r\n> l2"},
        {"CharSearch", {"a", "banana"}, ""},
        {"FindFileName", {"C:\\web\\pages\\index.htm"}, "index.htm"},
        {"ChangeFileExt", {"C:\\web\\index.htm", "txt"}, "C:\\web\\index.txt"},
        {"FindFilePath", {"C:\\web\\pages\\index.htm"}, "C:\\web\\pages\\"},
        {"Relativity", {"/a/b.htm", "/a/c.htm"}, ""},
        {"FindFileExt", {"C:\\web.old\\README"}, "old\\README"},
        {"TextFileOpener", {f}, ""},
    };
    // The TextFileOpener row needs member.txt to be missing beforehand: it expects an empty text
    // and leaves the new file for the checks that follow.
    for (const Case& c : cases) EXPECT_EQ(Text(Call(c.method, c.args)), c.result) << c.method;
    EXPECT_TRUE(std::filesystem::exists(file)) << "the opener made the missing file";

    // The saver replies with no value, so the message is checked directly; Text() would return
    // "<no value>". It also ends the text with a line end of its own, so "abc" is stored as
    // "abc\r\n".
    QDBusMessage saved = Call("TextFileSaver", {f, V("abc")});
    EXPECT_EQ(saved.type(), QDBusMessage::ReplyMessage);
    EXPECT_TRUE(saved.arguments().isEmpty());
    EXPECT_EQ(Slurp(file), "abc\r\n");
    EXPECT_EQ(Call("TextFileSaveAppend", {f, V("d\u00E9f")}).type(), QDBusMessage::ReplyMessage);
    // The é is stored as the single byte E9, not as UTF-8. The literal is split after \xE9 because
    // the f that follows is a hex digit and would be taken into the escape.
    EXPECT_EQ(Slurp(file),
              "abc\r\nd\xE9"
              "f\r\n");
    EXPECT_EQ(Text(Call("TextFileOpener", {f})), "abc\r\nd\u00E9f\r\n");

    // Other values than texts, in their text form.
    EXPECT_EQ(Text(Call("RmvHtml", {V(42)})), "42");
    // The boolean becomes the text "True" and is put before the second line, "b", which gives
    // "Trueb".
    EXPECT_EQ(Text(Call("CLAddtoBbgn", {V("a\r\nb"), V(true)})), "a\r\nTrueb");
    EXPECT_EQ(Text(Call("CTextUnxToDos", {V(2.5)})), "2.5");
    EXPECT_EQ(Text(Call("RmvHtml", {V(QByteArray("caf\xE9"))})), "caf\u00E9");
    // A list has no text form, so it is refused, and the message names the parameter at fault.
    // Just the start of the message is pinned.
    QDBusMessage list = Call("RmvHtml", {V(QStringList{"a", "b"})});
    EXPECT_EQ(list.errorName(), "QUORLIB.Error.InvalidArgument");
    EXPECT_TRUE(list.errorMessage().startsWith("RmvHtml: invalid argument: WithHTML holds"))
        << list.errorMessage().toStdString();
}

// Runs through bad arguments, unreadable files and NUL bytes, then shows by an unchanged process
// id that none of them ended the server. A crash alone could go unseen, since the bus would start
// a new server for the next call.
TEST_F(ServerBus, FailingMembersReturnErrorsAndTheServerGoesOn) {
    EXPECT_EQ(Text(Call("FindFileName", {"x/y"})), "y");
    const pid_t pid = ServerPid();
    const std::string nul = (Bus()->root / "nul.htm").string();
    // The explicit length of 5 keeps the bytes after the first NUL; without it the string would
    // end after "x". The expected message counts from 1, so this NUL is byte 2.
    std::ofstream(nul, std::ios::binary) << std::string("x\0\0yz", 5);
    const std::string fifo = (Bus()->root / "fifo.htm").string();
    // Opening a pipe for reading normally blocks until a writer comes, and none ever does here.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const QString qnul = QString::fromStdString(nul), qfifo = QString::fromStdString(fifo);
    struct Case {
        const char* method;
        QVariantList args;
        const char* name;
        // A std::string rather than a literal, because some messages contain paths that are known
        // only at run time.
        std::string message;
    } cases[] = {
        {"FindFileName",
         {""},
         "QUORLIB.Error.InvalidArgument",
         "FindFileName: invalid argument: PathandFile is empty"},
        {"FindFilePath",
         {""},
         "QUORLIB.Error.InvalidArgument",
         "FindFilePath: invalid argument: PathandFile is empty"},
        {"FindFileExt",
         {""},
         "QUORLIB.Error.InvalidArgument",
         "FindFileExt: invalid argument: PathandFile is empty"},
        {"ChangeFileExt",
         {"", "txt"},
         "QUORLIB.Error.InvalidArgument",
         "ChangeFileExt: invalid argument: FileNme is empty"},
        {"TextFileOpener",
         {"/no/such/folder/x.txt"},
         "QUORLIB.Error.File",
         "TextFileOpener: cannot open \"/no/such/folder/x.txt\": No such file or directory"},
        {"TextFileSaver",
         {"/no/such/folder/x.txt", V("a")},
         "QUORLIB.Error.File",
         "TextFileSaver: cannot write \"/no/such/folder/x.txt\": No such file or directory"},
        // What a string cannot carry is refused, never cut at its first NUL.
        {"TextFileOpener",
         {qnul},
         "QUORLIB.Error.File",
         "TextFileOpener: cannot read \"" + nul +
             "\": it holds a NUL byte (byte 2), which a text result cannot carry; nothing was "
             "returned"},
        {"CTextUnxToDos",
         {V(QByteArray("before\0after\n", 13))},
         "QUORLIB.Error.InvalidArgument",
         "CTextUnxToDos: invalid argument: UnxText holds a NUL byte (byte 7), which a text "
         "cannot carry"},
        {"RmvHtml",
         {V(QByteArray("\0", 1))},
         "QUORLIB.Error.InvalidArgument",
         "RmvHtml: invalid argument: WithHTML holds a NUL byte (byte 1), which a text cannot "
         "carry"},
        // A pipe nobody writes to is refused at once rather than waited on.
        {"TextFileOpener",
         {qfifo},
         "QUORLIB.Error.File",
         "TextFileOpener: cannot read \"" + fifo + "\": it is not a regular file"},
    };
    for (const Case& c : cases) {
        QDBusMessage r = Call(c.method, c.args);
        EXPECT_EQ(r.type(), QDBusMessage::ErrorMessage) << c.method;
        EXPECT_EQ(r.errorName(), c.name) << c.method;
        // The whole message is compared, so a change of wording in the server has to be made here
        // too.
        EXPECT_EQ(r.errorMessage().toStdString(), c.message) << c.method;
    }
    EXPECT_EQ(Text(Call("ChangeFileExt", {"a.htm", "txt"})), "a.txt");
    EXPECT_EQ(ServerPid(), pid) << "the same server goes on";
}

// Returns a descriptor the caller must close. The write leaves the file offset at the end, and a
// descriptor passed over the bus shares that offset, so a reader has to start from position 0
// explicitly.
int MemoryFile(const std::string& bytes) {
    int fd = ::memfd_create("test-text", MFD_CLOEXEC);
    EXPECT_EQ(::write(fd, bytes.data(), bytes.size()), ssize_t(bytes.size()));
    return fd;
}

// Takes the size from the file itself and reads with pread from position 0, so the shared offset
// neither matters nor moves. The descriptor stays open and remains the caller's.
std::string ReadFd(int fd) {
    struct stat st {};
    ::fstat(fd, &st);
    std::string s(std::size_t(st.st_size), '\0');
    EXPECT_EQ(::pread(fd, s.data(), s.size(), 0), ssize_t(s.size()));
    return s;
}

TEST_F(ServerBus, LargeTextsGoThroughAMemoryFile) {
    std::string text;
    text.reserve(20 << 20);
    while (text.size() < (20u << 20)) text += "<p>line \xE2\x82\xAC</p>\n";
    const int fd = MemoryFile(text);
    // QDBusUnixFileDescriptor holds a duplicate, so the test may close its own descriptor
    // afterwards.
    QDBusMessage r = Call("CTextUnxToDosFd", {QVariant::fromValue(QDBusUnixFileDescriptor(fd))});
    ::close(fd);
    ASSERT_EQ(r.type(), QDBusMessage::ReplyMessage) << r.errorMessage().toStdString();
    const auto out = r.arguments().at(0).value<QDBusUnixFileDescriptor>();
    // The descriptor belongs to out, which closes it when destroyed, so out has to live until the
    // read is done.
    const std::string converted = ReadFd(out.fileDescriptor());
    // Each line is 16 bytes, the euro sign taking three, so 20 MiB holds 1310720 lines and the
    // result grows by one "\r" for each.
    const std::size_t lines = text.size() / std::string("<p>line \xE2\x82\xAC</p>\n").size();
    EXPECT_EQ(converted.size(), text.size() + lines);
    // 15 bytes of text, the two of the line end and 5 of the next line make 22. The euro sign must
    // come through as the same three bytes.
    EXPECT_EQ(converted.substr(0, 22), "<p>line \xE2\x82\xAC</p>\r\n<p>li");

    // A descriptor that is not a file is refused, not read from for ever.
    int p[2];
    // The test keeps the write end open during the call, so a server that tried to read would get
    // neither data nor an end of file.
    ASSERT_EQ(::pipe(p), 0);
    QDBusMessage pipe =
        Call("CTextUnxToDosFd", {QVariant::fromValue(QDBusUnixFileDescriptor(p[0]))});
    ::close(p[0]);
    ::close(p[1]);
    EXPECT_EQ(pipe.errorName(), "QUORLIB.Error.InvalidArgument");
}

TEST_F(ServerBus, ALargeCallNeitherWedgesNorEndsTheServer) {
    EXPECT_EQ(Text(Call("FindFileName", {"x/y"})), "y");
    const pid_t pid = ServerPid();
    // 64 MiB of arguments in one message, then a result far beyond what a reply can carry.
    const QString big(32 << 20, 'a');
    EXPECT_EQ(Text(Call("CharSearch", {big, big}, 60000)), "");
    EXPECT_EQ(Text(Call("FindFileExt", {"a.htm"})), "htm") << "the server reads on";
    QString lines;
    for (int i = 0; i < 4096; ++i) lines += "\r\n";
    // The 4096 line ends each start a line that gets a prefix of 1048576 bytes: 4294967296 bytes,
    // plus 8192 for the line ends themselves, makes 4294975488. That is beyond 32 bits, where the
    // count would wrap round to 8192.
    QDBusMessage huge = Call("CLAddtoBbgn", {V(lines), V(QString(1 << 20, '>'))}, 60000);
    EXPECT_EQ(huge.errorName(), "QUORLIB.Error.TooLarge");
    EXPECT_TRUE(huge.errorMessage().startsWith("CLAddtoBbgn: the result would be 4294975488 bytes"))
        << huge.errorMessage().toStdString();
    EXPECT_EQ(Text(Call("FindFileName", {"a/b.htm"})), "b.htm");
    EXPECT_EQ(ServerPid(), pid);
}

// A text whose conversion takes a while: a line end every other byte.
std::string DenseLines(std::size_t bytes) {
    std::string text(bytes, 'a');
    // Six bytes give "a\na\na\n". For an even size each pair grows from two bytes to three when
    // converted, which the tests use to foretell the result's size.
    for (std::size_t i = 1; i < bytes; i += 2) text[i] = '\n';
    return text;
}

QVariant Fd(int fd) {
    return QVariant::fromValue(QDBusUnixFileDescriptor(fd));
}

TEST_F(ServerBus, OneClientsCallsAreAnsweredInTheirOrder) {
    const int fd = MemoryFile(DenseLines(16 << 20));
    std::vector<std::string> order;
    // Both calls go out on one connection without waiting, the slow one first. If the server
    // answered whichever finished first, "name" would come before "transform".
    QDBusPendingCallWatcher w1(Session().asyncCall(MethodCall("CTextUnxToDosFd", {Fd(fd)}), 60000));
    ::close(fd);
    QDBusPendingCallWatcher w2(Session().asyncCall(MethodCall("FindFileName", {"a/b"}), 60000));
    QObject::connect(&w1, &QDBusPendingCallWatcher::finished,
                     [&] { order.push_back("transform"); });
    QObject::connect(&w2, &QDBusPendingCallWatcher::finished, [&] { order.push_back("name"); });
    ASSERT_TRUE(WaitFor([&] { return order.size() == 2; }, 60000));
    EXPECT_EQ(order, (std::vector<std::string>{"transform", "name"}));
    EXPECT_FALSE(w1.isError()) << w1.error().message().toStdString();
    EXPECT_EQ(QDBusPendingReply<QString>(w2).value(), "b");
}

// The large call comes from a connection of its own, because calls of one client are answered in
// order and the small one would rightly wait.
TEST_F(ServerBus, AnotherClientIsAnsweredWhileALargeTransformRuns) {
    EXPECT_EQ(Text(Call("FindFileName", {"x/y"})), "y");
    const pid_t pid = ServerPid();
    const std::string text = DenseLines(64 << 20);
    // 67108864 bytes of "a\n" pairs become 100663296 bytes.
    const std::uint64_t result = text.size() / 2 * 3;
    const int fd = MemoryFile(text);
    // Taken before the large call is sent, so that later readings can be compared with what the
    // server had done until then.
    const std::uint64_t read = BytesRead(pid), written = BytesWritten(pid);
    QDBusPendingCallWatcher large(
        OtherClient("large-transform").asyncCall(MethodCall("CTextUnxToDosFd", {Fd(fd)}), 120000));
    ::close(fd);
    // Once the server reads the text, the conversion has begun.
    ASSERT_TRUE(WaitFor([&] { return BytesRead(pid) > read + (1 << 20); }, 60000));
    std::optional<std::uint64_t> writtenWhenAnswered;
    bool largeDone = false;
    QDBusPendingCallWatcher small(
        Session().asyncCall(MethodCall("CTextUnxToDos", {V("a\nb")}), 60000));
    // The count is taken at the moment the small answer arrives; read after the wait, it would
    // include the whole large result.
    QObject::connect(&small, &QDBusPendingCallWatcher::finished,
                     [&] { writtenWhenAnswered = BytesWritten(pid) - written; });
    QObject::connect(&large, &QDBusPendingCallWatcher::finished, [&] { largeDone = true; });
    ASSERT_TRUE(WaitFor([&] { return writtenWhenAnswered && largeDone; }, 120000));
    EXPECT_EQ(QDBusPendingReply<QDBusVariant>(small).value().variant().toString(), "a\r\nb");
    // The server writes the large result as it converts: not all of it was out yet.
    EXPECT_LT(*writtenWhenAnswered, result) << "the small call waited for the large one";
    ASSERT_FALSE(large.isError()) << large.error().message().toStdString();
    const auto out = QDBusPendingReply<QDBusUnixFileDescriptor>(large).value();
    EXPECT_EQ(ReadFd(out.fileDescriptor()).size(), result);
    QDBusConnection::disconnectFromBus("large-transform");
}

TEST_F(ServerBus, AMemoryFileTheMachineCannotConvertIsRefusedBeforeItIsRead) {
    EXPECT_EQ(Text(Call("FindFileName", {"x/y"})), "y");
    const pid_t pid = ServerPid();
    // Sparse, twice the machine's memory: it costs nothing until it is read.
    std::ifstream meminfo("/proc/meminfo");
    std::string key;
    std::uint64_t totalKb = 0;
    // The first line of /proc/meminfo has the form "MemTotal: 8000000 kB". That figure would make
    // a file of 16384000000 bytes.
    meminfo >> key >> totalKb;
    ASSERT_EQ(key, "MemTotal:");
    const std::uint64_t size = 2 * totalKb * 1024;
    const int fd = ::memfd_create("test-huge", MFD_CLOEXEC);
    ASSERT_EQ(::ftruncate(fd, off_t(size)), 0);
    const std::uint64_t read = BytesRead(pid);
    QDBusMessage r = Call("CTextUnxToDosFd", {Fd(fd)}, 60000);
    ::close(fd);
    EXPECT_EQ(r.errorName(), "QUORLIB.Error.TooLarge");
    const std::string s = std::to_string(size);
    // The comparison stops at the bracket, since the amount the machine can give changes from run
    // to run.
    EXPECT_TRUE(r.errorMessage().startsWith(QString::fromStdString(
        "CTextUnxToDosFd: UnxText is " + s + " bytes long; converting it needs " + s +
        " bytes of memory, more than this machine can give it now (")))
        << r.errorMessage().toStdString();
    // The server may read a little for the call itself, but less than 1 MiB, so it must have
    // judged the file by its size.
    EXPECT_LT(BytesRead(pid) - read, std::uint64_t(1) << 20) << "the text was read";
    EXPECT_EQ(Text(Call("FindFileExt", {"a.htm"})), "htm");
    EXPECT_EQ(ServerPid(), pid);
}

TEST_F(ServerBus, AClientThatLeavesDuringItsCallNeitherHoldsUpNorKeepsTheServer) {
    // Only these two call the server, so it ends once both have gone. A connection closes when
    // the last object for it goes, so none is kept here.
    auto staying = [](const QString& method, const QVariantList& args) {
        return OtherClient("staying").call(MethodCall(method, args), QDBus::Block, 20000);
    };
    EXPECT_EQ(Text(staying("FindFileName", {"x/y"})), "y");
    const pid_t pid = ServerPid();
    ASSERT_GT(pid, 0);
    const int fd = MemoryFile(DenseLines(64 << 20));
    const std::uint64_t read = BytesRead(pid);
    // The pending call is dropped, as nobody will look at the answer.
    OtherClient("leaving").asyncCall(MethodCall("CTextUnxToDosFd", {Fd(fd)}), 120000);
    ::close(fd);
    // Waits for the conversion to be under way, so that the client leaves in the middle of it and
    // not before it has begun.
    ASSERT_TRUE(WaitFor([&] { return BytesRead(pid) > read + (1 << 20); }, 60000));
    QDBusConnection::disconnectFromBus("leaving");

    EXPECT_EQ(Text(staying("FindFileExt", {"a.htm"})), "htm");
    EXPECT_EQ(Text(staying("CTextUnxToDos", {V("a\rb")})), "a\r\nb");
    QDBusConnection::disconnectFromBus("staying");
    EXPECT_TRUE(WaitFor([&] { return ProcessGone(pid); }, 15000)) << "idle time is 1.5 s here";
}

TEST_F(ServerBus, PathBrowserWaitsForTheUserWhileOtherCallsRun) {
    QDBusMessage m = QDBusMessage::createMethodCall("QUORLIB.Quorlin32", "/Quorlin32",
                                                    "QUORLIB._Quorlin32", "PathBrowser");
    m << QString("/tmp") << QString("Pick a folder");
    QDBusPendingCall picking = Session().asyncCall(m, 60000);
    // The picker call is itself what starts the server, so the test waits for it before asking
    // anything else.
    ASSERT_TRUE(WaitFor([] { return ServerRunning(); }, 10000));
    EXPECT_EQ(Text(Call("FindFileName", {"/w/index.htm"})), "index.htm");
    QThread::msleep(200);
    // A reply that came during the sleep is taken in here; without this, the call could look
    // unfinished merely because its answer had not been handled.
    QCoreApplication::processEvents();
    EXPECT_FALSE(picking.isFinished()) << "the picker is open and waits";
}

TEST_F(ServerBus, ServerEndsAfterItsLastClientHasGone) {
    // A client of its own: dbus-send leaves the bus when it has its answer.
    QProcess send;
    send.start("dbus-send", {"--session", "--print-reply", "--dest=QUORLIB.Quorlin32", "/Quorlin32",
                             "QUORLIB._Quorlin32.FindFileName", "string:/a/b.htm"});
    ASSERT_TRUE(send.waitForFinished(20000));
    // dbus-send prints a returned string in quotes, so the search includes them.
    EXPECT_NE(send.readAllStandardOutput().indexOf("\"b.htm\""), -1);
    const pid_t pid = ServerPid();
    ASSERT_GT(pid, 0);
    EXPECT_TRUE(WaitFor([&] { return ProcessGone(pid); }, 15000)) << "idle time is 1.5 s here";
}

// The server runs on a second bus, out of reach of the helpers that ask this test's bus, so its
// process id has to be printed from within that session.
TEST_F(ServerBus, ServerEndsWhenItsBusGoesAway) {
    // A session of its own whose bus ends with the command; the idle time is far longer here.
    QProcess session;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // With ten minutes of idle time, an end within the 5 seconds allowed below can come only from
    // the loss of the bus.
    env.insert("QUORLIN32_IDLE_MS", "600000");
    // The new session's bus looks for activation files under this folder, and so finds the server
    // registered for the test's own bus.
    env.insert("XDG_DATA_HOME", QString::fromStdString(Bus()->dataHome));
    env.remove("DBUS_SESSION_BUS_ADDRESS");
    session.setProcessEnvironment(env);
    // The first command starts the server and its output is discarded; the second asks the bus for
    // the process id. The && means that no id is printed when the first call fails. Once the shell
    // ends, dbus-run-session takes its bus down.
    session.start("dbus-run-session",
                  {"--", "sh", "-c",
                   "dbus-send --session --print-reply --dest=QUORLIB.Quorlin32 /Quorlin32 "
                   "QUORLIB._Quorlin32.FindFileExt string:a.htm >/dev/null && "
                   "dbus-send --session --print-reply --dest=org.freedesktop.DBus / "
                   "org.freedesktop.DBus.GetConnectionUnixProcessID string:QUORLIB.Quorlin32"});
    ASSERT_TRUE(session.waitForFinished(20000));
    const QByteArray out = session.readAllStandardOutput();
    const int at = out.indexOf("uint32 ");
    ASSERT_NE(at, -1) << out.toStdString() << session.readAllStandardError().toStdString();
    // Skips the 7 characters of "uint32 " and reads the rest. Text that is not a number gives 0,
    // which the next check stops; this matters because kill with 0 would signal the test's own
    // process group.
    const pid_t pid = pid_t(out.mid(at + 7).trimmed().toLong());
    ASSERT_GT(pid, 0);
    EXPECT_TRUE(WaitFor([&] { return ProcessGone(pid); }, 5000));
    // A server that failed the check would otherwise linger until its ten idle minutes were over.
    if (!ProcessGone(pid)) ::kill(pid, SIGKILL);
}

}  // namespace
}  // namespace quorlin::test
