#pragma once
// A test's own desktop folders: the start-up registration, recovery snapshots and anything else
// that writes to $XDG_DATA_HOME, $XDG_CONFIG_HOME or $XDG_STATE_HOME stays inside the test's
// folder. The data folder and the program folder look as after an earlier run of the program: the
// project type is registered (so start-up changes nothing and runs no database tool), and the
// program folder holds the four program path files empty, as after a first run whose questions
// were cancelled, so start-up asks nothing. A test of either removes what it needs gone.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "core/shell/registration.h"

namespace tessary::test {

class TestUserFolders {
public:
    TestUserFolders(const std::filesystem::path& root, const std::filesystem::path& programFolder,
                    const std::string& programPath)
        : oldData_(Get("XDG_DATA_HOME")),
          oldConfig_(Get("XDG_CONFIG_HOME")),
          oldState_(Get("XDG_STATE_HOME")) {
        std::filesystem::create_directories(root / "data");
        std::filesystem::create_directories(root / "config");
        ::setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
        ::setenv("XDG_STATE_HOME", (root / "state").c_str(), 1);
        RegisterProjectFileType(programPath, {(root / "data").string(), (root / "config").string()},
                                [](const std::vector<std::string>&) { return true; });
        std::ofstream(root / "data" / "mime" / "mime.cache", std::ios::binary);
        std::ofstream(root / "data" / "applications" / "mimeinfo.cache", std::ios::binary);
        std::filesystem::create_directories(programFolder);
        for (const char* f : {"datfile.dat", "datfile2.dat", "datfile3.dat", "datfile4.dat"})
            std::ofstream(programFolder / f, std::ios::binary);
    }
    ~TestUserFolders() {
        Restore("XDG_DATA_HOME", oldData_);
        Restore("XDG_CONFIG_HOME", oldConfig_);
        Restore("XDG_STATE_HOME", oldState_);
    }
    TestUserFolders(const TestUserFolders&) = delete;
    TestUserFolders& operator=(const TestUserFolders&) = delete;

private:
    static std::optional<std::string> Get(const char* name) {
        const char* v = std::getenv(name);
        return v ? std::optional<std::string>(v) : std::nullopt;
    }
    static void Restore(const char* name, const std::optional<std::string>& v) {
        if (v)
            ::setenv(name, v->c_str(), 1);
        else
            ::unsetenv(name);
    }
    std::optional<std::string> oldData_, oldConfig_, oldState_;
};

}  // namespace tessary::test
