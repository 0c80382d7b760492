#pragma once
// What a document's file looked like on disk when the window last read or wrote it, and what the
// editor does when it looks different now.
#include <cstdint>
#include <string>

namespace tessary {

struct DiskState {
    bool exists = false;
    std::uint64_t size = 0;
    std::int64_t mtimeNs = 0;
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    bool operator==(const DiskState&) const = default;
};

// The state of the file the path names (a symbolic link is followed, as reading does).
DiskState StatDiskState(const std::string& path);

enum class DiskChange { None, Changed, Deleted };
DiskChange CompareDiskState(const DiskState& recorded, const DiskState& now);

enum class DiskAction {
    None,
    ReloadAtOnce,  // the window has no changes of its own: nothing can be lost
    AskReload,     // reload or keep what is in the window
    TellDeleted,   // the text stays in the window, marked changed, so closing offers to save it
};
DiskAction DecideDiskAction(DiskChange change, bool documentChanged);

// "1 <size> <mtime> <device> <inode>" or "0"; the parser returns false on anything else.
std::string FormatDiskState(const DiskState& s);
bool ParseDiskState(const std::string& text, DiskState& out);

}  // namespace tessary
