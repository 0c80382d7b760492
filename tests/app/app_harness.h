/*
 * Builds a private folder tree, wires the fakes into an App through its seams and optionally
 * starts it; the accessors then reach the live windows. The App holds pointers to the fakes, so
 * they must outlive it. Tests call Settle() after actions whose effects are deferred.
 */
#pragma once
// A running editor over fake prompts, settings and launcher, in a temporary program folder.
#include <unistd.h>

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <filesystem>
#include <memory>

#include "app/documents/frm_notepad.h"
#include "app/shell/app.h"
#include "app/shell/frm_mdi.h"
#include "fakes/fake_clock.h"
#include "fakes/fake_launcher.h"
#include "fakes/fake_prompts.h"
#include "fakes/fake_settings.h"
#include "fakes/test_user_folders.h"

namespace tessary::test {

class AppHarness {
public:
    explicit AppHarness(bool start = true, app::PublishSeams publish = {}) {
        oldCwd = std::filesystem::current_path();
        // The process id separates test programs running at once, the counter the harnesses within
        // one.
        static int counter = 0;
        root = std::filesystem::temp_directory_path() /
               ("tessary-app-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        // Clears what an earlier process with the same id may have left.
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root / "bin");
        std::filesystem::create_directories(root / "start");
        userFolders = std::make_unique<TestUserFolders>(root, root / "bin",
                                                        (root / "bin" / "tessary32").string());
        app::AppSeams seams;
        seams.prompts = &prompts;
        seams.settings = &settings;
        seams.launcher = &launcher;
        seams.publish = publish;
        seams.clock = &clock;
        seams.paths.ProgramFolder = (root / "bin").string();
        seams.paths.ProgramPath = (root / "bin" / "tessary32").string();
        seams.paths.StartDirectory = (root / "start").string();
        app = std::make_unique<app::App>(seams);
        if (start) app->Start({});
    }
    ~AppHarness() {
        // The App goes first, while its folders and userFolders still exist; by member order alone
        // userFolders would be destroyed before it.
        app.reset();
        std::error_code ec;
        // Leaves the tree before deleting it; the error_code overloads keep the destructor from
        // throwing.
        std::filesystem::current_path(oldCwd, ec);
        std::filesystem::remove_all(root, ec);
    }
    frmMDI& main() { return app->mainWindow(); }
    Editor& editor() { return app->editor(); }
    frmNotePad* active() { return app->activeNotePad(); }
    // A snapshot in creation order, so callers may discard windows while looping over it.
    std::vector<frmNotePad*> windows() {
        std::vector<frmNotePad*> out;
        for (QMdiSubWindow* s : main().mdiArea()->subWindowList())
            if (auto* np = qobject_cast<frmNotePad*>(s->widget())) out.push_back(np);
        return out;
    }
    // Lets deferred deletions and events run.
    static void Settle() {
        // processEvents alone can leave deferred deletions pending, and handling one round may
        // post more, hence the repeats.
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QCoreApplication::processEvents();
        }
    }
    std::string Path(const std::string& rel) const { return (root / rel).string(); }

    FakePrompts prompts;
    FakeSettings settings;
    FakeLauncher launcher;
    FakeClock clock;
    std::unique_ptr<app::App> app;
    std::filesystem::path root, oldCwd;
    std::unique_ptr<TestUserFolders> userFolders;
};

}  // namespace tessary::test
