// The project file type's registration files and when the desktop databases are refreshed.
#include "core/shell/registration.h"

#include <gtest/gtest.h>

#include "core/documents/file_io.h"
#include "fakes/fake_editor.h"

namespace tessary {
namespace {

using test::EditorHarness;
using Runs = std::vector<std::vector<std::string>>;

TEST(Registration, DesktopExecQuotesOnlyWhatNeedsIt) {
    struct Case {
        std::string path, exec;
    } cases[] = {
        {"/opt/tessary/bin/tessary32", "/opt/tessary/bin/tessary32"},
        {"/opt/My Apps/tessary32", "\"/opt/My Apps/tessary32\""},
        {"/opt/a\"b/t", "\"/opt/a\\\\\"b/t\""},
        {"/opt/$HOME/t", "\"/opt/\\\\$HOME/t\""},
        {"/opt/`id`/t", "\"/opt/\\\\`id\\\\`/t\""},
        {"/opt/back\\slash/t", "\"/opt/back\\\\\\\\slash/t\""},
        {"/opt/100%/t", "/opt/100%%/t"},
        {"/opt/100% sure/t", "\"/opt/100%% sure/t\""},
        {"/opt/semi;colon/t", "\"/opt/semi;colon/t\""},
        {"/opt/new\nline/t", "\"/opt/new\\nline/t\""},
        {"/opt/it's/t", "\"/opt/it's/t\""},
    };
    for (const Case& c : cases) EXPECT_EQ(DesktopExecProgram(c.path), c.exec) << c.path;
}

TEST(Registration, FilesForAProgramPathWithABlank) {
    EditorHarness h{"registration"};
    RegistrationFolders folders{h.Path("fresh/data"), h.Path("fresh/config")};
    Runs runs;
    auto recorder = [&runs](const std::vector<std::string>& argv) {
        runs.push_back(argv);
        return true;
    };
    RegisterProjectFileType("/opt/Web Tools/tessary32", folders, recorder);

    EXPECT_EQ(ReadWholeFile(h.Path("fresh/data/applications/tessary32.desktop")).bytes,
              "[Desktop Entry]\n"
              "Type=Application\n"
              "Name=Tessary\n"
              "Comment=HTML source editor\n"
              "Exec=\"/opt/Web Tools/tessary32\" /p %f\n"
              "MimeType=application/x-tessaryproject;\n"
              "Terminal=false\n"
              "Categories=Development;WebDevelopment;\n");
    EXPECT_EQ(ReadWholeFile(h.Path("fresh/data/mime/packages/tessary-project.xml")).bytes,
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
              "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
              "  <mime-type type=\"application/x-tessaryproject\">\n"
              "    <comment>TessaryProject</comment>\n"
              "    <glob pattern=\"*.tsp\"/>\n"
              "  </mime-type>\n"
              "</mime-info>\n");
    EXPECT_EQ(ReadWholeFile(h.Path("fresh/config/mimeapps.list")).bytes,
              WithProjectAssociation(""));
    EXPECT_EQ(runs, (Runs{{"update-mime-database", h.Path("fresh/data/mime")},
                          {"update-desktop-database", h.Path("fresh/data/applications")}}));

    // The next start changes nothing; the databases the recorder did not build are built.
    runs.clear();
    std::filesystem::create_directories(h.Path("fresh/data/mime"));
    ASSERT_EQ(WriteFileSafely(h.Path("fresh/data/mime/mime.cache"), "x"), "");
    ASSERT_EQ(WriteFileSafely(h.Path("fresh/data/applications/mimeinfo.cache"), "x"), "");
    RegisterProjectFileType("/opt/Web Tools/tessary32", folders, recorder);
    EXPECT_TRUE(runs.empty());

    // A moved program registers its new place: only the desktop entry changes.
    RegisterProjectFileType("/usr/local/bin/tessary32", folders, recorder);
    EXPECT_EQ(runs, (Runs{{"update-desktop-database", h.Path("fresh/data/applications")}}));
    EXPECT_NE(ReadWholeFile(h.Path("fresh/data/applications/tessary32.desktop"))
                  .bytes.find("\nExec=/usr/local/bin/tessary32 /p %f\n"),
              std::string::npos);
}

TEST(Registration, TheUsersOwnChoiceIsNeverOverridden) {
    const std::string ours = "application/x-tessaryproject=tessary32.desktop;\n";
    struct Case {
        std::string before, after;
    } cases[] = {
        // no sections at all
        {"", "[Added Associations]\n" + ours + "\n[Default Applications]\n" + ours},
        // other types' lines stay where they are
        {"[Added Associations]\ntext/html=firefox.desktop;\n",
         "[Added Associations]\ntext/html=firefox.desktop;\n" + ours +
             "\n[Default Applications]\n" + ours},
        // a default the user chose stays; we are only added
        {"[Default Applications]\napplication/x-tessaryproject=other.desktop;\ntext/x=a;",
         "[Default Applications]\napplication/x-tessaryproject=other.desktop;\ntext/x=a;\n"
         "\n[Added Associations]\n" +
             ours},
        // our entry joins the type's list, once
        {"[Added Associations]\napplication/x-tessaryproject=a.desktop\n[Default Applications]\n"
         "application/x-tessaryproject=a.desktop;\n",
         "[Added Associations]\napplication/x-tessaryproject=a.desktop;tessary32.desktop;\n"
         "[Default Applications]\napplication/x-tessaryproject=a.desktop;\n"},
        {"[Added Associations]\napplication/x-tessaryproject=a.desktop;tessary32.desktop;\n"
         "[Default Applications]\napplication/x-tessaryproject=tessary32.desktop;\n",
         "[Added Associations]\napplication/x-tessaryproject=a.desktop;tessary32.desktop;\n"
         "[Default Applications]\napplication/x-tessaryproject=tessary32.desktop;\n"},
        // an empty default is no choice
        {"[Default Applications]\napplication/x-tessaryproject=\n[Added Associations]\nx/y=z;\n",
         "[Default Applications]\n" + ours + "[Added Associations]\nx/y=z;\n" + ours},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(WithProjectAssociation(c.before), c.after) << c.before;
        EXPECT_EQ(WithProjectAssociation(c.after), c.after) << "again: " << c.after;
    }
}

TEST(Registration, EveryStartRegistersTheRunningProgramAndFailuresAreIgnored) {
    EditorHarness h{"registration-start"};
    std::filesystem::remove_all(h.Path("data"));
    std::filesystem::remove(h.Path("config/mimeapps.list"));
    h.editor->StartUp("");
    EXPECT_EQ(ReadWholeFile(h.Path("data/mime/packages/tessary-project.xml")).bytes,
              ProjectMimePackage());
    EXPECT_EQ(ReadWholeFile(h.Path("config/mimeapps.list")).bytes, WithProjectAssociation(""));
    const std::string entry = ReadWholeFile(h.Path("data/applications/tessary32.desktop")).bytes;
    EXPECT_NE(entry.find("\nExec=" + h.Path("bin/tessary32") + " /p %f\n"), std::string::npos);

    // A data folder that is a file: nothing can be written, and start-up goes on.
    EditorHarness blocked{"registration-blocked"};
    std::filesystem::remove_all(blocked.Path("data"));
    ASSERT_EQ(WriteFileSafely(blocked.Path("data"), "not a folder"), "");
    blocked.editor->StartUp("");
    EXPECT_EQ(blocked.ui.Open().size(), 1u);
    EXPECT_TRUE(blocked.prompts.messages.empty());
}

TEST(Registration, RunToolReportsWhatHappened) {
    EXPECT_TRUE(RunTool({"true"}));
    EXPECT_FALSE(RunTool({"false"}));
    EXPECT_FALSE(RunTool({"/no/such/tool-anywhere"}));
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(RunTool({"sleep", "30"}, std::chrono::milliseconds(100)));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
}

}  // namespace
}  // namespace tessary
