#pragma once
// Which file of a project goes where on the server. A remote name is built only from the file's
// place below the project folder, so nothing a project lists can write outside the remote folder:
// an entry that names "..", lies outside the project folder or is a symbolic link leading out of
// it is refused.
#include <string>
#include <vector>

namespace tessary::publish {

struct ProjectFile {
    std::string Entry;         // as the project lists it
    std::string RelativePath;  // below the project folder, "/" between folders ("img/a.gif")
    std::string LocalPath;     // the file to read, symbolic links resolved
    std::string Refusal;       // why it is not published; empty when it is
};

// The folder of a project file, absolute ("site.tsp" is taken from startDirectory).
std::string ProjectFolderOf(const std::string& projectPath, const std::string& startDirectory);
// The project file's absolute path, in that folder.
std::string ProjectFileOf(const std::string& projectPath, const std::string& startDirectory);

// An entry of the project list (absolute, or relative to the project folder; "/" and "\" both
// separate folders) as a file to publish.
ProjectFile ResolveProjectEntry(const std::string& projectFolder, const std::string& entry);

// Every entry once (an entry listed twice, or two entries naming the same file, go once), in list
// order.
std::vector<ProjectFile> ResolveProjectEntries(const std::string& projectFolder,
                                               const std::vector<std::string>& entries);

// The file's name on the server: the remote folder, then the relative path.
std::string RemotePath(const std::string& remoteFolder, const std::string& relativePath);
// The name a file is written under before it replaces the remote file, in the same folder, so a
// visitor never sees half of it; always the same for a file, so a publish cut off leaves no more
// than one and the next one reuses it.
std::string RemoteTemporaryPath(const std::string& remotePath);
// The folders a remote path needs, outermost first, below (not including) the remote folder.
std::vector<std::string> RemoteFoldersFor(const std::string& remoteFolder,
                                          const std::string& relativePath);

}  // namespace tessary::publish
