// Publish from the project manager, as the user meets it: the settings asked for once, the
// publish window's rows and summary, the questions on its way, Cancel, and the password.
#include "app/projects/publish_forms.h"

#include <Qsci/qsciscintilla.h>
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <chrono>
#include <filesystem>
#include <thread>

#include "app/app_harness.h"
#include "app/dialog_checks.h"
#include "app/projects/proj_man_frm.h"
#include "app/shell/commands.h"
#include "core/publish/publish_fixture.h"
#include "fakes/fake_remote_site.h"
#include "fakes/fake_secrets.h"

namespace tessary {
namespace {

using test::AppHarness;

// The whole application runs, but its server, keyring and password question are fakes that the
// tests set up and read back. A test usually writes a project with MakeProject(), triggers a menu
// action, lets WaitForTheEnd() keep the event loop going until the publish is over, and then
// checks Rows() and Remote().
class PublishFormsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The application gets pointers to the fakes and does not own them, so they must outlive
        // it.
        h = std::make_unique<AppHarness>(true,
                                         app::PublishSeams{&secrets, &secretPrompt, &connector});
    }
    // Ends the application while the fakes it points to are still alive.
    void TearDown() override { h.reset(); }

    // Writes a site of two files and opens it as the current project. With no settings given there
    // is no site.publish, and the first publish has to ask for them.
    std::string MakeProject(const std::string& settings = "") {
        std::filesystem::create_directories(h->Path("site/img"));
        std::ofstream(h->Path("site/index.html"), std::ios::binary) << "<p>home\r\n";
        std::ofstream(h->Path("site/img/a.gif"), std::ios::binary) << "GIF89a";
        const std::string project = h->Path("site/site.tsp");
        // The entries are absolute paths, while the publish window shows them relative to the
        // project's folder, as "img/a.gif".
        std::ofstream(project, std::ios::binary) << h->Path("site/index.html") << "\r\n"
                                                 << h->Path("site/img/a.gif") << "\r\n";
        if (!settings.empty()) std::ofstream(h->Path("site/site.publish")) << settings;
        h->editor().Projects().OpenProjectFile(project);
        return project;
    }
    // Ends with a line break and names no login, so a test can append a line such as "login =
    // password".
    static constexpr char kSettings[] =
        "host = fake.example\nport = 2222\nuser = u\nfolder = /www\n";

    QAction* Action(const char* name) { return ProjManFrm::Loaded()->action(name); }

    // Until the publish window's publish has ended.
    static void WaitForTheEnd() {
        // The publish reports to the window through the event loop, so the wait has to be
        // QTest::qWait() and not a plain sleep. After 20 seconds it gives up, and the last ASSERT
        // fails. An ASSERT in a helper leaves only the helper; the test itself goes on.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (PublishFrm::Loaded() && PublishFrm::Loaded()->Running() &&
               std::chrono::steady_clock::now() < deadline)
            QTest::qWait(10);
        ASSERT_TRUE(PublishFrm::Loaded());
        ASSERT_FALSE(PublishFrm::Loaded()->Running());
    }
    // One string a row, the file and then its state, as in "index.html: sent".
    static QStringList Rows() {
        QStringList out;
        QTreeWidget* t = PublishFrm::Loaded()->rows();
        for (int i = 0; i < t->topLevelItemCount(); ++i)
            out << t->topLevelItem(i)->text(0) + ": " + t->topLevelItem(i)->text(1);
        return out;
    }
    // What the fake server holds under a path. "(none)" keeps a file that was not sent apart from
    // one that was sent empty.
    std::string Remote(const std::string& path) {
        auto it = server.files.find(path);
        return it == server.files.end() ? "(none)" : it->second.bytes;
    }

    // The order counts: connector refers to server and must come after it, and h comes last
    // because it uses the fakes above it.
    test::FakeServer server;
    test::FakeConnector connector{server};
    test::FakeSecretStore secrets;
    test::FakeSecretPrompt secretPrompt;
    std::unique_ptr<AppHarness> h;
};

