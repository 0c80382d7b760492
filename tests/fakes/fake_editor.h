/*
 * Runs an Editor without a screen: its windows and user interface are plain objects in memory, and
 * its folders lie in a temporary directory. The editor asks FakeUi for windows, and FakeUi reports
 * closed ones back through its editor pointer, which the harness sets once the editor exists.
 * Showing a window makes it active; closing one hands that role to another shown window before the
 * editor retires it. Tests act through the harness and then read the public fields.
 */
#pragma once
// An Editor over fakes: windows are FakeDocumentWindows, answers come from FakePrompts.
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/shell/editor.h"
#include "fakes/fake_launcher.h"
#include "fakes/fake_prompts.h"
#include "fakes/fake_settings.h"
#include "fakes/fake_text_target.h"
#include "fakes/test_user_folders.h"

namespace tessary::test {

// Declared early because the window keeps a reference to it; window methods that use its members
// are defined after both classes.
class FakeUi;

// Its caption follows its document's path, as a window's title does.
class FakeDocumentWindow : public DocumentWindow, private DocumentListener {
public:
    // The slot is copied here, so Slot() answers without touching the document later.
    FakeDocumentWindow(FakeUi& ui, Document& document)
        : caption(document.Path()), document(document), ui_(ui), slot_(document.Slot()) {
        // The document keeps reaching this object through PathChanged. FakeUi holds its windows
        // until it is destroyed itself, so closing a window doesn't invalidate the listener.
        document.AddListener(*this);
    }
    int Slot() const override { return slot_; }
    std::string Caption() const { return caption; }
    TextTarget& Text() override { return text; }
    void Show() override;
    void RequestClose() override;
    void Discard() override;
    void ShowRecentFiles(const std::vector<std::string>& paths) override { recent = paths; }
    // Typing: the text changes and the editor hears of it.
    void Type(const std::string& s);

    std::string caption;
    Document& document;
    FakeTextTarget text;
    std::vector<std::string> recent;
    // Set by Show and not reset on closing, which is why the search for a new active window also
    // checks closed.
    bool shown = false;
    bool closed = false;

private:
    void PathChanged(const Document& d) override { caption = d.Path(); }
    FakeUi& ui_;
    int slot_;
};

class FakeUi : public Ui {
public:
    Editor* editor = nullptr;
    // Closed windows stay in the list so that a test can still inspect them. Holding them by
    // pointer keeps their addresses valid while the vector grows.
    std::vector<std::unique_ptr<FakeDocumentWindow>> windows;  // every window ever made
    FakeDocumentWindow* active = nullptr;
    std::string caption;
    bool mainShown = false, projectManagerLoaded = false, projectManagerShown = false;
    bool documentButtons = false, quit = false;
    std::vector<std::string> mainRecent;
    std::vector<std::string> events;  // "main", "pm-load", "pm-show", "window:N", "quit" in order

    void ShowMainWindow() override {
        mainShown = true;
        events.push_back("main");
    }
    void SetMainCaption(const std::string& c) override { caption = c; }
    std::string MainCaption() const override { return caption; }
    void LoadProjectManager() override {
        projectManagerLoaded = true;
        events.push_back("pm-load");
    }
    void ShowProjectManager() override {
        projectManagerShown = true;
        events.push_back("pm-show");
    }
    // The new window is neither shown nor active yet; both wait for Show.
    DocumentWindow* CreateDocumentWindow(Document& document) override {
        windows.push_back(std::make_unique<FakeDocumentWindow>(*this, document));
        events.push_back("window:" + std::to_string(document.Slot()));
        return windows.back().get();
    }
    DocumentWindow* ActiveDocumentWindow() override { return active; }
    void ApplyToolbarRule(bool open) override { documentButtons = open; }
    void SetWaitCursor(bool) override {}
    void ShowMainRecentFiles(const std::vector<std::string>& p) override { mainRecent = p; }
    void Quit() override {
        quit = true;
        events.push_back("quit");
    }

