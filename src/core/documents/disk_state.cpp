/*
 * Reduces a file to a few stat values, compares two such states and picks what the editor does
 * about the difference. The result of StatDiskState goes through CompareDiskState to
 * DecideDiskAction, which adds whether the document has unsaved changes. FormatDiskState and
 * ParseDiskState turn a state into text and back.
 */
#include "core/documents/disk_state.h"

#include <sys/stat.h>

#include <sstream>

namespace tessary {

DiskState StatDiskState(const std::string& path) {
    DiskState s;
    struct stat st {};
    // Any failure of stat, not only a missing file, gives a state that does not exist.
    if (::stat(path.c_str(), &st) != 0) return s;
    s.exists = true;
    s.size = std::uint64_t(st.st_size);
    // 2 s and 5 ns become 2000000005, so two writes within one second can still differ.
    s.mtimeNs = std::int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    s.device = std::uint64_t(st.st_dev);
    s.inode = std::uint64_t(st.st_ino);
    return s;
}

DiskChange CompareDiskState(const DiskState& recorded, const DiskState& now) {
    if (!now.exists) return recorded.exists ? DiskChange::Deleted : DiskChange::None;
    // A file that reappeared, or one replaced by a rename (new inode), counts as changed.
    return recorded == now ? DiskChange::None : DiskChange::Changed;
}

DiskAction DecideDiskAction(DiskChange change, bool documentChanged) {
    switch (change) {
        case DiskChange::None:
            return DiskAction::None;
        case DiskChange::Changed:
            return documentChanged ? DiskAction::AskReload : DiskAction::ReloadAtOnce;
        case DiskChange::Deleted:
            return DiskAction::TellDeleted;
    }
    return DiskAction::None;
}

std::string FormatDiskState(const DiskState& s) {
    if (!s.exists) return "0";
    return "1 " + std::to_string(s.size) + " " + std::to_string(s.mtimeNs) + " " +
           std::to_string(s.device) + " " + std::to_string(s.inode);
}

bool ParseDiskState(const std::string& text, DiskState& out) {
    std::istringstream in(text);
    int exists = -1;
    DiskState s;
    if (!(in >> exists)) return false;
    if (exists == 1) {
        if (!(in >> s.size >> s.mtimeNs >> s.device >> s.inode)) return false;
        s.exists = true;
    } else if (exists != 0) {
        return false;
    }
    // Text left over fails the parse, as in "0 7"; out is assigned only after this, so a failure
    // leaves it untouched.
    std::string rest;
    if (in >> rest) return false;
    out = s;
    return true;
}

}  // namespace tessary