TEST_F(PublishFormsTest, ThePublishMenuComesAfterTheWindowsOwnMenus) {
    QMenuBar* bar = ProjManFrm::Loaded()->menuBar();
    ASSERT_EQ(bar->actions().size(), 4);
    QAction* publish = bar->actions().back();
    EXPECT_EQ(publish->text(), "P&ublish");
    QStringList items;
    for (QAction* a : publish->menu()->actions()) items << a->text();
    EXPECT_EQ(items,
              QStringList({"&Publish", "Publish &current document", "Publish &Settings..."}));
    // Exactly one handler for each command: with none the entry would do nothing, and with two it
    // would run twice.
    for (const char* name : {"mnuPublish", "mnuPublishDocument", "mnuPublishSettings"})
        EXPECT_EQ(app::CommandHandlers(name), 1u) << name;
}

// Goes from no project at all, through a project without settings, to a second publish with
// nothing to do. One click on OK both saves the settings and starts the publish, so no second
// trigger stands between them.
TEST_F(PublishFormsTest, TheFirstPublishAsksForTheSettingsThenSendsTheFiles) {
    // Without a saved project there is no place for the settings.
    Action("mnuPublish")->trigger();
    EXPECT_EQ(h->prompts.LastMessage(), publish::kPublishNeedsSavedProject);
    EXPECT_EQ(PublishSettingsFrm::Shown(), nullptr);

    MakeProject();
    Action("mnuPublish")->trigger();
    PublishSettingsFrm* s = PublishSettingsFrm::Shown();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->windowTitle(), "Publish Settings");
    // The user name is filled in beforehand with the name of the current account.
    auto* user = s->findChild<QLineEdit*>("user");
    EXPECT_EQ(user->text().toStdString(), publish::CurrentUserName());
    // The key file field is for a key file login only.
    EXPECT_FALSE(s->findChild<QLineEdit*>("keyFile")->isEnabled());

    // OK with no host is refused and the dialog stays.
    s->findChild<QPushButton*>("OK")->click();
    // The port and the user name already have values at this point, so the host is what the dialog
    // complains about.
    EXPECT_EQ(h->prompts.LastMessage(), "No server is named: fill in the host.");
    ASSERT_EQ(PublishSettingsFrm::Shown(), s);

    QTest::keyClicks(s->findChild<QLineEdit*>("host"), "fake.example");
    s->findChild<QSpinBox*>("port")->setValue(2222);
    user->setText("u");
    QTest::keyClicks(s->findChild<QLineEdit*>("folder"), "/www");
    s->findChild<QPushButton*>("OK")->click();
    AppHarness::Settle();
    // Compared byte for byte, so the order of the lines is fixed too. The login, keep-password and
    // timeout lines were not touched in the dialog and show its defaults.
    EXPECT_EQ(test::ReadBytes(h->Path("site/site.publish")),
              "# Tessary publish settings (see README, \"Publishing a project\")\n"
              "host = fake.example\nport = 2222\nuser = u\nfolder = /www\nlogin = agent\n"
              "keep-password = no\ntimeout = 30\n");
    WaitForTheEnd();
    PublishFrm* w = PublishFrm::Loaded();
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(Rows(), QStringList({"index.html: sent", "img/a.gif: sent"}));
    EXPECT_EQ(w->summary()->text(), "2 sent, 0 unchanged, 0 failed.");
    EXPECT_EQ(w->button()->text(), "Close");
    EXPECT_EQ(w->totalBar()->value(), 1000);
    EXPECT_EQ(Remote("/www/index.html"), "<p>home\r\n");
    EXPECT_EQ(Remote("/www/img/a.gif"), "GIF89a");

    // The next publish finds nothing changed.
    Action("mnuPublish")->trigger();
    // The window is the same one as before, with its rows filled anew.
    WaitForTheEnd();
    EXPECT_EQ(Rows(),
              QStringList({"index.html: unchanged, skipped", "img/a.gif: unchanged, skipped"}));
    // The button that reads Cancel during a publish closes the window once it is over.
    w->button()->click();
    EXPECT_FALSE(w->isVisible());
}