    // Open windows in the order they were made, whether shown or not.
    std::vector<FakeDocumentWindow*> Open() const {
        std::vector<FakeDocumentWindow*> out;
        for (auto& w : windows)
            if (!w->closed) out.push_back(w.get());
        return out;
    }
    // Marks the window first so that the search below skips it. If it was active, the newest
    // window that is shown and open takes over: with 1, 2 and 3 shown and 3 closed, 2 becomes
    // active. With none left, active stays null; closing an inactive window changes nothing here.
    void Closed(FakeDocumentWindow* w) {
        w->closed = true;
        if (active == w) {
            active = nullptr;
            for (auto it = windows.rbegin(); it != windows.rend(); ++it)
                if (!(*it)->closed && (*it)->shown) {
                    active = it->get();
                    break;
                }
        }
        // Comes last, so the editor already finds the new active window when it retires this one.
        editor->RetireWindow(*w);
    }
};

inline void FakeDocumentWindow::Show() {
    shown = true;
    ui_.active = this;
}
inline void FakeDocumentWindow::RequestClose() {
    if (closed) return;
    // A false answer from the dialogue leaves the window open and untouched.
    if (ui_.editor->CloseDialogue(*this)) ui_.Closed(this);
}
// Closes without the dialogue, so no question is asked.
inline void FakeDocumentWindow::Discard() {
    if (!closed) ui_.Closed(this);
}
inline void FakeDocumentWindow::Type(const std::string& s) {
    // The text changes before the document is told, so whoever reacts to the edit reads the new
    // text.
    text.ReplaceSelection(s);
    document.TextEdited();
}

// A fresh editor in a temporary program folder; the test's working directory is restored after.
class EditorHarness {
public:
    explicit EditorHarness(const std::string& name = "editor") {
        oldCwd = std::filesystem::current_path();
        // Process id and counter keep harnesses apart, both in parallel test processes and within
        // one: the first in process 4711 gets tessary-test-editor-4711-0.
        root = std::filesystem::temp_directory_path() /
               ("tessary-test-" + name + "-" + std::to_string(::getpid()) + "-" +
                std::to_string(counter()++));
        // Clears what an earlier process with the same id may have left behind.
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root / "bin");
        std::filesystem::create_directories(root / "start");
        userFolders = std::make_unique<TestUserFolders>(root, root / "bin",
                                                        (root / "bin" / "tessary32").string());
        EditorPaths p;
        p.ProgramFolder = (root / "bin").string();
        p.ProgramPath = (root / "bin" / "tessary32").string();
        p.StartDirectory = (root / "start").string();
        editor = std::make_unique<Editor>(ui, prompts, settings, launcher, p);
        // Must follow the construction above; closing a window needs this pointer.
        ui.editor = editor.get();
    }
    ~EditorHarness() {
        // The error codes keep the destructor from throwing. The working directory is restored
        // first, so the process no longer stands in the folder being removed.
        std::error_code ec;
        std::filesystem::current_path(oldCwd, ec);
        std::filesystem::remove_all(root, ec);
    }
    std::string Path(const std::string& rel) const { return (root / rel).string(); }
    FakeDocumentWindow* Active() { return ui.active; }
    // A new empty document window, as File › New makes it; it becomes the active one.
    FakeDocumentWindow* NewWindow() {
        // The cast holds because FakeUi creates no other kind of window.
        return static_cast<FakeDocumentWindow*>(editor->NewDocument());
    }

    // The fakes are declared before the editor, so they exist when it is built and are destroyed
    // after it.
    FakeUi ui;
    FakePrompts prompts;
    FakeSettings settings;
    FakeLauncher launcher;
    std::unique_ptr<Editor> editor;
    std::filesystem::path root, oldCwd;
    std::unique_ptr<TestUserFolders> userFolders;

private:
    // One count for the whole process, shared by all harnesses.
    static int& counter() {
        static int c = 0;
        return c;
    }
};

}  // namespace tessary::test
