// The whole site at once, on a generated site of 10,000 pages (about 500 MB, 2 million
// references) under the temporary folder, with the file cache warm. Each benchmark runs its
// baseline in the same run and reports the ratio, counting every thread's CPU:
//   Check Site through the real program (tessary32 --check-site) against grep -rc 'href=';
//     the link part over the whole site, the structure part (Check HTML) over a tenth of it;
//     peak memory above the program's own start-up, against twice the largest file plus the
//     rows printed (the link part fails above either goal);
//   Rename a page linked from 5,000 pages (the list of changes and the rewrite) against sed -i
//     of the same rewrite over the same files;
//   Find in Files of a plain word against grep -r.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/projects/project_list.h"
#include "core/site/site.h"
#include "core/site/site_rewrite.h"
#include "core/site/site_search.h"

#ifndef TESSARY32_PATH
#define TESSARY32_PATH "tessary32"
#endif

namespace {

using namespace tessary;
namespace fs = std::filesystem;

constexpr int kFolders = 100, kPerFolder = 100, kPages = kFolders * kPerFolder;
constexpr int kReferencesPerPage = 200;
bool g_failed = false;

void Fail(benchmark::State& state, const std::string& why) {
    g_failed = true;
    state.SkipWithError(why.c_str());
}

std::string PageName(int k) {
    char b[32];
    std::snprintf(b, sizeof b, "d%02d/p%04d.htm", k / kPerFolder, k);
    return b;
}

const fs::path& Root() {
    static const fs::path root = [] {
        const fs::path r =
            fs::temp_directory_path() / ("tessary-site-bench-" + std::to_string(::getpid()));
        fs::create_directories(r / "img");
        for (int i = 0; i < 100; ++i)
            std::ofstream(r / "img" / ("i" + std::to_string(i) + ".gif")) << "GIF89a";
        const std::string filler =
            " plain words of a paragraph as a long page has them, here and there, to fill the line "
            "with text that is neither a tag nor a reference, and then some more words";
        std::string all, tenth;
        for (int k = 0; k < kPages; ++k) {
            std::string page = "<!DOCTYPE html>\r\n<html><head><title>Page " + std::to_string(k) +
                               "</title></head><body>\r\n";
            for (int j = 0; j < kReferencesPerPage; ++j) {
                page += "<p id=\"s" + std::to_string(j) + "\">Some text";
                if (j % 4 == 3) {
                    page +=
                        "<img src=\"../img/i" + std::to_string((k + j) % 100) + ".gif\" alt=\"\">";
                } else {
                    const int t = (k * 7 + j * 13 + 1) % kPages;
                    page += "<a href=\"../" + PageName(t) + "#s" + std::to_string(j % 10) +
                            "\">link</a>";
                }
                page += filler + "</p>\r\n";
            }
            if (k % 2 == 1) page += "<p><a href=\"../d00/p0000.htm\">home</a> zebra</p>\r\n";
            page += "</body></html>\r\n";
            fs::create_directories((r / PageName(k)).parent_path());
            std::ofstream(r / PageName(k), std::ios::binary) << page;
            all += (r / PageName(k)).string() + "\r\n";
            if (k % 10 == 0) tenth += (r / PageName(k)).string() + "\r\n";
        }
        std::ofstream(r / "site.tsp", std::ios::binary) << all;
        std::ofstream(r / "tenth.tsp", std::ios::binary) << tenth;
        return r;
    }();
    return root;
}

struct Child {
    double seconds = 0, cpu = 0;
    long maxRssKiB = 0;
    int status = -1;
    std::string out;
};

// Starts the program with its arguments, its output read whole (or thrown away), and waits.
Child Run(const std::vector<std::string>& args, bool keepOutput) {
    int pipeFd[2];
    if (::pipe(pipeFd) != 0) return {};
    const auto t0 = std::chrono::steady_clock::now();
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(keepOutput ? pipeFd[1] : null, 1);
        ::dup2(null, 2);
        ::close(pipeFd[0]);
        std::vector<char*> argv;
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        ::execvp(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(pipeFd[1]);
    Child c;
    char buf[65536];
    for (ssize_t n; (n = ::read(pipeFd[0], buf, sizeof buf)) > 0;)
        c.out.append(buf, std::size_t(n));
    ::close(pipeFd[0]);
    int status = 0;
    struct rusage ru {};
    ::wait4(pid, &status, 0, &ru);
    c.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    c.cpu = double(ru.ru_utime.tv_sec + ru.ru_stime.tv_sec) +
            double(ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) / 1e6;
    c.maxRssKiB = ru.ru_maxrss;
    c.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return c;
}

double ProcessCpu() {
    struct rusage ru {};
    ::getrusage(RUSAGE_SELF, &ru);
    return double(ru.ru_utime.tv_sec + ru.ru_stime.tv_sec) +
           double(ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) / 1e6;
}

std::uintmax_t TreeBytes(const fs::path& folder, std::uintmax_t* largest = nullptr) {
    std::uintmax_t total = 0;
    for (const auto& e : fs::recursive_directory_iterator(folder))
        if (e.is_regular_file()) {
            total += e.file_size();
            if (largest) *largest = std::max(*largest, e.file_size());
        }
    return total;
}

void Report(benchmark::State& state, const Child& ours, const Child& base, double goal) {
    state.counters["ours_s"] = ours.seconds;
    state.counters["base_s"] = base.seconds;
    state.counters["ratio"] = ours.seconds / base.seconds;
    state.counters["cpu_ratio"] = ours.cpu / std::max(base.cpu, 1e-3);
    state.counters["goal"] = goal;
}

// The link part: every reference of the 10,000 pages resolved, every anchor looked up, and one
// anchor that no page has, so the check reads the pages as often as it does on a real site.
void BM_CheckSiteLinks(benchmark::State& state) {
    const fs::path root = Root();
    std::ofstream(root / "broken.htm", std::ios::binary)
        << "<a href=\"d00/p0001.htm#nowhere\">x</a>\r\n";
    {
        std::ifstream in(root / "site.tsp", std::ios::binary);
        std::ofstream(root / "links.tsp", std::ios::binary)
            << std::string(std::istreambuf_iterator<char>(in), {}) << (root / "broken.htm").string()
            << "\r\n";
    }
    std::uintmax_t largest = 0;
    const std::uintmax_t bytes = TreeBytes(root, &largest);
    // The site just written is still being written back to the disk, which slows whatever reads
    // it meanwhile: the runs compared start once it is on the disk.
    ::sync();
    Run({"grep", "-rc", "href=", root.string()}, false);  // the cache warm for both
    Child ours, base, idle;
    for (auto _ : state) {
        base = Run({"grep", "-rc", "href=", root.string()}, false);
        ours = Run({TESSARY32_PATH, "--check-site", (root / "links.tsp").string(), "--links-only",
                    "--start-page", "broken.htm"},
                   true);
        state.SetIterationTime(ours.seconds);
    }
    idle = Run({TESSARY32_PATH, "--version"}, true);
    fs::remove(root / "broken.htm");
    fs::remove(root / "links.tsp");
    const double goal = 3;
    Report(state, ours, base, goal);
    const double extraMB = double(ours.maxRssKiB - idle.maxRssKiB) * 1024 / 1e6;
    const double rssGoalMB = (2.0 * double(largest) + double(ours.out.size())) / 1e6;
    state.counters["MB"] = double(bytes) / 1e6;
    state.counters["rows_MB"] = double(ours.out.size()) / 1e6;
    state.counters["extra_rss_MB"] = extraMB;
    state.counters["rss_goal_MB"] = rssGoalMB;
    state.counters["start_s"] = idle.seconds;
    state.SetBytesProcessed(state.iterations() * std::int64_t(bytes));
    // A benchmark that fails keeps no counters: the figures go to the output as well.
    std::printf(
        "BM_CheckSiteLinks: %.3f s, grep %.3f s: %.2fx (cpu %.1fx), goal %.0fx; %.2f MB "
        "above the start (%.3f s), goal %.2f MB\n",
        ours.seconds, base.seconds, ours.seconds / base.seconds,
        ours.cpu / std::max(base.cpu, 1e-3), goal, extraMB, idle.seconds, rssGoalMB);
    const std::string expected =
        "broken.htm:1:10: error: No anchor named \"nowhere\" in d00/p0001.htm\n";
    if (ours.status != 1 || ours.out != expected)
        return Fail(state, "tessary32 --check-site gave status " + std::to_string(ours.status) +
                               " and " + std::to_string(ours.out.size()) +
                               " bytes of rows, not the one missing anchor");
    if (ours.seconds > goal * base.seconds)
        return Fail(state, "the check took " + std::to_string(ours.seconds / base.seconds) +
                               " times grep's time; the goal is at most " + std::to_string(goal));
    if (extraMB > rssGoalMB)
        Fail(state, "the check took " + std::to_string(extraMB) +
                        " MB above the program's start; the goal is " + std::to_string(rssGoalMB));
}
BENCHMARK(BM_CheckSiteLinks)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

// The structure part: Check HTML of every page (Tidy, one page at a time), over a tenth of the
// site; its time is the whole check's less the link part's over the same pages.
void BM_CheckSiteStructure(benchmark::State& state) {
    const fs::path root = Root();
    std::vector<std::string> grepArgs{"grep", "-c", "href="};
    for (const std::string& e : ParseProjectFile([&] {
             std::ifstream in(root / "tenth.tsp", std::ios::binary);
             return std::string(std::istreambuf_iterator<char>(in), {});
         }()))
        grepArgs.push_back(e);
    Child links, whole, base;
    for (auto _ : state) {
        base = Run(grepArgs, false);
        links = Run({TESSARY32_PATH, "--check-site", (root / "tenth.tsp").string(), "--links-only"},
                    false);
        whole = Run({TESSARY32_PATH, "--check-site", (root / "tenth.tsp").string()}, false);
        state.SetIterationTime(whole.seconds - links.seconds);
    }
    state.counters["links_s"] = links.seconds;
    state.counters["whole_s"] = whole.seconds;
    state.counters["base_s"] = base.seconds;
    state.counters["structure_ratio"] = (whole.seconds - links.seconds) / base.seconds;
    state.counters["links_ratio"] = links.seconds / base.seconds;
    state.counters["whole_cpu_ratio"] = whole.cpu / std::max(base.cpu, 1e-3);
}
BENCHMARK(BM_CheckSiteStructure)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

std::vector<std::string> SiteEntries() {
    std::ifstream in(Root() / "site.tsp", std::ios::binary);
    return ParseProjectFile(std::string(std::istreambuf_iterator<char>(in), {}));
}

// p0000.htm is linked from the 5,000 odd pages; it is renamed, then sed rewrites the same 5,000
// files back (and the file is moved back, untimed).
void BM_RenameLinkedPage(benchmark::State& state) {
    const fs::path root = Root();
    const std::vector<std::string> entries = SiteEntries();
    // A page in d00 itself now links "renamed.htm", the shortest path from there.
    std::vector<std::string> sedArgs{"sed", "-i", "-E", "s#(d00/)?renamed\\.htm#\\1p0000.htm#g"};
    for (int k = 1; k < kPages; k += 2) sedArgs.push_back((root / PageName(k)).string());
    Child sed;
    double ours = 0, oursCpu = 0;
    std::size_t changed = 0;
    bool failed = false;  // this benchmark's own, said once
    for (auto _ : state) {
        const double cpu0 = ProcessCpu();
        const auto t0 = std::chrono::steady_clock::now();
        site::SiteTexts texts;
        const site::SiteModel model = site::BuildSite((root / "site.tsp").string(), entries,
                                                      site::SiteScope::ProjectFiles, texts);
        const site::RewritePlan plan =
            site::PlanMove(model, texts, (root / "d00/p0000.htm").string(),
                           (root / "d00/renamed.htm").string(), entries);
        site::RewriteIo io = site::FileSystemIo();
        const site::ApplyReport report = site::ApplyPlan(plan, io);
        ours = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        oursCpu = ProcessCpu() - cpu0;
        changed = report.Changed.size();
        if (!report.Ok()) {
            failed = true;
            Fail(state,
                 report.Summary + " " + report.Failed[0].first + ": " + report.Failed[0].second);
        }
        sed = Run(sedArgs, false);
        fs::rename(root / "d00/renamed.htm", root / "d00/p0000.htm");
        std::ofstream(root / "site.tsp", std::ios::binary) << ProjectFileBytes(entries);
        state.SetIterationTime(ours);
    }
    if (changed < 5000 && !failed) {
        failed = true;
        Fail(state, "the rename changed " + std::to_string(changed) + " files");
    }
    constexpr double kGoal = 3;
    const double ratio = ours / sed.seconds;
    state.counters["ours_s"] = ours;
    state.counters["sed_s"] = sed.seconds;
    state.counters["ratio"] = ratio;
    state.counters["cpu_ratio"] = oursCpu / std::max(sed.cpu, 1e-3);
    state.counters["files"] = double(changed);
    state.counters["goal"] = kGoal;
    if (ratio > kGoal && !failed)
        Fail(state, "the rename took " + std::to_string(ratio) + " times sed's time, more than " +
                        std::to_string(kGoal));
}
BENCHMARK(BM_RenameLinkedPage)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(2);

void BM_FindInFiles(benchmark::State& state) {
    const fs::path root = Root();
    const std::vector<std::string> entries = SiteEntries();
    std::string error;
    const auto matcher = site::FilesMatcher::Make({"zebra", false, false, false}, "", error);
    if (!matcher) return Fail(state, error);
    Child grep;
    double ours = 0, oursCpu = 0;
    std::size_t matches = 0;
    for (auto _ : state) {
        grep = Run({"grep", "-r", "zebra", root.string()}, false);
        const double cpu0 = ProcessCpu();
        const auto t0 = std::chrono::steady_clock::now();
        site::SiteTexts texts;
        const site::SiteModel model = site::BuildSite((root / "site.tsp").string(), entries,
                                                      site::SiteScope::ProjectFiles, texts);
        matches = site::FindInFiles(model, texts, *matcher).Matches;
        ours = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        oursCpu = ProcessCpu() - cpu0;
        state.SetIterationTime(ours);
    }
    if (matches != std::size_t(kPages / 2))
        Fail(state, "Find in Files found " + std::to_string(matches));
    constexpr double kGoal = 2;
    const double ratio = ours / grep.seconds;
    state.counters["ours_s"] = ours;
    state.counters["grep_s"] = grep.seconds;
    state.counters["ratio"] = ratio;
    state.counters["cpu_ratio"] = oursCpu / std::max(grep.cpu, 1e-3);
    state.counters["goal"] = kGoal;
    if (ratio > kGoal && matches == std::size_t(kPages / 2))
        Fail(state, "Find in Files took " + std::to_string(ratio) +
                        " times grep's time, more than " + std::to_string(kGoal));
}
BENCHMARK(BM_FindInFiles)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    fs::remove_all(Root());
    return g_failed ? 1 : 0;
}
