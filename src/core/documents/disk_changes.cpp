/*
 * Keeps each document's disk record in step with its file and settles the differences found
 * between them. Check stats the file, compares it with the record and reloads, asks or tells,
 * while MaySave makes the same comparison before a write. Messages run with asking_ set, and Check
 * returns at once while it is, so an event arriving meanwhile opens no second question. Watches
 * belong to paths, not documents: one is dropped only when no other open document's record names
 * the path.
 */
#include "core/documents/disk_changes.h"

#include "core/documents/document_table.h"
#include "core/documents/file_io.h"
#include "core/seams/prompts.h"
#include "core/shell/ui.h"

namespace tessary {

bool DiskChanges::PathInUse(const std::string& path, const Document* except) const {
    for (const Document* d : documents_.OpenDocuments())
        if (d != except && d->Disk() && d->Disk()->path == path) return true;
    return false;
}

void DiskChanges::Record(Document& document) {
    RecordAs(document, StatDiskState(document.Path()));
}

void DiskChanges::RecordAs(Document& document, const DiskState& state) {
    const std::string& path = document.Path();
    // old refers to the record inside the document, so its watch must be dropped before SetDisk
    // replaces that record. After a save from a.htm to b.htm, a.htm stays watched only if another
    // document records it.
    if (const auto& old = document.Disk();
        old && old->path != path && !PathInUse(old->path, &document) && Watch)
        Watch(old->path, false);
    document.SetDisk(DiskRecord{path, state});
    // Watched again each time: a save by rename leaves the old watch on the replaced file.
    if (Watch) Watch(path, true);
}

void DiskChanges::Forget(Document& document) {
    if (!document.Disk()) return;
    // Copied, since clearing the record destroys the string it holds.
    const std::string path = document.Disk()->path;
    document.SetDisk(std::nullopt);
    if (!PathInUse(path, &document) && Watch) Watch(path, false);
}

void DiskChanges::CheckPath(const std::string& path) {
    for (Document* d : documents_.OpenDocuments())
        if (d->Disk() && d->Disk()->path == path) Check(*d);
}

void DiskChanges::Check(Document& document) {
    // Reload dereferences the record and the editing control, so a document lacking either stops
    // here.
    if (asking_ || document.Free() || !document.Text() || !document.Disk()) return;
    // A document saved under another name meanwhile follows its new path only after the save.
    if (document.Path() != document.Disk()->path) return;
    const std::string path = document.Disk()->path;
    const DiskState now = StatDiskState(path);
    const DiskChange change = CompareDiskState(document.Disk()->state, now);
    switch (DecideDiskAction(change, document.Changed())) {
        case DiskAction::None:
            return;
        case DiskAction::ReloadAtOnce:
            Reload(document);
            return;
        case DiskAction::AskReload: {
            asking_ = true;
            const MsgAnswer a = prompts_.Message(
                "The file [" + path +
                    "] has been changed by another program.\n\nDo you want to reload it? Yes "
                    "reloads it (Undo brings your text back); No keeps the text in the window.",
                kAppTitle, MsgIcon::Question, MsgButtons::YesNo);
            asking_ = false;
            if (!document.Disk() || document.Free()) return;  // closed meanwhile
            // A no records the state taken before the question, so a further change made while it
            // was on screen still differs at the next Check.
            if (a == MsgAnswer::Yes)
                Reload(document);
            else
                document.SetDisk(DiskRecord{path, now});  // kept: asked once for this change
            return;
        }
        case DiskAction::TellDeleted: {
            // Recording the absence first makes the next Check compare missing with missing, which
            // is no change, so the user is told once.
            document.SetDisk(DiskRecord{path, now});
            document.SetChanged(true);  // so that closing the window offers to save the text
            asking_ = true;
            prompts_.Message("The file [" + path +
                                 "] has been deleted or moved by another program.\n\nIts text "
                                 "stays in the window; save it to keep it.",
                             kAppTitle, MsgIcon::Exclamation);
            asking_ = false;
            return;
        }
    }
}

void DiskChanges::Reload(Document& document) {
    const std::string path = document.Disk()->path;
    // Taken before the read: if another program writes during it, the record holds the older state
    // and the next Check notices.
    const DiskState before = StatDiskState(path);
    ReadResult r = ReadDocumentFile(path);
    if (!r.ok) {
        // Recorded although the read failed, or every later Check would try the same unreadable
        // file again.
        document.SetDisk(DiskRecord{path, before});
        asking_ = true;
        prompts_.Message("Can't open file: " + path);
        asking_ = false;
        return;
    }
    ui_.SetWaitCursor(true);
    // The file may have changed its encoding too: it is read as it is now.
    document.SetEncoding(r.encoding);
    // One replacement of the whole text: a single step for Undo.
    document.Text()->SetText(r.bytes);
    ui_.SetWaitCursor(false);
    // The flags follow SetText, because an edit marks the document changed and ends TextAsRead.
    // SetChanged comes first, since SetTextAsRead updates the save point's value only in an
    // unchanged document.
    document.SetChanged(false);
    document.SetTextAsRead(true);
    document.SetDisk(DiskRecord{path, before});
    if (Reloaded) Reloaded(document);
}

bool DiskChanges::MaySave(Document& document, const std::string& path) {
    const auto& record = document.Disk();
    // A record for another path says nothing about this one, so a save under a new name passes
    // without a question here.
    if (!record || record->path != path) return true;
    const DiskState now = StatDiskState(path);
    // A file deleted outside is simply written again.
    if (CompareDiskState(record->state, now) != DiskChange::Changed) return true;
    asking_ = true;
    const MsgAnswer a = prompts_.Message(
        "The file [" + path +
            "] has been changed by another program since it was opened or saved.\n\nDo you want "
            "to overwrite it with the text in the window?",
        kAppTitle, MsgIcon::Exclamation, MsgButtons::YesNo);
    asking_ = false;
    return a == MsgAnswer::Yes;
}

}  // namespace tessary
