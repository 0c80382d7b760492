// Publishing 1,000 files (50 MB) to an sshd on this machine, as a script runs it (tessary32
// --publish), first to an empty folder and again after 10 files changed. Baselines in the same run
// and to the same server: scp -r of the same tree, and rsync over SSH where it is installed.
// Time is wall-clock; cpu_s counts the CPU of the programs started (all their threads, and the ssh
// they start), not the server's.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "bench_main.h"
#include "fakes/test_sshd.h"

namespace {

constexpr int kFiles = 1000;
constexpr std::size_t kFileSize = 50 * 1000;  // 50 MB in all
constexpr int kChanged = 10;

struct World {
    tessary::test::TestSshd sshd;
    std::filesystem::path root, site, project, tessary;
    std::string user;
    double scpSeconds = 0, publishSeconds = 0;

    World() {
        root = sshd.Path("bench");
        site = root / "site";
        std::mt19937_64 random(42);
        std::string entries;
        for (int i = 0; i < kFiles; ++i) {
            const std::filesystem::path rel =
                std::filesystem::path("dir" + std::to_string(i % 20)) /
                ("page" + std::to_string(i) + ".html");
            std::filesystem::create_directories((site / rel).parent_path());
            std::string bytes(kFileSize, '\0');
            for (std::size_t k = 0; k + 8 <= bytes.size(); k += 8) {
                const std::uint64_t v = random();
                std::memcpy(bytes.data() + k, &v, 8);
            }
            std::ofstream(site / rel, std::ios::binary) << bytes;
            entries += rel.string() + "\r\n";
        }
        project = site / "site.tsp";
        std::ofstream(project, std::ios::binary) << entries;
        char self[4096] = {};
        const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
        tessary = std::filesystem::path(std::string(self, n > 0 ? std::size_t(n) : 0))
                      .parent_path()
                      .parent_path() /
                  "bin" / "tessary32";
        if (const passwd* pw = ::getpwuid(::geteuid())) user = pw->pw_name;
    }
    std::string Ssh() const {
        return "ssh -p " + std::to_string(sshd.Port()) + " -i " + sshd.Key() +
               " -o UserKnownHostsFile=" + sshd.KnownHosts() +
               " -o StrictHostKeyChecking=yes -o BatchMode=yes";
    }
    std::string Remote(const std::string& name) const { return sshd.Remote(name); }
    std::string To(const std::string& name) const {
        return "sftp://" + user + "@127.0.0.1:" + std::to_string(sshd.Port()) + Remote(name);
    }
};

World& TheWorld() {
    static World w;
    return w;
}

// Runs the program with its arguments (no shell) in HOME; its exit status, and its CPU seconds.
int Start(const std::vector<std::string>& argv, double& cpu) {
    rusage before{}, after{};
    ::getrusage(RUSAGE_CHILDREN, &before);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::setenv("HOME", TheWorld().sshd.Home().c_str(), 1);
        ::setenv("XDG_STATE_HOME", (TheWorld().root / "state").c_str(), 1);
        ::unsetenv("SSH_AUTH_SOCK");
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, 1);
        std::vector<char*> args;
        for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        ::execvp(args[0], args.data());
        ::_exit(127);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    ::getrusage(RUSAGE_CHILDREN, &after);
    auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    cpu = seconds(after.ru_utime) - seconds(before.ru_utime) + seconds(after.ru_stime) -
          seconds(before.ru_stime);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void Clear(const std::string& folder) {
    std::filesystem::remove_all(folder);
    std::filesystem::remove_all(TheWorld().root / "state");
}

double Seconds(std::chrono::steady_clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

std::string Bytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::filesystem::path Page(int n) {
    return std::filesystem::path("dir" + std::to_string(n % 20)) /
           ("page" + std::to_string(n) + ".html");
}

// A fast publish that sent the wrong bytes is no result: every page on the server must be the
// local one (the project file itself is not an entry).
bool PublishedAsLocal(const std::string& remote) {
    const World& w = TheWorld();
    for (int n = 0; n < kFiles; ++n)
        if (Bytes(w.site / Page(n)) != Bytes(std::filesystem::path(remote) / Page(n))) return false;
    return true;
}

void Report(benchmark::State& state, double cpu, std::size_t bytes = kFiles * kFileSize) {
    state.counters["cpu_s"] = benchmark::Counter(cpu, benchmark::Counter::kAvgIterations);
    state.SetBytesProcessed(state.iterations() * std::int64_t(bytes));
}

void BM_ScpBaseline(benchmark::State& state) {
    World& w = TheWorld();
    double cpu = 0, total = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Clear(w.Remote("scp"));
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        double c = 0;
        const int status =
            Start({"scp", "-q", "-r", "-P", std::to_string(w.sshd.Port()), "-i", w.sshd.Key(), "-o",
                   "UserKnownHostsFile=" + w.sshd.KnownHosts(), "-o", "BatchMode=yes",
                   w.site.string(), w.user + "@127.0.0.1:" + w.Remote("scp")},
                  c);
        total += Seconds(std::chrono::steady_clock::now() - start);
        cpu += c;
        if (status != 0) state.SkipWithError("scp failed");
    }
    w.scpSeconds = total / double(state.iterations());
    Report(state, cpu);
}
BENCHMARK(BM_ScpBaseline)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void BM_RsyncBaseline(benchmark::State& state) {
    World& w = TheWorld();
    if (::access("/usr/bin/rsync", X_OK) != 0) {
        state.SkipWithError("rsync is not installed");
        return;
    }
    double cpu = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Clear(w.Remote("rsync"));
        state.ResumeTiming();
        double c = 0;
        if (Start({"rsync", "-a", "-e", w.Ssh(), w.site.string() + "/",
                   w.user + "@127.0.0.1:" + w.Remote("rsync") + "/"},
                  c) != 0)
            state.SkipWithError("rsync failed");
        cpu += c;
    }
    Report(state, cpu);
}
BENCHMARK(BM_RsyncBaseline)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// scp of only the 10 files the second publish sends, picked by hand: what the connection alone
// costs a second publish.
void BM_ScpTenFilesBaseline(benchmark::State& state) {
    World& w = TheWorld();
    std::vector<std::string> argv = {
        "scp", "-q",           "-P", std::to_string(w.sshd.Port()),
        "-i",  w.sshd.Key(),   "-o", "UserKnownHostsFile=" + w.sshd.KnownHosts(),
        "-o",  "BatchMode=yes"};
    for (int i = 0; i < kChanged; ++i)
        argv.push_back(
            (w.site / ("dir" + std::to_string(i % 20)) / ("page" + std::to_string(i) + ".html"))
                .string());
    argv.push_back(w.user + "@127.0.0.1:" + w.Remote("scp10"));
    double cpu = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Clear(w.Remote("scp10"));
        std::filesystem::create_directories(w.Remote("scp10"));
        state.ResumeTiming();
        double c = 0;
        if (Start(argv, c) != 0) state.SkipWithError("scp failed");
        cpu += c;
    }
    Report(state, cpu, kChanged * kFileSize);
}
BENCHMARK(BM_ScpTenFilesBaseline)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// One timed `tessary32 --publish` to the test server, then (untimed) the server's files compared
// with the project's, so that a fast but wrong publish fails the benchmark.
void PublishOnce(benchmark::State& state, World& w, double& total, double& cpu) {
    const auto start = std::chrono::steady_clock::now();
    double c = 0;
    const int status =
        Start({w.tessary.string(), "--publish", w.project.string(), "--to", w.To("published")}, c);
    total += Seconds(std::chrono::steady_clock::now() - start);
    cpu += c;
    if (status != 0) state.SkipWithError("tessary32 --publish failed");
    state.PauseTiming();
    if (!PublishedAsLocal(w.Remote("published")))
        state.SkipWithError("the server's files differ from the project's");
    state.ResumeTiming();
}

