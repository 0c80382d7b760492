#include "core/documents/recovery.h"

#include <memory>

#include "core/documents/disk_changes.h"
#include "core/documents/document.h"
#include "core/documents/file_io.h"
#include "core/seams/prompts.h"

namespace tessary {

Recovery::Recovery(Prompts& prompts, DiskChanges& disk, std::function<Document&()> newDocument,
                   std::string folder)
    : prompts_(prompts),
      disk_(disk),
      newDocument_(std::move(newDocument)),
      store_(std::move(folder)) {}

Recovery::~Recovery() {
    EndRun();
}

void Recovery::BeginRun() {
    store_.BeginRun();
}

void Recovery::EndRun() {
    store_.EndRun();
}

void Recovery::Snapshot(Document& document) {
    if (document.Free() || !document.Changed() || !document.Text()) return;
    if (!store_.Running() && !store_.BeginRun()) {
        TellHealth();
        return;
    }
    SnapshotInfo info;
    info.caption = document.Path();
    info.time = SnapshotTime();
    info.encoding = std::string(EncodingLabel(document.Encoding()));
    if (document.HasFile() && document.Disk()) info.disk = document.Disk()->state;
    // The last snapshot's buffer, once written, takes the next copy: its memory is in place
    // already, which makes the copy of a 100 MB text ten times faster than into fresh memory.
    if (!spare_ || spare_.use_count() > 1) spare_ = std::make_shared<std::string>();
    const std::string_view text = document.Text()->Text();
    spare_->assign(text.data(), text.size());
    store_.Write(document.Slot(), FormatSnapshotHeader(info, spare_->size()), spare_);
    document.SetSnapshotted(true);
}

void Recovery::Forget(Document& document) {
    if (!document.Snapshotted()) return;
    store_.Remove(document.Slot());
    document.SetSnapshotted(false);
}

std::string SnapshotFailureMessage(const std::string& folder, const std::string& reason) {
    return "Tessary cannot keep recovery snapshots in " + folder + ": " + reason +
           ".\n\nUntil it can, unsaved changes cannot be restored after a crash. Save your "
           "documents to keep them.";
}

std::string SnapshotsWorkAgainMessage(const std::string& folder) {
    return "Tessary keeps recovery snapshots in " + folder +
           " again: unsaved changes can be restored after a crash.";
}

void Recovery::TellHealth() {
    const std::string failure = store_.Failure();
    // Marked before the message shows: a call while it is on screen says nothing more.
    if (!failure.empty() && !toldFailing_) {
        toldFailing_ = true;
        prompts_.Message(SnapshotFailureMessage(store_.Folder(), failure), kAppTitle,
                         MsgIcon::Exclamation);
    } else if (failure.empty() && toldFailing_) {
        toldFailing_ = false;
        prompts_.Message(SnapshotsWorkAgainMessage(store_.Folder()), kAppTitle,
                         MsgIcon::Information);
    }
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
    const MsgAnswer a = prompts_.Message(RestoreQuestion(infos), kAppTitle, MsgIcon::Question,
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
    Document& d = newDocument_();
    d.SetPath(s.info.caption);
    // The encoding it had, so a save writes the bytes it would have written then.
    d.SetEncoding(EncodingFromLabel(s.info.encoding));
    d.Text()->SetText(s.text);
    d.SetChanged(true);
    if (d.HasFile() && s.info.disk) disk_.RecordAs(d, *s.info.disk);
    Snapshot(d);
}

}  // namespace tessary