// Checks each of the three windows in turn for its size, tab order and field names. The settings
// dialog and the publish window must fit 1280 by 800 with 48 pixels of the height left over.
TEST_F(PublishFormsTest, TheDialogsFitTabInReadingOrderAndNameTheirFields) {
    MakeProject(kSettings);
    Action("mnuPublishSettings")->trigger();
    PublishSettingsFrm* s = PublishSettingsFrm::Shown();
    ASSERT_NE(s, nullptr);
    // The frame's size can be relied on only when the window has really been shown.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(s));
    EXPECT_EQ(s->findChild<QLineEdit*>("host")->text(), "fake.example");
    EXPECT_LE(s->frameGeometry().width(), 1280);
    EXPECT_LE(s->frameGeometry().height() + 48, 800);
    EXPECT_EQ(s->minimumSize(), s->maximumSize());  // one size
    test::ExpectTabFollowsTheLayout(s);
    test::ExpectNamedControls(s);
    // The enum's value is used as the index, so the entries in the box must stay in the order of
    // publish::Login.
    s->findChild<QComboBox*>("login")->setCurrentIndex(int(publish::Login::KeyFile));
    EXPECT_TRUE(s->findChild<QLineEdit*>("keyFile")->isEnabled());
    // A key file login has no password to keep, so that box is off while the key file field is on.
    EXPECT_FALSE(s->findChild<QCheckBox*>("keepPassword")->isEnabled());
    h->prompts.files = {std::string("/home/u/.ssh/site_key")};
    s->findChild<QPushButton*>("browse")->click();
    EXPECT_EQ(s->findChild<QLineEdit*>("keyFile")->text(), "/home/u/.ssh/site_key");
    s->findChild<QPushButton*>("Cancel")->click();
    AppHarness::Settle();
    EXPECT_EQ(PublishSettingsFrm::Shown(), nullptr);
    EXPECT_EQ(test::ReadBytes(h->Path("site/site.publish")), kSettings);  // Cancel writes nothing

    // Built directly and shown with show(), not asked through the prompt, so the call returns and
    // the test can look at the dialog while it is open.
    publish::SecretQuestion q;
    q.Text = "Password for u on fake.example:2222:";
    q.OfferKeep = true;
    PublishPasswordFrm password(q, nullptr);
    password.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&password));
    EXPECT_EQ(password.field()->echoMode(), QLineEdit::Password);
    // The user can type at once without clicking into the field.
    EXPECT_EQ(QApplication::focusWidget(), password.field());
    test::ExpectTabFollowsTheLayout(&password);
    test::ExpectNamedControls(&password);
    // The field is named by the question itself, so a screen reader says which password is wanted.
    EXPECT_EQ(password.field()->accessibleName(), "Password for u on fake.example:2222:");

    Action("mnuPublish")->trigger();
    WaitForTheEnd();
    PublishFrm* w = PublishFrm::Loaded();
    EXPECT_LE(w->frameGeometry().width(), 1280);
    EXPECT_LE(w->frameGeometry().height() + 48, 800);
    test::ExpectTabFollowsTheLayout(w);
    test::ExpectNamedControls(w);
}

