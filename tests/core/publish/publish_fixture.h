/*
 * Gives each test a scratch folder of its own, made when the object is built and deleted with its
 * contents when it goes. Paths passed in are relative to that folder, and bytes are written and
 * read unchanged.
 */
#pragma once
// A temporary folder for the publish tests: a project in it, files written and read as bytes.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace tessary::test {

class PublishFolder {
public:
    PublishFolder() {
        static int counter = 0;
        // The process id keeps parallel test runs apart, the counter keeps objects within one run
        // apart.
        root_ = std::filesystem::temp_directory_path() /
                ("tessary-publish-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        std::filesystem::remove_all(root_);
        std::filesystem::create_directories(root_);
    }
    ~PublishFolder() {
        // The overload with an error code does not throw, as a destructor must not.
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }
    // A copy would delete the folder while the other object still uses it.
    PublishFolder(const PublishFolder&) = delete;
    PublishFolder& operator=(const PublishFolder&) = delete;

    std::string Path(const std::string& rel = "") const {
        return rel.empty() ? root_.string() : (root_ / rel).string();
    }
    std::string Write(const std::string& rel, const std::string& bytes) const {
        const std::filesystem::path p = root_ / rel;
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << bytes;
        return p.string();
    }

private:
    std::filesystem::path root_;
};

inline std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace tessary::test
