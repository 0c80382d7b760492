#pragma once
// Notices when a document's file changes or disappears on disk behind the editor's back, and asks
// what to do: reload (one undoable step) or keep what is in the window. A window without changes of
// its own is reloaded at once, since nothing of the user's can be lost.
#include <functional>
#include <map>
#include <string>

#include "core/documents/disk_state.h"

namespace tessary {

class Editor;

class DiskChanges {
public:
    explicit DiskChanges(Editor& editor) : ed_(editor) {}

    // The program's file-system watch: told to watch (true) or drop (false) a path.
    std::function<void(const std::string& path, bool watch)> Watch;

    // The window's text now matches the file at path (opened, saved or reloaded).
    void Record(int slot, const std::string& path);
    // A restored window: its text was based on the file as it stood then.
    void RecordAs(int slot, const std::string& path, const DiskState& state);
    void Forget(int slot);
    // The file as the window last read or wrote it; nullptr when it has no file.
    const DiskState* Recorded(int slot) const;

    // Compares the window's file with its record and acts (window activation, a file-system event).
    void Check(int slot);
    // Every window showing the file at path.
    void CheckPath(const std::string& path);
    // Before a save to path: false when the file was changed outside and the user declined to
    // overwrite it.
    bool MaySave(int slot, const std::string& path);

private:
    struct Entry {
        std::string path;
        DiskState state;
    };
    void Reload(int slot, Entry& entry);
    bool PathInUse(const std::string& path, int except) const;

    Editor& ed_;
    std::map<int, Entry> entries_;
    bool asking_ = false;  // a question is on screen: activation and watch events wait for it
};

}  // namespace tessary