// Uses the real prompt in place of the fake one. AskSecret() does not return until its dialog is
// closed, so whatever acts on the dialog must be set up before the call.
TEST_F(PublishFormsTest, ThePasswordDialogAsksAndRemembersTheChoice) {
    QtSecretPrompt prompt;
    publish::SecretQuestion q;
    q.Text = "Password for u on h:";
    q.OfferKeep = true;
    // A timer of 0 fires as soon as an event loop runs, and here that is the dialog's own. By then
    // the dialog is the active modal widget.
    QTimer::singleShot(0, [] {
        auto* d = qobject_cast<PublishPasswordFrm*>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        QTest::keyClicks(d->field(), "s3cret");
        d->keepBox()->setChecked(true);
        // Return in the field does the same as OK.
        QTest::keyClick(d->field(), Qt::Key_Return);
    });
    EXPECT_EQ(prompt.AskSecret(q), std::optional<std::string>("s3cret"));
    // The choice comes back in the question that was passed in, next to the password that is
    // returned.
    EXPECT_TRUE(q.Keep);
    QTimer::singleShot(0, [] {
        auto* d = qobject_cast<PublishPasswordFrm*>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        QTest::keyClicks(d->field(), "typed");
        d->findChild<QPushButton*>("Cancel")->click();
    });
    // Cancel gives no value at all, even though text was typed; an empty password would be
    // something else.
    EXPECT_EQ(prompt.AskSecret(q), std::nullopt);
}

// An unknown key is a question the user may answer with Yes. A changed key is only reported, with
// OK as the single button, and nothing is sent.
TEST_F(PublishFormsTest, HostKeysAreAskedAboutOrRefusedThroughTheMessages) {
    MakeProject(kSettings);
    server.key = test::FakeServer::Key::Unknown;
    h->prompts.answers = {MsgAnswer::Yes};
    Action("mnuPublish")->trigger();
    WaitForTheEnd();
    ASSERT_EQ(h->prompts.messages.size(), 1u);
    EXPECT_NE(h->prompts.messages[0].text.find("SHA256:fakefingerprint"), std::string::npos);
    EXPECT_EQ(h->prompts.messages[0].buttons, MsgButtons::YesNo);
    EXPECT_EQ(Remote("/www/index.html"), "<p>home\r\n");

    server.key = test::FakeServer::Key::Changed;
    // Gives the second publish something to send, so the old bytes on the server at the end show
    // that it was stopped.
    std::ofstream(h->Path("site/index.html"), std::ios::binary) << "<p>changed";
    // Emptied so that index 0 below is the message of the second publish.
    h->prompts.messages.clear();
    Action("mnuPublish")->trigger();
    WaitForTheEnd();
    ASSERT_EQ(h->prompts.messages.size(), 1u);
    EXPECT_EQ(h->prompts.messages[0].buttons, MsgButtons::Ok);  // nothing offers to go on
    EXPECT_EQ(h->prompts.messages[0].icon, MsgIcon::Exclamation);
    EXPECT_NE(h->prompts.messages[0].text.find("has changed"), std::string::npos);
    EXPECT_NE(PublishFrm::Loaded()->summary()->text().toStdString().find("has changed"),
              std::string::npos);
    EXPECT_EQ(Remote("/www/index.html"), "<p>home\r\n");
}

// Holds the first file in the middle of its write, cancels, and then lets it go on. The file under
// way is finished and the next one is not begun.
TEST_F(PublishFormsTest, CancelStopsThePublishBeforeTheNextFile) {
    MakeProject(kSettings);
    // Atomic because the publish runs on a thread of its own while the test goes on here. The hook
    // refers to both by reference, so the publish has to end before this test returns.
    std::atomic<bool> writing{false}, release{false};
    // Tells the test that a write has begun, then waits to be released. Without it the publish
    // could be over before Cancel is clicked.
    server.beforeWrite = [&] {
        writing = true;
        while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    };
    Action("mnuPublish")->trigger();
    PublishFrm* w = PublishFrm::Loaded();
    ASSERT_NE(w, nullptr);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!writing && std::chrono::steady_clock::now() < deadline) QTest::qWait(5);
    // If no write had begun in 10 seconds, the loop would have ended as well; this checks that
    // there is still a publish to cancel.
    ASSERT_TRUE(w->Running());
    EXPECT_EQ(w->button()->text(), "Cancel");
    w->button()->click();
    // Cancel can be asked for once only, and the button shows that it was taken.
    EXPECT_FALSE(w->button()->isEnabled());
    // Set after the click, so the request is in place before the first write goes on.
    release = true;
    WaitForTheEnd();
    EXPECT_EQ(Rows(), QStringList({"index.html: sent", "img/a.gif: cancelled"}));
    EXPECT_EQ(w->summary()->text().left(10), "Cancelled:");
    EXPECT_EQ(Remote("/www/img/a.gif"), "(none)");
}

