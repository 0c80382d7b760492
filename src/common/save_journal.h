#pragma once
// The journal of saves written into the file itself (see safe_file.h): such a write cannot be
// undone by the file system, so the old content and the new are first kept whole in the user's
// state folder, and a record names the file while it is being overwritten. A save that dies at
// any moment therefore leaves either nothing to do, or a record from which the file can be made
// wholly old or wholly new again.
//
// Files in the folder, for a save <id> (its time, process id and a count) of a file NAME:
//   NAME.<id>.old        the file's content before the save, on the disk before the record
//   NAME.<id>.new        the new content, on the disk before the record
//   NAME.<id>.save       the record: written as .save.tmp and renamed once both copies are
//                        complete, removed (first) once the file holds the new content
// Every one of them is locked (flock) by the saving process from before it gets its name until
// it is removed, so a record or copy whose lock is free belongs to a save that did not finish.
#include <sys/stat.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tessary {

// $XDG_STATE_HOME/32tesv2/saves, with ~/.local/state where it is unset or not absolute; empty
// when neither names a folder.
std::string SaveJournalFolder(const char* xdgStateHome, const char* home);
std::string SaveJournalFolder();  // from the environment

struct SaveRecord {
    std::string program;  // the program that saved ("tessary32", "quorlin32")
    std::string path;     // the file, absolute, its symbolic links resolved
    std::uint64_t device = 0, inode = 0;
    std::string oldCopy, newCopy;  // the copies' full paths
    std::uint64_t oldSize = 0, newSize = 0;
    std::string time;  // when the save began, "2026-12-20T10:54:20Z"
};

std::string FormatSaveRecord(const SaveRecord& r);
// Nothing for a text that is not a whole record. The copies are named inside `folder`.
std::optional<SaveRecord> ParseSaveRecord(std::string_view bytes, const std::string& folder);

// One save in the journal, from its copies to its record, as the saving process holds it.
class JournalEntry {
public:
    JournalEntry() = default;
    JournalEntry(const JournalEntry&) = delete;
    JournalEntry& operator=(const JournalEntry&) = delete;
    ~JournalEntry();  // what is not recorded goes; a record still held stays for the next start

    // Keeps a copy of the file's `st.st_size` bytes, read from `oldFd`, and opens the copy that
    // takes the new content. Returns "" or the reason it cannot.
    std::string Begin(const std::string& target, const struct stat& st, int oldFd);
    int NewCopy() const { return newFd_; }
    const std::string& Folder() const { return folder_; }
    const SaveRecord& Record() const { return record_; }
    // Both copies complete and on the disk, the record written: from here on the file may be
    // overwritten. Returns "" or the reason.
    std::string Commit(std::uint64_t newSize);
    // The file holds the new content (or the old again): the record goes, then the copies.
    void Finish();
    // Without a record: the copies go. With one: it and the copies stay for the next start.
    void Release();

private:
    std::string folder_, recordPath_;
    SaveRecord record_;
    int oldFd_ = -1, newFd_ = -1, recordFd_ = -1;
};

// A record of a save whose process is gone, locked by this process while it is held, so that no
// other start of the program offers it at the same time.
class InterruptedSave {
public:
    InterruptedSave(std::string recordPath, SaveRecord record, int lockFd)
        : recordPath_(std::move(recordPath)), record_(std::move(record)), lockFd_(lockFd) {}
    InterruptedSave(InterruptedSave&& o) noexcept;
    InterruptedSave& operator=(InterruptedSave&& o) noexcept;
    InterruptedSave(const InterruptedSave&) = delete;
    ~InterruptedSave();
    const std::string& RecordPath() const { return recordPath_; }
    const SaveRecord& Record() const { return record_; }
    // Writes one of the copies into the file itself (the same file the save wrote, or nothing is
    // written). The record stays until Remove, so a kill meanwhile is found again.
    std::string WriteIntoFile(const std::string& copy) const;
    // The record goes, then its copies.
    void Remove();

private:
    std::string recordPath_;
    SaveRecord record_;
    int lockFd_ = -1;
};

// The records in `folder` of saves that did not finish, oldest first. Copies and unfinished
// records that belong to no save, left by a process that is gone, are removed on the way.
std::vector<InterruptedSave> FindInterruptedSaves(const std::string& folder);

}  // namespace tessary
