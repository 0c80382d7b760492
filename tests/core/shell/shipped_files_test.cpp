// Where a build and an installed copy find their help and keep their path and print files.
#include "core/shell/shipped_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core/documents/file_dialog.h"
#include "core/projects/project_list.h"
#include "core/shell/external_programs.h"
#include "core/shell/program_paths.h"
#include "fakes/fake_editor.h"

namespace tessary {
namespace {

using test::EditorHarness;

// Lays out program folders on disk and checks which folders the editor works out from them. In
// sets only the program's folder and leaves the rest to LocateShippedFiles, whose second argument
// is relative to that folder: usr/bin gives usr/share/tessary. The tests then use the result to
// find help and path files, and the last one starts the editor to see how it treats a default
// project.
EditorPaths In(const std::filesystem::path& programFolder) {
    EditorPaths p;
    p.ProgramFolder = programFolder.string();
    return LocateShippedFiles(p, "../share/tessary");
}

// Missing parent folders are made and an existing file is replaced. The stream is a temporary,
// closed at the end of the statement, so the bytes are on disk when the function returns.
void Touch(const std::filesystem::path& p, const std::string& bytes = {}) {
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << bytes;
}

TEST(ShippedFiles, ABuildKeepsEverythingBesideItselfAnInstalledCopyUsesItsDataFolder) {
    EditorHarness h{"shipped"};
    const std::filesystem::path root = h.root;
    Touch(root / "build/bin/Tessary.hlp");
    Touch(root / "usr/share/tessary/Tessary.hlp");
    // The folder exists but has no Tessary.hlp, which is what sets it apart from build/bin.
    std::filesystem::create_directories(root / "usr/bin");

    EditorPaths build = In(root / "build/bin");
    EXPECT_FALSE(build.Installed);
    EXPECT_EQ(build.ShippedFilesFolder(), (root / "build/bin").string());

    EditorPaths installed = In(root / "usr/bin");
    EXPECT_TRUE(installed.Installed);
    EXPECT_EQ(installed.ShippedFilesFolder(), (root / "usr/share/tessary").string());

    // The running editor, installed: help and help pages from the data folder; the path files in
    // the configuration folder although the program's folder can be written (as by root).
    EXPECT_EQ(HelpFilePath(installed), (root / "usr/share/tessary/Tessary.hlp").string());
    EXPECT_EQ(HelpPageAddress(installed, "Figures.html"),
              "file://" + (root / "usr/share/tessary/help/Tessary/Figures.html").string());
    EXPECT_EQ(ProgramFilesFolder(installed), h.Path("config/32tesv2"));
    EXPECT_EQ(ProgramFilesFolder(build), (root / "build/bin").string());
}

TEST(ShippedFiles, PathFilesBesideTheProgramAreReadWhenTheConfigurationFolderHasNone) {
    EditorHarness h{"shipped-read"};
    const std::filesystem::path bin = h.Path("opt/bin");
    Touch(bin / "datfile.dat", "/usr/bin/firefox\r\n");
    Touch(bin / "datfile2.dat", "/usr/bin/gimp\r\n");
    // The browser has a file only beside the program, the graphic editor in both places, so the
    // two calls below show the fallback and the precedence.
    Touch(h.Path("config/32tesv2/datfile2.dat"), "/usr/bin/inkscape\r\n");
    const EditorPaths where = In(bin);
    // There is no help file beside this program, so it counts as installed although no data folder
    // was made for it.
    ASSERT_TRUE(where.Installed);
    SharedFileDialog dialog(h.prompts);
    ProgramPaths paths(h.prompts, dialog, where);
    paths.InitProgramPath(ProgramSetting::Browser);
    paths.InitProgramPath(ProgramSetting::GraphicEditor);
    EXPECT_EQ(paths.BrowserPath, "/usr/bin/firefox");
    EXPECT_EQ(paths.GraphicEditorPath, "/usr/bin/inkscape");  // the user's own setting wins
}

TEST(ShippedFiles, TheDefaultProjectIsReadWhereItExistsAndNeverCreated) {
    EditorHarness h{"shipped-project"};
    // Makes sure the file is absent, so that finding it after StartUp would mean the editor had
    // created it.
    std::filesystem::remove(h.Path("start/Project1.tsp"));
    Touch(h.Path("start/page.htm"), "<P>");
    h.editor->StartUp("page.htm");
    EXPECT_FALSE(std::filesystem::exists(h.Path("start/Project1.tsp")));

    EditorHarness with{"shipped-project-present"};
    Touch(with.Path("start/Project1.tsp"), "/srv/web/a.htm\r\n");
    Touch(with.Path("start/page.htm"), "<P>");
    with.editor->StartUp("page.htm");
    const std::vector<std::string>& entries = with.editor->Projects().Entries();
    // Must be an ASSERT: front() on an empty vector is undefined.
    ASSERT_FALSE(entries.empty());
    EXPECT_EQ(entries.front(), "/srv/web/a.htm");
}

}  // namespace
}  // namespace tessary
