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

    // Hidden from the menus, gone with its program, and handling only the build copy's parent
    // type, so an installed package's entry for the project type comes first.
    EXPECT_EQ(ReadWholeFile(h.Path("fresh/data/applications/tessary32-build.desktop")).bytes,
              "[Desktop Entry]\n"
              "Type=Application\n"
              "Name=Tessary (build copy)\n"
              "Comment=HTML source editor, run from its build folder\n"
              "Exec=\"/opt/Web Tools/tessary32\" /p %f\n"
              "TryExec=/opt/Web Tools/tessary32\n"
              "MimeType=application/x-tessaryproject-build;\n"
              "NoDisplay=true\n"
              "Terminal=false\n");
    EXPECT_EQ(ReadWholeFile(h.Path("fresh/data/mime/packages/tessary-project.xml")).bytes,
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
              "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
              "  <mime-type type=\"application/x-tessaryproject\">\n"
              "    <comment>TessaryProject</comment>\n"
              "    <sub-class-of type=\"application/x-tessaryproject-build\"/>\n"
              "    <glob pattern=\"*.tsp\"/>\n"
              "  </mime-type>\n"
              "  <mime-type type=\"application/x-tessaryproject-build\">\n"
              "    <comment>TessaryProject</comment>\n"
              "    <sub-class-of type=\"text/plain\"/>\n"
              "  </mime-type>\n"
              "</mime-info>\n");
    // Never a default, nor an association of the user's.
    EXPECT_FALSE(std::filesystem::exists(h.Path("fresh/config/mimeapps.list")));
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
    const std::string moved =
        ReadWholeFile(h.Path("fresh/data/applications/tessary32-build.desktop")).bytes;
    EXPECT_NE(
        moved.find("\nExec=/usr/local/bin/tessary32 /p %f\nTryExec=/usr/local/bin/tessary32\n"),
        std::string::npos);
}

// What earlier builds wrote (a menu entry claiming the type, the user's association and default)
// kept an installed package from ever being chosen: it goes, and nothing of the user's with it.
TEST(Registration, WhatEarlierBuildsRegisteredGoesAndNothingElse) {
    const std::string type = "application/x-tessaryproject=";
    struct Case {
        std::string before, after;
    } cases[] = {
        {"", ""},
        {"[Added Associations]\ntext/html=firefox.desktop;\n",
         "[Added Associations]\ntext/html=firefox.desktop;\n"},
        // the old entry alone: its lines go
        {"[Added Associations]\n" + type + "tessary32.desktop;\n\n[Default Applications]\n" + type +
             "tessary32.desktop;\n",
         "[Added Associations]\n\n[Default Applications]\n"},
        // beside the user's own: only the old entry goes
        {"[Added Associations]\r\n" + type + "a.desktop;tessary32.desktop;b.desktop\r\nx/y=z;\r\n",
         "[Added Associations]\r\n" + type + "a.desktop;b.desktop;\r\nx/y=z;\r\n"},
        {"[Default Applications]\n" + type + "other.desktop;\n",
         "[Default Applications]\n" + type + "other.desktop;\n"},
        // other sections and other types keep the name
        {"[Removed Associations]\n" + type + "tessary32.desktop;\ntext/plain=tessary32.desktop;",
         "[Removed Associations]\n" + type + "tessary32.desktop;\ntext/plain=tessary32.desktop;"},
        {"[Added Associations]\n" + type + "tessary32.desktop", "[Added Associations]\n"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(WithoutOldAssociation(c.before), c.after) << c.before;
        EXPECT_EQ(WithoutOldAssociation(c.after), c.after) << "again: " << c.after;
    }

    EditorHarness h{"registration-old"};
    RegistrationFolders folders{h.Path("old/data"), h.Path("old/config")};
    const std::string oldEntry =
        "[Desktop Entry]\nType=Application\nName=Tessary\nComment=HTML source editor\n"
        "Exec=\"/home/u/my build/bin/tessary32\" /p %f\nMimeType=application/x-tessaryproject;\n"
        "Terminal=false\nCategories=Development;WebDevelopment;\n";
    std::filesystem::create_directories(h.Path("old/data/applications"));
    std::filesystem::create_directories(h.Path("old/config"));
    ASSERT_EQ(WriteFileSafely(h.Path("old/data/applications/tessary32.desktop"), oldEntry), "");
    const std::string list = "[Default Applications]\n" + type + "tessary32.desktop;\n";
    ASSERT_EQ(WriteFileSafely(h.Path("old/config/mimeapps.list"), list), "");
    RegisterProjectFileType("/b/tessary32", folders,
                            [](const std::vector<std::string>&) { return true; });
    EXPECT_FALSE(std::filesystem::exists(h.Path("old/data/applications/tessary32.desktop")));
    EXPECT_EQ(ReadWholeFile(h.Path("old/config/mimeapps.list")).bytes, "[Default Applications]\n");

    // An entry of that name the user wrote is not ours to remove.
    const std::string users = oldEntry + "Icon=mine\n";
    ASSERT_EQ(WriteFileSafely(h.Path("old/data/applications/tessary32.desktop"), users), "");
    RegisterProjectFileType("/b/tessary32", folders,
                            [](const std::vector<std::string>&) { return true; });
    EXPECT_EQ(ReadWholeFile(h.Path("old/data/applications/tessary32.desktop")).bytes, users);
}

TEST(Registration, EveryStartRegistersTheRunningProgramAndFailuresAreIgnored) {
    EditorHarness h{"registration-start"};
    std::filesystem::remove_all(h.Path("data"));
    std::filesystem::remove(h.Path("config/mimeapps.list"));
    h.editor->StartUp("");
    EXPECT_EQ(ReadWholeFile(h.Path("data/mime/packages/tessary-project.xml")).bytes,
              ProjectMimePackage());
    EXPECT_FALSE(std::filesystem::exists(h.Path("config/mimeapps.list")));
    const std::string entry =
        ReadWholeFile(h.Path("data/applications/tessary32-build.desktop")).bytes;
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