// The first publish, to an empty folder.
void BM_PublishFirst(benchmark::State& state) {
    World& w = TheWorld();
    double cpu = 0, total = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Clear(w.Remote("published"));
        state.ResumeTiming();
        PublishOnce(state, w, total, cpu);
    }
    w.publishSeconds = total / double(state.iterations());
    if (w.scpSeconds > 0) state.counters["x_scp"] = w.publishSeconds / w.scpSeconds;
    Report(state, cpu);
}
BENCHMARK(BM_PublishFirst)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// Again after 10 files changed: only they go.
void BM_PublishTenChanged(benchmark::State& state) {
    World& w = TheWorld();
    double cpu = 0, total = 0;
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        for (int i = 0; i < kChanged; ++i) {
            const int n = (i * 97 + round) % kFiles;
            std::ofstream(w.site / Page(n), std::ios::binary | std::ios::in | std::ios::out)
                << "changed " << round;
        }
        ++round;
        state.ResumeTiming();
        PublishOnce(state, w, total, cpu);
    }
    if (w.publishSeconds > 0)
        state.counters["x_first"] = total / double(state.iterations()) / w.publishSeconds;
    Report(state, cpu, kChanged * kFileSize);
}
BENCHMARK(BM_PublishTenChanged)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
    return tessary::bench::RunBenchmarks(argc, argv);
}
