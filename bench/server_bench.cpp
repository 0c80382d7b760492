// The utility server's transforms in-process on 10 MB and 100 MB, against memcpy of the same
// size measured in the same run ("x_memcpy" = transform throughput / memcpy throughput); one
// CTextUnxToDos call with its text as a string and through a memory file; and the editor's Unix
// To Dos of 10 MiB and 100 MiB documents through the server on a private bus, from the menu
// command to the replaced text, against unix2dos (package dos2unix) on the same bytes.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QDBusConnectionInterface>
#include <QDBusReply>
#include <QProcess>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>

#include "app/app_harness.h"
#include "app/shell/commands.h"
#include "bench_main.h"
#include "server/client/quorlin_client.h"
#include "server/core/quorlin32.h"
#include "server/gui/private_bus.h"  // the tests' private session bus

namespace {

constexpr std::size_t kMB = std::size_t(1) << 20;

// HTML with LF line ends, about 70 characters a line, a tag every dozen characters.
std::string MakeUnixHtml(std::size_t size) {
    const std::string line =
        "<p>Some <b>bold</b> text with a <a href=\"x.htm\">link</a> here.</p>\n";
    std::string s;
    s.reserve(size + line.size());
    while (s.size() + line.size() <= size) s += line;
    s.append(size - s.size(), ' ');
    return s;
}

std::string MakeDosText(std::size_t size) {
    const std::string line = "A line of an ordinary text file, ended the DOS way.\r\n";
    std::string s;
    s.reserve(size + line.size());
    while (s.size() + line.size() <= size) s += line;
    s.append(size - s.size(), ' ');
    return s;
}

const std::string& Html(std::size_t mb) {
    static std::map<std::size_t, std::string> texts;
    auto& t = texts[mb];
    if (t.empty()) t = MakeUnixHtml(mb * kMB);
    return t;
}

const std::string& Dos(std::size_t mb) {
    static std::map<std::size_t, std::string> texts;
    auto& t = texts[mb];
    if (t.empty()) t = MakeDosText(mb * kMB);
    return t;
}

// Seconds for one memcpy of n bytes into a buffer already touched: the best of a few.
double MemcpySeconds(std::size_t n) {
    static std::map<std::size_t, double> cache;
    if (auto it = cache.find(n); it != cache.end()) return it->second;
    std::string src(n, 'x'), dst(n, 'y');
    double best = 1e9;
    for (int i = 0; i < 7; ++i) {
        const auto t0 = std::chrono::steady_clock::now();
        std::memcpy(dst.data(), src.data(), n);
        benchmark::DoNotOptimize(dst.data());
        benchmark::ClobberMemory();
        best = std::min(
            best, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    }
    return cache[n] = best;
}

template <class Fn>
void RunTransform(benchmark::State& state, const std::string& text, Fn fn) {
    const double memcpy = MemcpySeconds(text.size());
    double total = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        std::string out = fn(text);
        benchmark::DoNotOptimize(out.data());
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    state.SetBytesProcessed(std::int64_t(state.iterations() * text.size()));
    state.counters["x_memcpy"] = memcpy / (total / double(state.iterations()));
    state.counters["memcpy_GBps"] = double(text.size()) / memcpy / 1e9;
}

void BM_Memcpy(benchmark::State& state) {
    const std::size_t n = std::size_t(state.range(0)) * kMB;
    std::string src(n, 'x'), dst(n, 'y');
    for (auto _ : state) {
        std::memcpy(dst.data(), src.data(), n);
        benchmark::DoNotOptimize(dst.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(std::int64_t(state.iterations() * n));
}

void BM_CTextUnxToDos(benchmark::State& state) {
    quorlin::Quorlin32 q;
    RunTransform(state, Html(std::size_t(state.range(0))),
                 [&](const std::string& t) { return q.CTextUnxToDos(t); });
}

void BM_RmvHtml(benchmark::State& state) {
    quorlin::Quorlin32 q;
    RunTransform(state, Html(std::size_t(state.range(0))),
                 [&](const std::string& t) { return q.RmvHtml(t); });
}

void BM_CLAddtoBbgn(benchmark::State& state) {
    quorlin::Quorlin32 q;
    RunTransform(state, Dos(std::size_t(state.range(0))),
                 [&](const std::string& t) { return q.CLAddtoBbgn(t, "> "); });
}

BENCHMARK(BM_Memcpy)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CTextUnxToDos)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RmvHtml)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CLAddtoBbgn)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);

