#pragma once
// A part of a test that needs the file system to refuse: the superuser reads and writes any file
// whatever its mode, so as root (as CI runs) the part runs under the identity of "nobody", who is
// given the test's folder for it. Threads included, the whole process takes the identity, and it
// is root again when the scope ends. For an ordinary user it changes nothing.
#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace tessary::test {

class OrdinaryUser {
public:
    explicit OrdinaryUser(const std::filesystem::path& folder) {
        if (::geteuid() != 0) return;
        root_ = true;
        const passwd* nobody = ::getpwnam("nobody");
        const uid_t uid = nobody ? nobody->pw_uid : 65534;
        const gid_t gid = nobody ? nobody->pw_gid : 65534;
        Give(folder, uid, gid);
        groups_.resize(std::size_t(::getgroups(0, nullptr)));
        if (::getgroups(int(groups_.size()), groups_.data()) < 0) groups_.clear();
        // The real identity too, as access() checks it; the saved one stays root for the way back.
        dropped_ = ::setgroups(0, nullptr) == 0 && ::setresgid(gid, gid, 0) == 0 &&
                   ::setresuid(uid, uid, 0) == 0;
        // The part would pass or fail for the wrong reason as root.
        EXPECT_TRUE(dropped_) << "cannot become nobody: " << std::strerror(errno);
    }
    ~OrdinaryUser() {
        if (!root_) return;
        const bool back = ::setresuid(0, 0, 0) == 0 && ::setresgid(0, 0, 0) == 0 &&
                          ::setgroups(groups_.size(), groups_.data()) == 0;
        EXPECT_TRUE(back) << "cannot become root again: " << std::strerror(errno);
    }
    OrdinaryUser(const OrdinaryUser&) = delete;
    OrdinaryUser& operator=(const OrdinaryUser&) = delete;

private:
    static void Give(const std::filesystem::path& folder, uid_t uid, gid_t gid) {
        auto give = [&](const std::filesystem::path& p) {
            EXPECT_EQ(::lchown(p.c_str(), uid, gid), 0) << p << ": " << std::strerror(errno);
        };
        give(folder);
        for (const auto& e : std::filesystem::recursive_directory_iterator(folder)) give(e.path());
    }

    bool root_ = false;
    std::vector<gid_t> groups_;
    bool dropped_ = false;
};

}  // namespace tessary::test
