#pragma once
// A small site on disk for the site tests: a folder of its own under the temporary folder,
// removed with the fixture, and a project file listing some of its files.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace tessary::test {

class SiteFolder {
public:
    explicit SiteFolder(const std::string& name)
        : root_(std::filesystem::temp_directory_path() /
                ("tessary-site-" + name + "-" + std::to_string(::getpid()))) {
        std::filesystem::remove_all(root_);
        std::filesystem::create_directories(root_);
    }
    ~SiteFolder() { std::filesystem::remove_all(root_); }
    SiteFolder(const SiteFolder&) = delete;
    SiteFolder& operator=(const SiteFolder&) = delete;

    std::string Path(const std::string& rel = "") const {
        return rel.empty() ? root_.string() : (root_ / rel).string();
    }
    void Write(const std::string& rel, const std::string& bytes) const {
        const std::filesystem::path p = root_ / rel;
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << bytes;
    }
    std::string Read(const std::string& rel) const {
        std::ifstream in(root_ / rel, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    bool Exists(const std::string& rel) const { return std::filesystem::exists(root_ / rel); }
    // A page around the body, as Check HTML finds nothing wrong with it.
    static std::string Page(const std::string& body) {
        return "<!DOCTYPE html>\r\n<html><head><title>Page</title></head><body>\r\n" + body +
               "\r\n</body></html>\r\n";
    }
    // The project file "site.tsp" with the entries as absolute paths, one a line with CR LF.
    std::string Project(const std::vector<std::string>& rels,
                        const std::string& name = "site.tsp") {
        std::string bytes;
        for (const std::string& r : rels) bytes += Path(r) + "\r\n";
        Write(name, bytes);
        return Path(name);
    }

private:
    std::filesystem::path root_;
};

}  // namespace tessary::test
