#pragma once
// What this user last sent from this project to one target: per file, the size, modification time
// and SHA-256 of what was sent, and the size and time the server gave the file. A publish sends
// only what changed since, and sees that a remote file was changed by someone else when the server
// no longer shows the size and time it showed after the upload.
//
// The record is kept in the user's state folder ($XDG_STATE_HOME/32tesv2/publish/, one file per
// project and target), not beside the project: it describes this user's uploads from this machine,
// so it must not be published with the site, committed with the project or shared with another
// user's copy, and a project in a folder the user may not write can still be published.
//
// Each file sent is appended to the record as one line at once, so a publish cut off (a dropped
// connection, a killed program) keeps what it sent and the next one resumes with the rest; a
// finished publish rewrites the record with one line per file.
#include <cstdint>
#include <map>
#include <string>

#include "core/publish/publish_target.h"

namespace tessary::publish {

struct SentFile {
    std::uint64_t Size = 0;
    std::int64_t ModifiedNs = 0;  // the local file's modification time, in nanoseconds
    std::string Sha256;           // of the bytes sent
    std::uint64_t RemoteSize = 0;
    std::int64_t RemoteModified = 0;  // seconds, as the server showed it after the upload
};

// $XDG_STATE_HOME/32tesv2/publish, with ~/.local/state where it is unset or not absolute.
std::string PublishRecordFolder(const char* xdgStateHome, const char* home);
// The record of an absolute project file path and a target, in PublishRecordFolder().
std::string PublishRecordPath(const std::string& projectFile, const PublishTarget& target);

class PublishRecord {
public:
    // The record at `path` for that project and target; empty when there is none (or the file
    // there belongs to another project or target). `problem` tells why an existing record could
    // not be read.
    static PublishRecord Load(const std::string& path, const std::string& projectFile,
                              const std::string& targetUrl, std::string* problem = nullptr);

    const SentFile* Find(const std::string& relativePath) const;
    // Notes the file as sent and appends it to the file at once; returns the failure.
    std::string Note(const std::string& relativePath, const SentFile& file);
    // Rewrites the file with one line per file (safely: the old record stays whole until the new
    // one is complete); returns the failure.
    std::string Compact();

    const std::map<std::string, SentFile>& Files() const { return files_; }
    const std::string& Path() const { return path_; }

    // The record's text and its reading, for the file and its tests.
    std::string Format() const;
    static std::string Format(const std::string& projectFile, const std::string& targetUrl,
                              const std::map<std::string, SentFile>& files);
    static bool Parse(std::string_view text, const std::string& projectFile,
                      const std::string& targetUrl, std::map<std::string, SentFile>& files);

private:
    std::string path_, project_, target_;
    std::map<std::string, SentFile> files_;
    bool fileMatches_ = false;  // the file on disk is this record's (appending continues it)
};

}  // namespace tessary::publish