// Three publishes: one asks and does not keep the password, one asks and keeps it, and one takes
// it from the store without asking.
TEST_F(PublishFormsTest, APasswordIsAskedAtEachPublishAndNeverWrittenToAFile) {
    MakeProject(std::string(kSettings) + "login = password\n");
    // The process number makes the text unlikely to be in a file by chance, so a hit in the search
    // below means that the password was written.
    const std::string password = "pw-" + std::to_string(::getpid()) + "-Zq8";
    // Each answer is the password and whether to keep it. There are two for three publishes, as
    // the third must not ask.
    secretPrompt.answers = {{password, false}, {password, true}};
    Action("mnuPublish")->trigger();
    WaitForTheEnd();
    EXPECT_EQ(server.lastPassword, password);
    ASSERT_EQ(secretPrompt.asked.size(), 1u);
    // The file is changed before each further publish so that there is something to send.
    std::ofstream(h->Path("site/index.html"), std::ios::binary) << "<p>again";
    Action("mnuPublish")->trigger();  // asked again; this time kept
    WaitForTheEnd();
    EXPECT_EQ(secretPrompt.asked.size(), 2u);
    // The store's key is made of user, host and port, so the same user on another port has a
    // password of his own.
    EXPECT_EQ(secrets.kept["u@fake.example:2222"], password);
    std::ofstream(h->Path("site/index.html"), std::ios::binary) << "<p>third";
    Action("mnuPublish")->trigger();  // from the keyring
    WaitForTheEnd();
    EXPECT_EQ(secretPrompt.asked.size(), 2u);
    EXPECT_EQ(server.lastPassword, password);
    // The home, configuration, state and project folders of this run hold it nowhere.
    for (const auto& e : std::filesystem::recursive_directory_iterator(h->root)) {
        if (!e.is_regular_file()) continue;
        EXPECT_EQ(test::ReadBytes(e.path().string()).find(password), std::string::npos) << e.path();
    }
    // The choice to keep the password is written to the settings, the password is not. The project
    // began without this line.
    EXPECT_NE(test::ReadBytes(h->Path("site/site.publish")).find("keep-password = yes"),
              std::string::npos);
}

// The document is changed in the editor only, so what reaches the server shows whether it was
// saved first.
TEST_F(PublishFormsTest, PublishCurrentDocumentSendsThatFileAloneAfterAskingToSave) {
    MakeProject(kSettings);
    h->editor().OpenDocumentFile(h->Path("site/index.html"));
    ASSERT_NE(h->active(), nullptr);
    // Changes the editor's text but not the file, and that is what brings up the question.
    h->active()->text1()->setText("<p>edited");
    h->prompts.answers = {MsgAnswer::Yes};  // save it first
    Action("mnuPublishDocument")->trigger();
    WaitForTheEnd();
    EXPECT_NE(h->prompts.messages[0].text.find("has changes that are not saved"),
              std::string::npos);
    EXPECT_EQ(Rows(), QStringList({"index.html: sent"}));
    // Compared with the file as saved, and below only by its beginning, so the test does not
    // depend on what saving may put after the text.
    EXPECT_EQ(Remote("/www/index.html"), test::ReadBytes(h->Path("site/index.html")));
    EXPECT_EQ(Remote("/www/index.html").rfind("<p>edited", 0), 0u);
    // The project's other file has not been published yet, and it must stay that way.
    EXPECT_EQ(Remote("/www/img/a.gif"), "(none)");
}

}  // namespace
}  // namespace tessary
