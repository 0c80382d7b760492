#include "core/documents/recovery.h"

#include <memory>

#include "core/documents/disk_changes.h"
#include "core/documents/file_io.h"
#include "core/shell/editor.h"

namespace tessary {

Recovery::Recovery(Editor& editor, std::string folder) : ed_(editor), store_(std::move(folder)) {}

Recovery::~Recovery() {
    EndRun();
}

void Recovery::BeginRun() {
    store_.BeginRun();
}

void Recovery::EndRun() {
    store_.EndRun();
}

void Recovery::Snapshot(int slot) {
    if (!store_.Running() || !ed_.Documents.Has(slot)) return;
    const DocumentSlot& s = ed_.Documents.Slot(slot);
    if (s.Free || !s.Changed || !s.window) return;
    SnapshotInfo info;
    info.caption = s.window->Caption();
    info.time = SnapshotTime();
    if (!IsUntitledCaption(info.caption))
        if (const DiskState* d = ed_.Disk->Recorded(slot)) info.disk = *d;
    // The last snapshot's buffer, once written, takes the next copy: its memory is in place
    // already, which makes the copy of a 100 MB text ten times faster than into fresh memory.
    if (!spare_ || spare_.use_count() > 1) spare_ = std::make_shared<std::string>();
    const std::string_view text = s.window->Text().Text();
    spare_->assign(text.data(), text.size());
    store_.Write(slot, FormatSnapshotHeader(info, spare_->size()), spare_);
}

void Recovery::Forget(int slot) {
    store_.Remove(slot);
}

std::string RestoreQuestion(const std::vector<SnapshotInfo>& snapshots) {
    constexpr std::size_t kListed = 15;  // the question must fit the screen
    std::string q =
        "Tessary did not end normally. These documents had changes that were not saved:\n\n";
    for (std::size_t i = 0; i < snapshots.size() && i < kListed; ++i)
        q += "    " + snapshots[i].caption + "    (" + snapshots[i].time + ")\n";
    if (snapshots.size() > kListed)
        q += "    and " + std::to_string(snapshots.size() - kListed) + " more\n";
    q += "\nDo you want to restore them? Yes opens each in a document window; No discards them; "
         "Cancel keeps them for the next start.";
    return q;
}

void Recovery::OfferRestore() {
    if (!store_.Running()) return;
    std::vector<std::string> paths;
    std::vector<tessary::Snapshot> found;
    for (const std::string& p : store_.OrphanSnapshots()) {
        ReadResult r = ReadWholeFile(p);
        if (!r.ok) continue;
        // A file that is no snapshot is left alone: it is not ours to delete.
        std::optional<tessary::Snapshot> s = ParseSnapshot(r.bytes);
        if (!s) continue;
        paths.push_back(p);
        found.push_back(std::move(*s));
    }
    if (found.empty()) {
        store_.RemoveOrphans({});
        return;
    }
    std::vector<SnapshotInfo> infos;
    for (const tessary::Snapshot& s : found) infos.push_back(s.info);
    const MsgAnswer a = ed_.prompts.Message(RestoreQuestion(infos), kAppTitle, MsgIcon::Question,
                                            MsgButtons::YesNoCancel);
    if (a == MsgAnswer::Cancel) return;
    if (a == MsgAnswer::Yes) {
        for (tessary::Snapshot& s : found) {
            Restore(s);
            s.text = std::string();
        }
        // The restored texts are safe in this run's snapshots before the old ones go.
        store_.Flush();
    }
    store_.RemoveOrphans(paths);
}

void Recovery::Restore(const tessary::Snapshot& s) {
    // Restoring writes no file: the window only shows the text, marked changed, under its old
    // caption, so saving it is the user's own decision.
    DocumentWindow* w = ed_.NewDocument();
    const int slot = w->Slot();
    w->SetCaption(s.info.caption);
    w->Text().SetText(s.text);
    ed_.Documents.Slot(slot).Changed = true;
    if (!IsUntitledCaption(s.info.caption) && s.info.disk)
        ed_.Disk->RecordAs(slot, s.info.caption, *s.info.disk);
    Snapshot(slot);
}

}  // namespace tessary