quorlin::test::PrivateBus* g_bus = nullptr;
tessary::test::AppHarness* g_harness = nullptr;

// What /proc says of a process: a "Name:  value kB" line of its status, in bytes.
std::uint64_t StatusBytes(pid_t pid, const char* key) {
    std::ifstream f("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(f, line);)
        if (line.rfind(key, 0) == 0) return std::stoull(line.substr(std::strlen(key))) * 1024;
    return 0;
}

// Seconds of CPU that every thread of a process has used so far.
double CpuSeconds(pid_t pid) {
    std::ifstream f("/proc/" + std::to_string(pid) + "/stat");
    std::string s;
    std::getline(f, s);
    std::istringstream rest(s.substr(s.rfind(')') + 2));
    std::string field;
    for (int i = 3; i < 14; ++i) rest >> field;  // state .. cmajflt
    double utime = 0, stime = 0;
    rest >> utime >> stime;
    return (utime + stime) / double(::sysconf(_SC_CLK_TCK));
}

// The peak resident size starts again from the present one.
void ResetPeak(pid_t pid) {
    std::ofstream("/proc/" + std::to_string(pid) + "/clear_refs") << "5";
}

pid_t ServerPid() {
    QDBusReply<uint> r = QDBusConnection::sessionBus().interface()->servicePid("QUORLIB.Quorlin32");
    return r.isValid() ? pid_t(r.value()) : -1;
}

// unix2dos of one file into another: wall and CPU seconds, or false when it could not run.
bool RunUnix2dos(const std::string& in, const std::string& out, double& wall, double& cpu) {
    const char* argv[] = {"unix2dos", "-q", "-n", in.c_str(), out.c_str(), nullptr};
    const auto t0 = std::chrono::steady_clock::now();
    pid_t pid = -1;
    if (::posix_spawnp(&pid, "unix2dos", nullptr, nullptr, const_cast<char**>(argv), environ) != 0)
        return false;
    int status = 0;
    struct rusage use {};
    if (::wait4(pid, &status, 0, &use) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return false;
    wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    cpu = double(use.ru_utime.tv_sec + use.ru_stime.tv_sec) +
          double(use.ru_utime.tv_usec + use.ru_stime.tv_usec) / 1e6;
    return true;
}

// Tools › Unix To Dos on a document of n MiB with LF line ends, from the menu command to the
// replaced text, through the real server on the bus; the first run starts the server and is left
// out. Against unix2dos converting the same bytes from one file into another in the same run:
// x_unix2dos is unix2dos's time over ours, cpu_x_unix2dos its CPU over that of every thread of
// the editor and the server. editor_peak_x is the editor's peak resident memory during the
// command beyond what it held before, per byte of the text (the memory file it sends is shared
// memory outside that figure); server_peak_x is the same for the server.
void BM_UnixToDosThroughTheBus(benchmark::State& state) {
    if (!g_bus || !g_bus->ok()) {
        state.SkipWithError("no private bus");
        return;
    }
    if (!g_harness) g_harness = new tessary::test::AppHarness;
    frmNotePad* w = g_harness->active();
    const std::string& text = Html(std::size_t(state.range(0)));
    w->target().SetText("warm\nup");
    tessary::app::RunCommand("mnuUnxToDos", w);
    if (!g_harness->prompts.messages.empty()) {
        state.SkipWithError(g_harness->prompts.LastMessage().c_str());
        return;
    }
    const pid_t server = ServerPid();
    const std::string in = g_bus->root.string() + "/unix.htm",
                      out = g_bus->root.string() + "/dos.htm";
    std::ofstream(in, std::ios::binary) << text;
    double wall = 0, cpu = 0, baseWall = 0, baseCpu = 0, peak = 0, serverPeak = 0;
    for (auto _ : state) {
        state.PauseTiming();
        double w2d = 0, c2d = 0;
        if (!RunUnix2dos(in, out, w2d, c2d)) {
            state.SkipWithError("the baseline needs unix2dos (apt-get install dos2unix)");
            return;
        }
        baseWall += w2d;
        baseCpu += c2d;
        w->target().SetText(text);
        ResetPeak(::getpid());
        ResetPeak(server);
        const std::uint64_t before = StatusBytes(::getpid(), "VmRSS:");
        const std::uint64_t serverBefore = StatusBytes(server, "VmRSS:");
        const double cpu0 = CpuSeconds(::getpid()) + CpuSeconds(server);
        const auto t0 = std::chrono::steady_clock::now();
        state.ResumeTiming();
        tessary::app::RunCommand("mnuUnxToDos", w);
        state.PauseTiming();
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        cpu += CpuSeconds(::getpid()) + CpuSeconds(server) - cpu0;
        peak = std::max(peak, double(StatusBytes(::getpid(), "VmHWM:") - before));
        serverPeak = std::max(serverPeak, double(StatusBytes(server, "VmHWM:") - serverBefore));
        state.ResumeTiming();
    }
    if (!g_harness->prompts.messages.empty()) {
        state.SkipWithError(g_harness->prompts.LastMessage().c_str());
        return;
    }
    std::ifstream dos(out, std::ios::binary);
    const std::string expected((std::istreambuf_iterator<char>(dos)),
                               std::istreambuf_iterator<char>());
    if (w->target().Text() != expected) {
        state.SkipWithError("the text differs from what unix2dos made of it");
        return;
    }
    state.SetBytesProcessed(std::int64_t(state.iterations() * text.size()));
    state.counters["x_unix2dos"] = baseWall / wall;
    state.counters["cpu_x_unix2dos"] = baseCpu / cpu;
    state.counters["editor_peak_x"] = peak / double(text.size());
    state.counters["server_peak_x"] = serverPeak / double(text.size());
}

// One CTextUnxToDos call through the bus client, the text sent as a string or through a memory
// file, on 10 KB, 1 MB and 10 MB (state.range(0) in KB; range(1): 0 string, 1 memory file).
void BM_UnixToDosRoute(benchmark::State& state) {
    if (!g_bus || !g_bus->ok()) {
        state.SkipWithError("no private bus");
        return;
    }
    const std::size_t n = std::size_t(state.range(0)) << 10;
    static std::map<std::size_t, std::string> texts;
    std::string& text = texts[n];
    if (text.empty()) text = MakeUnixHtml(n);
    const auto route = state.range(1) ? quorlin::TextRoute::MemoryFile : quorlin::TextRoute::String;
    std::string error;
    auto client = quorlin::CreateBusClient(QDBusConnection::sessionBus(), error, route);
    tessary::HeldText out;
    if (!client || !client->CTextUnxToDos("warm\nup", out, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    const double memcpy = MemcpySeconds(n);
    double total = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        if (!client->CTextUnxToDos(text, out, error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        benchmark::DoNotOptimize(out.text.data());
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    if (out.text.size() <= text.size()) state.SkipWithError("the text was not converted");
    state.SetBytesProcessed(std::int64_t(state.iterations() * n));
    state.counters["x_memcpy"] = memcpy / (total / double(state.iterations()));
}

BENCHMARK(BM_UnixToDosRoute)
    ->ArgsProduct({{10, 1024, 10240}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

BENCHMARK(BM_UnixToDosThroughTheBus)
    ->Arg(10)
    ->Arg(100)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    // A bus of the benchmark's own on which the server beside the editor is registered.
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe");
    const std::filesystem::path server = self.parent_path().parent_path() / "bin" / "quorlin32";
    quorlin::test::PrivateBus bus;
    g_bus = &bus;
    return tessary::bench::RunBenchmarksInApplication(
        argc, argv, [] { delete g_harness; },
        [&server] {
            if (QProcess::execute(QString::fromStdString(server.string()), {"--regserver"}) != 0)
                g_bus = nullptr;
        });
}
