// The editor's Unix To Dos through the server on the bus, and the editor outliving a server that is
// missing or dies during the call.
#include <Qsci/qsciscintilla.h>

#include <fstream>
#include <iterator>
#include <thread>

#include "app/app_harness.h"
#include "app/documents/text_tools.h"
#include "app/shell/commands.h"
#include "bus_helpers.h"
#include "core/documents/file_io.h"
#include "core/shell/editor.h"

namespace quorlin::test {
namespace {

class EditorBus : public ServerTest {
protected:
    void SetUp() override {
        ServerTest::SetUp();
        h = std::make_unique<tessary::test::AppHarness>();
        h->prompts.messages.clear();
    }
    void TearDown() override {
        h.reset();
        ServerTest::TearDown();
    }
    frmNotePad& Doc() { return *h->active(); }
    std::string DocText() { return std::string(Doc().target().Text()); }
    void SetDoc(const std::string& text) {
        Doc().target().SetText(text);
        Doc().document().SetChanged(false);
    }
    bool Changed() { return Doc().document().Changed(); }
    void UnixToDos() { tessary::app::RunCommand("mnuUnxToDos", &Doc()); }
    // The editor's folder holds the server, as a build folder or an installation does.
    void ServerBesideTheEditor() {
        std::filesystem::create_symlink(QUORLIN32_PROGRAM, h->Path("bin/quorlin32"));
    }

