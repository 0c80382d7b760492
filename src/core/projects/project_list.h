#pragma once
// The project list: the files of the project, which is also the list of files already loaded.
#include <string>
#include <vector>

namespace tessary {

class Editor;

class ProjectList {
public:
    explicit ProjectList(Editor& editor) : editor_(editor) {}
    bool ProjectListContains(const std::string& path) const;  // ignoring case
    void AddToProjectList(const std::string& path);
    // Reads a project file into the list (creating it empty when it does not exist).
    void OpenProjectFile(const std::string& path);
    bool WriteProjectFile(const std::string& path);
    // The project manager's Save As, also run by the exit sequence.
    void SaveProjectAs();
    // Opens the document that the command line names.
    void OpenFileInEditor();
    const std::vector<std::string>& Entries() const { return entries_; }

private:
    Editor& editor_;
    std::vector<std::string> entries_;
};

}  // namespace tessary
