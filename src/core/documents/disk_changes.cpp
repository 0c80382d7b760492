#include "core/documents/disk_changes.h"

#include "core/documents/file_io.h"
#include "core/documents/recovery.h"
#include "core/shell/editor.h"

namespace tessary {

bool DiskChanges::PathInUse(const std::string& path, int except) const {
    for (const auto& [slot, e] : entries_)
        if (slot != except && e.path == path) return true;
    return false;
}

void DiskChanges::Record(int slot, const std::string& path) {
    RecordAs(slot, path, StatDiskState(path));
}

void DiskChanges::RecordAs(int slot, const std::string& path, const DiskState& state) {
    auto it = entries_.find(slot);
    if (it != entries_.end() && it->second.path != path && !PathInUse(it->second.path, slot) &&
        Watch)
        Watch(it->second.path, false);
    entries_[slot] = Entry{path, state};
    // Watched again each time: a save by rename leaves the old watch on the replaced file.
    if (Watch) Watch(path, true);
}

void DiskChanges::Forget(int slot) {
    auto it = entries_.find(slot);
    if (it == entries_.end()) return;
    const std::string path = it->second.path;
    entries_.erase(it);
    if (!PathInUse(path, slot) && Watch) Watch(path, false);
}

const DiskState* DiskChanges::Recorded(int slot) const {
    auto it = entries_.find(slot);
    return it == entries_.end() ? nullptr : &it->second.state;
}

void DiskChanges::CheckPath(const std::string& path) {
    std::vector<int> slots;
    for (const auto& [slot, e] : entries_)
        if (e.path == path) slots.push_back(slot);
    for (int slot : slots) Check(slot);
}

void DiskChanges::Check(int slot) {
    if (asking_ || !ed_.Documents.Has(slot)) return;
    DocumentSlot& s = ed_.Documents.Slot(slot);
    auto it = entries_.find(slot);
    if (it == entries_.end() || s.Free || !s.window) return;
    // A window saved under another name meanwhile follows its new caption only after the save.
    if (s.window->Caption() != it->second.path) return;
    const DiskState now = StatDiskState(it->second.path);
    const DiskChange change = CompareDiskState(it->second.state, now);
    const std::string path = it->second.path;
    switch (DecideDiskAction(change, s.Changed)) {
        case DiskAction::None:
            return;
        case DiskAction::ReloadAtOnce:
            Reload(slot, it->second);
            return;
        case DiskAction::AskReload: {
            asking_ = true;
            const MsgAnswer a = ed_.prompts.Message(
                "The file [" + path +
                    "] has been changed by another program.\n\nDo you want to reload it? Yes "
                    "reloads it (Undo brings your text back); No keeps the text in the window.",
                kAppTitle, MsgIcon::Question, MsgButtons::YesNo);
            asking_ = false;
            auto again = entries_.find(slot);
            if (again == entries_.end()) return;  // closed meanwhile
            if (a == MsgAnswer::Yes)
                Reload(slot, again->second);
            else
                again->second.state = now;  // kept: asked once for this change
            return;
        }
        case DiskAction::TellDeleted: {
            it->second.state = now;
            s.Changed = true;  // so that closing the window offers to save the text
            asking_ = true;
            ed_.prompts.Message("The file [" + path +
                                    "] has been deleted or moved by another program.\n\nIts text "
                                    "stays in the window; save it to keep it.",
                                kAppTitle, MsgIcon::Exclamation);
            asking_ = false;
            return;
        }
    }
}

void DiskChanges::Reload(int slot, Entry& entry) {
    DocumentSlot& s = ed_.Documents.Slot(slot);
    const std::string path = entry.path;
    const DiskState before = StatDiskState(path);
    ReadResult r = ReadDocumentFile(path);
    if (!r.ok) {
        entry.state = before;
        asking_ = true;
        ed_.prompts.Message("Can't open file: " + path);
        asking_ = false;
        return;
    }
    ed_.ui.SetWaitCursor(true);
    // The file may have changed its encoding too: it is read as it is now.
    ed_.SetEncoding(slot, r.encoding);
    // One replacement of the whole text: a single step for Undo.
    s.window->Text().SetText(r.bytes);
    ed_.ui.SetWaitCursor(false);
    s.Changed = false;
    s.TextAsRead = true;
    entry.state = before;
    ed_.Recover->Forget(slot);
}

bool DiskChanges::MaySave(int slot, const std::string& path) {
    auto it = entries_.find(slot);
    if (it == entries_.end() || it->second.path != path) return true;
    const DiskState now = StatDiskState(path);
    // A file deleted outside is simply written again.
    if (CompareDiskState(it->second.state, now) != DiskChange::Changed) return true;
    asking_ = true;
    const MsgAnswer a = ed_.prompts.Message(
        "The file [" + path +
            "] has been changed by another program since it was opened or saved.\n\nDo you want "
            "to overwrite it with the text in the window?",
        kAppTitle, MsgIcon::Exclamation, MsgButtons::YesNo);
    asking_ = false;
    return a == MsgAnswer::Yes;
}

}  // namespace tessary