    std::unique_ptr<tessary::test::AppHarness> h;
};

TEST_F(EditorBus, UnixToDosConvertsThroughTheServer) {
    SetDoc("a\nb\rc\r\n");
    UnixToDos();
    EXPECT_EQ(DocText(), "a\r\nb\r\nc\r\n");
    EXPECT_TRUE(Changed());
    EXPECT_TRUE(h->prompts.messages.empty()) << h->prompts.LastMessage();
    EXPECT_TRUE(ServerRunning()) << "the bus started the server";
    const pid_t pid = ServerPid();

    // A large document goes through a memory file.
    std::string big;
    while (big.size() < (12u << 20)) big += "<p>caf\xC3\xA9</p>\n";
    SetDoc(big);
    UnixToDos();
    EXPECT_EQ(DocText().size(), big.size() + big.size() / 13);
    EXPECT_EQ(DocText().substr(0, 16), "<p>caf\xC3\xA9</p>\r\n<p");
    EXPECT_EQ(ServerPid(), pid) << "the object is kept";
}

// 100 MiB with LF line ends: a result beyond what a text reply can carry (100 MiB), which comes
// back through a memory file.
TEST_F(EditorBus, UnixToDosConvertsAHundredMiBDocument) {
    const std::string line = "<p>Some <b>bold</b> text with a <a href=\"x.htm\">link</a>.</p>\n";
    std::string text;
    text.reserve(100u << 20);
    while (text.size() + line.size() <= (100u << 20)) text += line;
    text.append((100u << 20) - text.size(), ' ');
    SetDoc(text);
    UnixToDos();
    EXPECT_TRUE(h->prompts.messages.empty()) << h->prompts.LastMessage();
    std::string expected;
    expected.reserve(text.size() + text.size() / 32);
    for (char c : text) {
        if (c == '\n') expected += '\r';
        expected += c;
    }
    ASSERT_GT(expected.size(), std::size_t(100) << 20);
    EXPECT_TRUE(Doc().target().Text() == expected);
    EXPECT_TRUE(Changed());
}

// UTF-8 documents, read from their files and saved after: a small one goes as a string, a large one
// and one holding a byte that is no UTF-8 character through a memory file.
TEST_F(EditorBus, UnixToDosKeepsAUtf8DocumentsCharactersAndMark) {
    std::string big;
    while (big.size() < (3u << 20)) big += "<li>\xE6\x97\xA5\xE6\x9C\xAC \xE2\x82\xAC\n";
    const struct {
        const char* what;
        std::string file, converted;
    } cases[] = {
        {"small", "\xEF\xBB\xBF<p>\xE6\x97\xA5\n\xE2\x82\xAC\rx", "<p>\u65E5\r\n\u20AC\r\nx"},
        {"stray byte", "<meta charset=utf-8>\n\xE9\n", "<meta charset=utf-8>\r\n\xE9\r\n"},
        {"large", big, ""},
    };
    const std::string path = h->Path("page.htm");
    for (const auto& c : cases) {
        std::ofstream(path, std::ios::binary | std::ios::trunc) << c.file;
        tessary::DocumentWindow* w = h->editor().OpenDocumentFile(path);
        ASSERT_TRUE(w) << c.what;
        const tessary::DocumentEncoding e = Doc().document().Encoding();
        EXPECT_EQ(e.encoding, tessary::TextEncoding::Utf8) << c.what;
        UnixToDos();
        std::string want = c.converted;
        if (want.empty())
            for (char ch : big) want += ch == '\n' ? std::string("\r\n") : std::string(1, ch);
        EXPECT_TRUE(DocText() == want) << c.what;
        h->editor().SaveActiveDocument();
        // A save puts CR LF only after a text that does not end a line.
        EXPECT_TRUE(tessary::ReadWholeFile(path).bytes ==
                    (e.bom ? std::string(tessary::kUtf8Bom) : "") + want +
                        (want.back() == '\n' ? "" : "\r\n"))
            << c.what;
        w->Discard();
        tessary::test::AppHarness::Settle();  // gone before the next opens or the test ends
    }
    EXPECT_TRUE(h->prompts.messages.empty()) << h->prompts.LastMessage();
}

TEST_F(EditorBus, AMissingServerLeavesTheTextAndTheNextRunTriesAgain) {
    ASSERT_EQ(Unregister(), 0);
    SetDoc("a\nb");
    UnixToDos();
    EXPECT_EQ(DocText(), "a\nb");
    EXPECT_FALSE(Changed());
    ASSERT_EQ(h->prompts.messages.size(), 1u);
    const std::string m = h->prompts.messages[0].text;
    EXPECT_EQ(m.rfind("Unix To Dos cannot reach the text utility server Quorlin32: ", 0), 0u) << m;
    EXPECT_NE(m.find("quorlin32 --regserver"), std::string::npos) << m;
    EXPECT_NE(m.find("The text is unchanged."), std::string::npos) << m;

    ASSERT_EQ(Register(), 0);
    UnixToDos();
    EXPECT_EQ(DocText(), "a\r\nb");
    EXPECT_EQ(h->prompts.messages.size(), 1u);
}

TEST_F(EditorBus, AServerNeverRegisteredIsRegisteredFromBesideTheEditor) {
    ASSERT_EQ(Unregister(), 0);
    ServerBesideTheEditor();
    // As in a user's session: the editor's data folder is the one the bus reads.
    const QByteArray harnessData = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", QByteArray::fromStdString(Bus()->dataHome));
    SetDoc("a\nb");
    UnixToDos();
    qputenv("XDG_DATA_HOME", harnessData);
    EXPECT_EQ(DocText(), "a\r\nb");
    EXPECT_TRUE(h->prompts.messages.empty()) << h->prompts.LastMessage();
}

TEST_F(EditorBus, TextAfterANulByteSurvivesTheRoundTrip) {
    const std::string file = h->Path("nul.htm");
    std::ofstream(file, std::ios::binary) << std::string("line1\nbefore\0after\nline3\n", 25);
    h->prompts.files = {file};
    h->editor().ChooseAndOpenFile();
    ASSERT_EQ(Doc().Caption(), file);
    UnixToDos();
    h->editor().SaveActiveDocument();
    EXPECT_TRUE(h->prompts.messages.empty()) << h->prompts.LastMessage();
    std::ifstream in(file, std::ios::binary);
    const std::string saved((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(saved, std::string("line1\r\nbefore\0after\r\nline3\r\n", 28));
}

TEST_F(EditorBus, AServiceFileNamingAProgramThatIsGoneIsRepaired) {
    // As after the build folder was moved: the bus knows the name but cannot start its program.
    {
        std::ofstream(Bus()->ServiceFile(), std::ios::trunc)
            << "[D-BUS Service]\nName=QUORLIB.Quorlin32\nExec=/gone/build/bin/quorlin32\n";
    }
    QDBusMessage reload = QDBusMessage::createMethodCall(
        "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "ReloadConfig");
    ASSERT_EQ(Session().call(reload).type(), QDBusMessage::ReplyMessage);
    QDBusMessage broken = Call("FindFileName", {"a/b"});
    ASSERT_EQ(broken.type(), QDBusMessage::ErrorMessage);
    ASSERT_TRUE(broken.errorName().startsWith("org.freedesktop.DBus.Error.Spawn."))
        << broken.errorName().toStdString();

    ServerBesideTheEditor();
    const QByteArray harnessData = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", QByteArray::fromStdString(Bus()->dataHome));
    SetDoc("a\nb");
    UnixToDos();
    qputenv("XDG_DATA_HOME", harnessData);
    EXPECT_EQ(DocText(), "a\r\nb");
    EXPECT_TRUE(h->prompts.messages.empty()) << h->prompts.LastMessage();
    std::ifstream in(Bus()->ServiceFile());
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text.find("/gone/"), std::string::npos) << text;
}

TEST_F(EditorBus, AServerKilledDuringTheCallLeavesTheTextUnchanged) {
    SetDoc("first\n");
    UnixToDos();
    ASSERT_EQ(DocText(), "first\r\n");
    const pid_t pid = ServerPid();
    ASSERT_GT(pid, 0);

    SetDoc("x\ny");
    // The server stops before it can answer, and is killed while the editor waits.
    ::kill(pid, SIGSTOP);
    std::thread killer([pid] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        ::kill(pid, SIGKILL);
    });
    UnixToDos();
    killer.join();
    EXPECT_EQ(DocText(), "x\ny");
    EXPECT_FALSE(Changed());
    ASSERT_EQ(h->prompts.messages.size(), 1u);
    const std::string m = h->prompts.messages[0].text;
    EXPECT_EQ(m.rfind("Unix To Dos failed: the server Quorlin32 did not answer", 0), 0u) << m;
    EXPECT_EQ(h->prompts.messages[0].title, "Tessary");

    // The next run starts a new server.
    UnixToDos();
    EXPECT_EQ(DocText(), "x\r\ny");
    EXPECT_NE(ServerPid(), pid);
}

}  // namespace
}  // namespace quorlin::test
